// Ray and sphere casts across every loaded scene's Bullet world.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"

namespace engine {

using physics::Body;
using physics::BodyKind;
using physics::toBt;
using physics::toGlm;

namespace {

// Also makes an infinite distance usable: validCast cuts it to this value, so the end point of the
// cast stays finite.
constexpr float kMaxCastDistance = 100000.0f;

// Decides what a cast may hit, in two stages. Bullet asks about a whole body through its
// broadphase proxy first, then the result callbacks ask again about the single collider that was
// hit.
struct CastFilter {
    LayerMask mask;
    bool triggers;
    bool accepts(const btBroadphaseProxy* proxy) const {
        // The proxy's client object is the Bullet collision object, whose user pointer is our
        // Body; an object without one is never hit.
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* b = static_cast<const Body*>(obj->getUserPointer());
        if (!b) return false;
        if (b->kind == BodyKind::Trigger && !triggers) return false;
        if (b->hasParts) { // parts on descendants keep their own layers
            // One part in the mask lets the whole body through. With parts on layers 3 and 5 and a
            // mask of layer 5 only, the body passes here, and hits on the layer 3 part are refused
            // later by the collider overload.
            for (const Collider* c : b->colliders)
                if (mask & layerBit(c->gameObject().layer())) return true;
            return false;
        }
        return (mask & layerBit(b->object->layer())) != 0;
    }
    // A hit on a part of a body whose other parts passed the broadphase.
    bool accepts(const Collider* c) const { return c && (mask & layerBit(c->gameObject().layer())) != 0; }
};

// Which collider of a body a hit belongs to: a compound's child index comes
// back as the "triangle index" of the shape info.
Collider* colliderOf(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) {
    // With a single collider the index is not looked at: for a lone mesh it is a real triangle
    // number, not a position in colliders.
    auto* b = static_cast<const Body*>(obj->getUserPointer());
    if (b->colliders.size() > 1 && info) return b->colliderAt(info->m_triangleIndex);
    return b->colliderAt(0);
}

// Keeps the nearest accepted hit within one Bullet world. The fraction returned from
// addSingleResult shortens the ray, so Bullet can skip whatever lies beyond it. from and to must
// be set before the test, as the hit point is computed from them.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    CastFilter filter;
    RaycastHit hit;
    btVector3 from, to;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet may still report a hit farther than the best so far; it must not replace it.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        Collider* c = colliderOf(r.m_collisionObject, r.m_localShapeInfo);
        // Handing back the unchanged fraction leaves the ray at its length, so a part on an
        // excluded layer does not hide what is behind it.
        if (!filter.accepts(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Depending on the shape the normal comes in world space or in the object's own; the
        // latter is turned by the object's rotation.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = glm::normalize(toGlm(n));
        // The fraction runs along from..to: for a ray from z = 0 to z = 50, a fraction of 0.2
        // gives z = 10.
        hit.point = toGlm(from.lerp(to, r.m_hitFraction));
        hit.collider = c;
        return r.m_hitFraction;
    }
};

// A hit waiting for finish(), which fills in its distance. Every world is cast between the same
// two end points, so fractions from different worlds can be sorted together.
struct Found {
    float fraction;
    RaycastHit hit;
};

// Collects every accepted hit instead of the nearest. All worlds append to the same found vector,
// which the caller owns and must keep alive during the test.
struct AllRay final : btCollisionWorld::RayResultCallback {
    CastFilter filter;
    std::vector<Found>* found;
    btVector3 from, to;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r.m_collisionObject, r.m_localShapeInfo);
        if (!filter.accepts(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Found f{r.m_hitFraction, {}};
        f.hit.normal = glm::normalize(toGlm(n));
        f.hit.point = toGlm(from.lerp(to, r.m_hitFraction));
        f.hit.collider = c;
        found->push_back(f);
        return m_closestHitFraction; // stays 1: keep looking
    }
};

// The sphere's counterpart of AllRay. It needs no end points, since the contact point is taken
// from the result and not from the fraction.
struct AllSweep final : btCollisionWorld::ConvexResultCallback {
    CastFilter filter;
    std::vector<Found>* found;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = colliderOf(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!filter.accepts(c)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Found f{r.m_hitFraction, {}};
        f.hit.normal = glm::normalize(toGlm(n));
        f.hit.point = toGlm(r.m_hitPointLocal); // Bullet gives the world point here
        f.hit.collider = c;
        found->push_back(f);
        return m_closestHitFraction;
    }
};

// Nearest first, then only the nearest hit of each collider (a ray along a
// shared edge meets both triangles; several triangles of one mesh are one collider).
void finish(std::vector<Found>& found, float length, std::vector<RaycastHit>& out) {
    // Sorting has to come first: the loop below keeps the first hit it meets of a collider, which
    // is the nearest only in sorted order. Collider A at 0.5 and 0.2 and B at 0.3, over a length
    // of 10, give A at 2 and B at 3.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    out.clear();
    for (const Found& f : found) {
        if (!f.hit.collider) continue;
        bool seen = false;
        // A linear search through what was already kept, so the cost grows with the number of
        // distinct colliders hit.
        for (const RaycastHit& h : out)
            if (h.collider == f.hit.collider) {
                seen = true;
                break;
            }
        if (seen) continue;
        RaycastHit h = f.hit;
        h.distance = f.fraction * length;
        out.push_back(h);
    }
}

bool validCast(const Ray& ray, float& maxDistance, glm::vec3& dir) {
    // Written as a negation so that NaN is refused along with zero and negative values; the length
    // test below does the same.
    if (!(maxDistance > 0)) return false;
    maxDistance = std::min(maxDistance, kMaxCastDistance);
    const float len = glm::length(ray.direction);
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    dir = ray.direction / len;
    return true;
}

} // namespace

// Only for a hit that a cast has filled in, as collider is dereferenced.
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

// Takes the nearest hit of each world and keeps the nearest of those. hit is written only when
// something was found, so on false it still holds what the caller had in it.
bool PhysicsSystem::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
    glm::vec3 dir;
    if (!validCast(ray, maxDistance, dir)) return false;
    impl_->sync(false);
    bool any = false;
    // Above the largest possible fraction of 1, so a hit at the very end of the ray still counts.
    float best = 2.0f;
    for (auto& w : impl_->worlds) {
        ClosestRay cb;
        cb.filter = {mask, triggers == TriggerQuery::Collide};
        cb.from = toBt(ray.origin);
        cb.to = toBt(ray.origin + dir * maxDistance);
        w->world->rayTest(cb.from, cb.to, cb);
        // Strictly less: at equal fractions the world earlier in the list wins.
        if (cb.hasHit() && cb.hit.collider && cb.m_closestHitFraction < best) {
            best = cb.m_closestHitFraction;
            hit = cb.hit;
            hit.distance = best * maxDistance;
            any = true;
        }
    }
    return any;
}

void PhysicsSystem::raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out, LayerMask mask,
                               TriggerQuery triggers) {
    // Cleared before the checks, so a refused cast gives an empty list and not the results of an
    // earlier call.
    out.clear();
    glm::vec3 dir;
    if (!validCast(ray, maxDistance, dir)) return;
    impl_->sync(false);
    std::vector<Found> found;
    for (auto& w : impl_->worlds) {
        AllRay cb;
        cb.filter = {mask, triggers == TriggerQuery::Collide};
        cb.found = &found;
        cb.from = toBt(ray.origin);
        cb.to = toBt(ray.origin + dir * maxDistance);
        w->world->rayTest(cb.from, cb.to, cb);
    }
    finish(found, maxDistance, out);
}

// Sweeps a sphere along the ray and reports each collider once. The distance is how far the centre
// travels, not how far away the contact point is: a sphere of radius 1 moving towards a wall 10
// units off reports about 9, with the point on the wall.
void PhysicsSystem::sphereCastAll(const Ray& ray, float radius, float maxDistance, std::vector<RaycastHit>& out,
                                  LayerMask mask, TriggerQuery triggers) {
    out.clear();
    glm::vec3 dir;
    if (!validCast(ray, maxDistance, dir) || !(radius > 0)) return;
    impl_->sync(false);
    std::vector<Found> found;
    btSphereShape sphere(radius);
    // Both ends have the same rotation, so the sweep is a pure translation.
    const btTransform from(btQuaternion::getIdentity(), toBt(ray.origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(ray.origin + dir * maxDistance));
    for (auto& w : impl_->worlds) {
        AllSweep cb;
        cb.filter = {mask, triggers == TriggerQuery::Collide};
        cb.found = &found;
        w->world->convexSweepTest(&sphere, from, to, cb);
    }
    finish(found, maxDistance, out);
}

// Convenience form that allocates a new vector per call; the overload with out lets a caller reuse
// one.
std::vector<RaycastHit> PhysicsSystem::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                  TriggerQuery triggers) {
    std::vector<RaycastHit> out;
    raycastAll(ray, maxDistance, out, mask, triggers);
    return out;
}

std::vector<RaycastHit> PhysicsSystem::sphereCastAll(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                                                     TriggerQuery triggers) {
    std::vector<RaycastHit> out;
    sphereCastAll(ray, radius, maxDistance, out, mask, triggers);
    return out;
}

} // namespace engine
