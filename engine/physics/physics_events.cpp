// Contacts and trigger overlaps after a step, turned into component callbacks.
//
// What touches is read from Bullet's contact manifolds (triggers have no
// contact response but still get manifolds), compared with what touched after
// the previous step, and only then delivered: a callback may destroy or
// disable anything, so nothing of Bullet's is walked while components run.
#include <utility>

#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics::Body;
using physics::BodyKind;
using physics::toGlm;

namespace {

// A manifold point closer than this counts as touching (Bullet keeps points a
// little apart too, for resting contacts).
constexpr float kTouchDistance = 0.001f;

enum class EventKind { Collision, TriggerEnter, TriggerExit };

struct Event {
    EventKind kind;
    Ref<Collider> self;
    Ref<Collider> other;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
    Ref<GameObject> body; // self's Rigidbody object when self sits on a descendant of it, told as well
};

// The Rigidbody's object of a collider that is a part of it from a descendant.
GameObject* bodyObjectOf(const Body& b, const Collider& c) {
    return b.unit != &c.gameObject() ? b.unit : nullptr;
}

// Who hears of a new pair first: the one that moved into the other (a body
// before a static, anything before a trigger), then the older body.
int rank(const Body& b) {
    switch (b.kind) {
    case BodyKind::Dynamic: return 0;
    case BodyKind::Kinematic: return 1;
    case BodyKind::Static: return 2;
    case BodyKind::Trigger: return 3;
    }
    return 3;
}

// Before the step: after it the solver has already stopped what hit something.
glm::vec3 velocityOf(const Body& b) { return b.velocityBefore; }

} // namespace

void PhysicsSystem::Impl::forgetPairsOf(std::uint64_t id) {
    std::erase_if(touching, [id](const auto& kv) { return kv.second.a == id || kv.second.b == id; });
}

void PhysicsSystem::Impl::collectAndDispatchEvents() {
    std::vector<Event> events;
    touchingNext.clear();
    for (auto& w : worlds) {
        btDispatcher* d = w->world->getDispatcher();
        const int n = d->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            const btManifoldPoint* touch = nullptr;
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() <= kTouchDistance) {
                    touch = &m->getContactPoint(p);
                    break;
                }
            if (!touch) continue;
            auto* a = static_cast<Body*>(m->getBody0()->getUserPointer());
            auto* b = static_cast<Body*>(m->getBody1()->getUserPointer());
            if (!a || !b) continue;
            int indexA = touch->m_index0, indexB = touch->m_index1;
            glm::vec3 normalOnB = toGlm(touch->m_normalWorldOnB); // from B towards A
            if (std::make_pair(rank(*b), b->id) < std::make_pair(rank(*a), a->id)) {
                std::swap(a, b);
                std::swap(indexA, indexB);
                normalOnB = -normalOnB;
            }
            const std::uint64_t key = physics::pairKey(a->id, b->id);
            const bool trigger = a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger;
            // A body of several parts has a manifold per part: one event for the pair of bodies.
            if (touchingNext.count(key)) continue;
            if (auto was = touching.find(key); was != touching.end()) {
                touchingNext[key] = was->second;
                continue;
            }
            touchingNext[key] = Touch{a->id, b->id, trigger, indexA, indexB};
            Collider* ca = a->colliderAt(indexA);
            Collider* cb = b->colliderAt(indexB);
            if (!ca || !cb) continue;
            if (trigger) {
                events.push_back(Event{EventKind::TriggerEnter, ca, cb, {}, {}, {}, bodyObjectOf(*a, *ca)});
                events.push_back(Event{EventKind::TriggerEnter, cb, ca, {}, {}, {}, bodyObjectOf(*b, *cb)});
            } else {
                // Halfway between the two surfaces: the same point whichever object is asked.
                const glm::vec3 point = 0.5f * (toGlm(touch->getPositionWorldOnA()) + toGlm(touch->getPositionWorldOnB()));
                const glm::vec3 rel = velocityOf(*a) - velocityOf(*b);
                events.push_back(Event{EventKind::Collision, ca, cb, point, normalOnB, rel, bodyObjectOf(*a, *ca)});
                events.push_back(Event{EventKind::Collision, cb, ca, point, -normalOnB, -rel, bodyObjectOf(*b, *cb)});
            }
        }
    }
    for (const auto& [key, t] : touching) {
        if (!t.trigger || touchingNext.count(key)) continue;
        auto ia = bodies.find(t.a);
        auto ib = bodies.find(t.b);
        if (ia == bodies.end() || ib == bodies.end()) continue;
        Collider* ca = ia->second->colliderAt(t.partA);
        Collider* cb = ib->second->colliderAt(t.partB);
        if (!ca || !cb) continue;
        events.push_back(Event{EventKind::TriggerExit, ca, cb, {}, {}, {}, bodyObjectOf(*ia->second, *ca)});
        events.push_back(Event{EventKind::TriggerExit, cb, ca, {}, {}, {}, bodyObjectOf(*ib->second, *cb)});
    }
    touching.swap(touchingNext);

    for (const Event& e : events) {
        for (int told = 0; told < 2; ++told) {
            Collider* self = e.self.get();
            Collider* other = e.other.get();
            if (!self || !other) break;
            GameObject* to = told == 0 ? &self->gameObject() : e.body.get();
            if (!to) break;
            switch (e.kind) {
            case EventKind::Collision: {
                Collision c;
                c.collider = other;
                c.gameObject = &other->gameObject();
                c.point = e.point;
                c.normal = e.normal;
                c.relativeVelocity = e.relativeVelocity;
                world.dispatchCollisionEnter(*to, c);
                break;
            }
            case EventKind::TriggerEnter: world.dispatchTriggerEnter(*to, *other); break;
            case EventKind::TriggerExit: world.dispatchTriggerExit(*to, *other); break;
            }
        }
    }
}

} // namespace engine
