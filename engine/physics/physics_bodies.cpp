// Building, moving and dropping the Bullet objects behind colliders and bodies.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/data/json_limits.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/model_file.h"

namespace engine {

using physics::Body;
using physics::BodyKind;
using physics::SceneWorld;
using physics::toBt;
using physics::toGlm;

namespace {

// Bullet asks this before it pairs two objects in the broadphase: groups and
// masks first (so statics never meet statics), then layers and ignored pairs.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsSystem::Impl& i) : impl(i) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* b0 = static_cast<const Body*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b1 = static_cast<const Body*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return !b0 || !b1 || impl.pairAllowed(*b0, *b1);
    }
    const PhysicsSystem::Impl& impl;
};

btTransform poseOf(const Transform& t, glm::vec3 localOffset) {
    const glm::quat r = t.rotation();
    const glm::vec3 p = t.position() + r * (t.lossyScale() * localOffset);
    return btTransform(toBt(r), toBt(p));
}

// `point`, in `from`'s local space, carried up to `unit`'s local space (before
// the unit's own scale), with the rotation and scale between the two; false
// when `from` is no longer under `unit`. Built from the local values alone, so
// an unmoved part gives the very same figures however the body has moved.
bool chainTo(const Transform& from, const GameObject& unit, glm::vec3& point, glm::quat& rotation,
             glm::vec3& scale) {
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    scale = glm::vec3(1.0f);
    const Transform* x = &from;
    while (&x->gameObject() != &unit) {
        point = x->localPosition() + x->localRotation() * (x->localScale() * point);
        rotation = x->localRotation() * rotation;
        scale *= x->localScale();
        x = x->parent();
        if (!x) return false;
    }
    return true;
}

std::vector<const Transform*> ancestorsOf(const Transform& t) {
    std::vector<const Transform*> out;
    for (const Transform* p = t.parent(); p; p = p->parent()) out.push_back(p);
    out.push_back(nullptr);
    return out;
}

// Compares only the pointers kept, dereferencing the live parents alone (a kept
// one may since have been destroyed).
bool ancestorsChanged(const Transform& t, const std::vector<const Transform*>& kept) {
    const Transform* x = &t;
    for (const Transform* p : kept) {
        if (x->parent() != p) return true;
        x = p;
    }
    return false;
}

// Follows a compound's colliders on descendants that code or an animation moved
// within the body; true when the body must be built again instead (a part left
// the body or was rescaled, or there is no compound to move it in).
bool partsRebuild(Body& b) {
    bool moved = false;
    for (size_t i = 0; i < b.colliders.size(); ++i) {
        const GameObject& m = b.colliders[i]->gameObject();
        if (&m == b.object) continue;
        physics::Part& part = b.parts[i];
        glm::vec3 p = part.origin, scale;
        glm::quat r;
        if (!chainTo(m.transform(), *b.object, p, r, scale) || scale != part.chainScale) return true;
        p *= b.lastScale;
        if (p == part.position && r == part.rotation) continue;
        if (!b.compound) return true;
        part.position = p;
        part.rotation = r;
        b.compound->updateChildTransform(static_cast<int>(i), btTransform(toBt(r), toBt(p)), false);
        moved = true;
    }
    if (moved) {
        b.compound->recalculateLocalAabb();
        b.world->world->updateSingleAabb(b.bt.get());
        b.bt->activate(true);
    }
    return false;
}

std::string logName(const GameObject& o, const char* what) {
    return "physics: object \"" + o.name() + "\", " + what;
}

} // namespace

PhysicsSystem::Impl::~Impl() {
    for (auto& [id, body] : bodies) {
        if (auto* rb = btRigidBody::upcast(body->bt.get())) body->world->world->removeRigidBody(rb);
        else body->world->world->removeCollisionObject(body->bt.get());
    }
    bodies.clear();
}

bool PhysicsSystem::Impl::pairAllowed(const Body& a, const Body& b) const {
    if (a.unit == b.unit) return false;
    if (!matrix.collides(a.object->layer(), b.object->layer())) return false;
    return ignores.empty() || !ignored(a, b);
}

bool PhysicsSystem::Impl::ignored(const Body& a, const Body& b) const {
    for (const Collider* ca : a.colliders) {
        auto it = ignores.find(ca);
        if (it == ignores.end()) continue;
        for (const Collider* cb : b.colliders)
            if (std::find(it->second.begin(), it->second.end(), cb) != it->second.end()) return true;
    }
    return false;
}

// Pairs made before a filter change would live on: drop them all, the
// broadphase makes the allowed ones again on the next step.
void PhysicsSystem::Impl::refreshPairs() {
    for (auto& w : worlds) {
        btCollisionObjectArray& objs = w->world->getCollisionObjectArray();
        for (int i = 0; i < objs.size(); ++i)
            if (btBroadphaseProxy* proxy = objs[i]->getBroadphaseHandle())
                w->broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, w->dispatcher.get());
        for (int i = 0; i < objs.size(); ++i) objs[i]->activate(true);
    }
    syncedFrame = ~0ull;
}

SceneWorld& PhysicsSystem::Impl::worldFor(const Scene& scene) {
    for (auto& w : worlds)
        if (w->scene == &scene) return *w;
    auto w = std::make_unique<SceneWorld>();
    w->scene = &scene;
    w->config = std::make_unique<btDefaultCollisionConfiguration>();
    w->dispatcher = std::make_unique<btCollisionDispatcher>(w->config.get());
    w->broadphase = std::make_unique<btDbvtBroadphase>();
    w->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    w->world = std::make_unique<btDiscreteDynamicsWorld>(w->dispatcher.get(), w->broadphase.get(), w->solver.get(),
                                                         w->config.get());
    w->world->setGravity(toBt(options.gravity));
    w->filter = std::make_unique<PairFilter>(*this);
    w->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(w->filter.get());
    worlds.push_back(std::move(w));
    return *worlds.back();
}

void PhysicsSystem::Impl::dropUnloadedWorlds() {
    const std::vector<Scene*> loaded = world.loadedScenes();
    std::erase_if(worlds, [&](const std::unique_ptr<SceneWorld>& w) {
        return w->bodies == 0 && std::find(loaded.begin(), loaded.end(), w->scene) == loaded.end();
    });
}

void PhysicsSystem::Impl::markPending(GameObject& o) {
    for (const Ref<GameObject>& r : pending)
        if (r.get() == &o) return;
    pending.emplace_back(&o);
}

void PhysicsSystem::Impl::removeBody(Body& b) {
    for (Collider* c : b.colliders)
        if (c->physicsBody == &b) c->physicsBody = nullptr;
    if (b.rigidbody && b.rigidbody->physicsBody == &b) b.rigidbody->physicsBody = nullptr;
    if (auto* rb = btRigidBody::upcast(b.bt.get())) b.world->world->removeRigidBody(rb);
    else b.world->world->removeCollisionObject(b.bt.get());
    b.world->bodies -= 1;
    forgetPairsOf(b.id);
    bodies.erase(b.id); // frees b
}

void PhysicsSystem::Impl::dropBodies(GameObject& o) {
    auto it = byObject.find(&o);
    if (it == byObject.end()) return;
    std::vector<Body*> list = std::move(it->second);
    byObject.erase(it);
    for (Body* b : list) removeBody(*b);
}

std::shared_ptr<const render::MeshData> PhysicsSystem::Impl::loadModel(const std::string& name, std::string& error) {
    if (auto it = models.find(name); it != models.end()) return it->second;
    const std::string path = options.contentDir + "/models/" + name + ".json";
    std::string text, why; // the one size limit of data files, counted as it is read
    if (!readTextFile(path, text, why)) {
        error = "cannot read the model file " + path + " (" + why + ")";
        return nullptr;
    }
    render::ModelLoadResult r = render::parseModel(text, path);
    if (!r) {
        error = r.error;
        return nullptr;
    }
    auto merged = std::make_shared<render::MeshData>();
    for (const render::ModelBatch& b : r.model->batches) {
        const auto base = static_cast<std::uint32_t>(merged->vertices.size());
        merged->vertices.insert(merged->vertices.end(), b.mesh.vertices.begin(), b.mesh.vertices.end());
        for (std::uint32_t i : b.mesh.indices) merged->indices.push_back(base + i);
    }
    models[name] = merged;
    return merged;
}

// The collider's own shape in its local frame (its centre not applied); a
// heightfield also sets its grid spacing and the offset of its middle height.
std::unique_ptr<btCollisionShape> PhysicsSystem::Impl::makeShape(Collider& c, Body& body, std::string& error) {
    switch (c.shape()) {
    case ColliderShape::Box: {
        const glm::vec3 half = glm::max(static_cast<BoxCollider&>(c).size * 0.5f, glm::vec3(1e-4f));
        return std::make_unique<btBoxShape>(toBt(half));
    }
    case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(std::max(static_cast<SphereCollider&>(c).radius, 1e-4f));
    case ColliderShape::Capsule: {
        auto& cap = static_cast<CapsuleCollider&>(c);
        const float r = std::max(cap.radius, 1e-4f);
        const float cylinder = std::max(cap.height - 2 * r, 0.0f);
        if (cap.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (cap.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShape::Mesh: {
        auto& mc = static_cast<MeshCollider&>(c);
        std::shared_ptr<const render::MeshData> mesh = mc.mesh();
        if (!mesh) {
            if (mc.model.empty()) {
                error = "MeshCollider has neither a model nor a mesh";
                return nullptr;
            }
            mesh = loadModel(mc.model, error);
            if (!mesh) return nullptr;
            mc.setMesh(mesh);
        }
        if (mesh->empty() || !mesh->indicesValid()) {
            error = "MeshCollider's mesh has no valid triangles";
            return nullptr;
        }
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->triangleCount());
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(&mesh->vertices[0].position);
        part.m_vertexStride = sizeof(render::Vertex);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        auto array = std::make_unique<btTriangleIndexVertexArray>();
        array->addIndexedMesh(part, PHY_INTEGER);
        auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        body.meshInterface = std::move(array);
        body.keepAlive = std::const_pointer_cast<render::MeshData>(mesh);
        return shape;
    }
    case ColliderShape::Heightfield: {
        HeightfieldCollider::Grid grid;
        if (!static_cast<HeightfieldCollider&>(c).grid(grid, error)) return nullptr;
        body.heights = std::move(grid.heights);
        auto shape = std::make_unique<btHeightfieldTerrainShape>(grid.cells + 1, grid.cells + 1, body.heights.data(),
                                                                 grid.minHeight, grid.maxHeight, 1, false);
        shape->setLocalScaling(btVector3(grid.size.x / grid.cells, 1.0f, grid.size.y / grid.cells));
        // Bullet centres the grid on its middle height.
        body.offset.y += 0.5f * (grid.minHeight + grid.maxHeight);
        return shape;
    }
    }
    return nullptr;
}

// The unit an object's colliders are built in: its nearest ancestor-or-self
// with a working Rigidbody, or itself when there is none.
GameObject& PhysicsSystem::Impl::unitOf(GameObject& o) const {
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        auto* rb = t->gameObject().getComponent<Rigidbody>();
        if (rb && rb->isActiveAndEnabled()) return t->gameObject();
    }
    return o;
}

// The other objects whose colliders are in the unit's bodies.
std::vector<GameObject*> PhysicsSystem::Impl::membersOf(const GameObject& unit) const {
    std::vector<GameObject*> out;
    auto it = byObject.find(&unit);
    if (it == byObject.end()) return out;
    for (const Body* b : it->second)
        for (Collider* c : b->colliders) {
            GameObject* m = &c->gameObject();
            if (m != &unit && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
        }
    return out;
}

// Drops a unit's bodies now (its colliders may be about to go) and builds it
// and its members again, each wherever it belongs by then.
void PhysicsSystem::Impl::dropUnit(GameObject& unit) {
    for (GameObject* m : membersOf(unit)) markPending(*m);
    dropBodies(unit);
    markPending(unit);
}

void PhysicsSystem::Impl::buildPending() {
    // A build may hand members to another unit; a few rounds settle any change
    // (more would mean a fault, and the rest waits for the next sync).
    for (int round = 0; round < 4 && !pending.empty(); ++round) {
        std::vector<Ref<GameObject>> list;
        list.swap(pending);
        std::vector<GameObject*> units;
        for (const Ref<GameObject>& r : list)
            if (GameObject* o = r.get()) {
                GameObject* u = o->destroying() ? o : &unitOf(*o);
                if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
            }
        for (GameObject* u : units) build(*u);
    }
}

void PhysicsSystem::Impl::build(GameObject& o) {
    // A body rebuilt for a changed collider (a walker crouching mid-jump) keeps moving as it was.
    bool keepMotion = false;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (auto it = byObject.find(&o); it != byObject.end())
        for (Body* old : it->second)
            if (auto* rb = btRigidBody::upcast(old->bt.get()); rb && old->kind == BodyKind::Dynamic) {
                keepMotion = true;
                linear = rb->getLinearVelocity();
                angular = rb->getAngularVelocity();
            }
    const std::vector<GameObject*> before = membersOf(o);
    dropBodies(o);
    const bool live = !o.destroying() && o.activeInHierarchy() && o.scene().isLoaded();
    Rigidbody* rb = live ? o.getComponent<Rigidbody>() : nullptr;
    if (rb && !rb->isActiveAndEnabled()) rb = nullptr;

    // This unit's colliders: its own, and with a Rigidbody those of its
    // descendants down to (not through) another working Rigidbody.
    std::vector<Collider*> mine;
    if (live) {
        std::vector<const Transform*> stack{&o.transform()};
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            GameObject& m = t->gameObject();
            if (&m != &o) {
                if (m.destroying() || !m.activeInHierarchy()) continue;
                auto* nested = m.getComponent<Rigidbody>();
                if (nested && nested->isActiveAndEnabled()) continue;
            }
            for (Collider* c : m.getComponents<Collider>())
                if (c->isActiveAndEnabled()) mine.push_back(c);
            if (rb)
                for (auto ci = t->children().rbegin(); ci != t->children().rend(); ++ci) stack.push_back(*ci);
        }
    }
    // Colliders still in another unit's bodies (moved under this body, or a
    // Rigidbody added here inside another's tree) leave it: that unit is built again.
    for (Collider* c : mine)
        if (auto* old = static_cast<Body*>(c->physicsBody); old && old->unit != &o) dropUnit(*old->unit);
    // Members that left (moved out, or this body is gone) are built where they belong now.
    for (GameObject* m : before) {
        bool stays = false;
        for (Collider* c : mine) stays = stays || &c->gameObject() == m;
        if (!stays) markPending(*m);
    }
    if (mine.empty()) return;

    std::vector<Collider*> solids;
    std::vector<Body*>& list = byObject[&o];
    SceneWorld& sw = worldFor(o.scene());
    const Transform& t = o.transform();

    auto makeBody = [&](BodyKind kind, GameObject& follows) {
        auto b = std::make_unique<Body>();
        b->id = nextId++;
        b->kind = kind;
        b->object = &follows;
        b->unit = &o;
        b->world = &sw;
        Body* raw = b.get();
        bodies[raw->id] = std::move(b);
        return raw;
    };
    auto finish = [&](Body& b, int group, int mask) {
        const Transform& ft = b.object->transform();
        b.bt->setUserPointer(&b);
        b.lastMatrix = ft.localToWorld();
        b.lastScale = ft.lossyScale();
        b.previous = b.current = physics::Pose{ft.position(), ft.rotation()};
        if (auto* body = btRigidBody::upcast(b.bt.get())) sw.world->addRigidBody(body, group, mask);
        else sw.world->addCollisionObject(b.bt.get(), group, mask);
        sw.bodies += 1;
        list.push_back(&b);
    };

    // Statics, and triggers (also a body's: a trigger volume of its own that
    // follows its object, never pushes and never meets its own body).
    for (Collider* c : mine) {
        if (!c->isTrigger && rb) {
            solids.push_back(c);
            continue;
        }
        GameObject& m = c->gameObject();
        const Transform& mt = m.transform();
        Body* b = makeBody(c->isTrigger ? BodyKind::Trigger : BodyKind::Static, m);
        std::string error;
        std::unique_ptr<btCollisionShape> shape = makeShape(*c, *b, error);
        if (!shape) {
            logLine(logName(m, "collider: ") + error);
            bodies.erase(b->id);
            continue;
        }
        b->offset += c->center;
        b->ancestors = ancestorsOf(mt);
        shape->setLocalScaling(shape->getLocalScaling() * toBt(mt.lossyScale()));
        b->colliders.push_back(c);
        b->bt = std::make_unique<btCollisionObject>();
        b->bt->setCollisionShape(shape.get());
        b->bt->setWorldTransform(poseOf(mt, b->offset));
        b->shapes.push_back(std::move(shape));
        c->physicsBody = b;
        c->physicsChild = 0;
        if (c->isTrigger) {
            b->bt->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            finish(*b, physics::kTriggerGroup, physics::kAllGroups ^ physics::kStaticGroup ^ physics::kTriggerGroup);
        } else {
            b->bt->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            finish(*b, physics::kStaticGroup, physics::kAllGroups ^ physics::kStaticGroup);
        }
    }

    if (!rb || solids.empty()) {
        if (list.empty()) byObject.erase(&o);
        return;
    }
    const bool kinematic = rb->isKinematic;
    const glm::vec3 unitScale = t.lossyScale();
    Body* b = makeBody(kinematic ? BodyKind::Kinematic : BodyKind::Dynamic, o);
    b->rigidbody = rb;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (Collider* c : solids) {
        GameObject& m = c->gameObject();
        std::string error;
        if (!kinematic && (c->shape() == ColliderShape::Mesh || c->shape() == ColliderShape::Heightfield)) {
            logLine(logName(m, "collider: a dynamic Rigidbody cannot use a mesh or heightfield collider "
                                 "(make it kinematic, or use boxes, spheres and capsules)"));
            continue;
        }
        const glm::vec3 before = b->offset;
        std::unique_ptr<btCollisionShape> shape = makeShape(*c, *b, error);
        if (!shape) {
            logLine(logName(m, "collider: ") + error);
            continue;
        }
        physics::Part part;
        part.origin = c->center + (b->offset - before);
        b->offset = before;
        glm::vec3 p = part.origin;
        chainTo(m.transform(), o, p, part.rotation, part.chainScale); // m is under o: collected so
        part.position = unitScale * p;
        shape->setLocalScaling(shape->getLocalScaling() * toBt(&m == &o ? unitScale : m.transform().lossyScale()));
        compound->addChildShape(btTransform(toBt(part.rotation), toBt(part.position)), shape.get());
        c->physicsBody = b;
        c->physicsChild = static_cast<int>(b->colliders.size());
        b->colliders.push_back(c);
        b->parts.push_back(part);
        b->hasParts = b->hasParts || &m != &o;
        b->shapes.push_back(std::move(shape));
    }
    if (b->colliders.empty()) {
        bodies.erase(b->id);
        if (list.empty()) byObject.erase(&o);
        return;
    }
    // One collider at the origin needs no compound around it (a cheaper shape for every test).
    btCollisionShape* top = compound.get();
    const physics::Part& first = b->parts.front();
    if (b->colliders.size() == 1 && first.position == glm::vec3(0.0f) &&
        first.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        top = b->shapes.back().get();
        compound.reset();
    } else {
        compound->recalculateLocalAabb();
        b->compound = compound.get();
    }
    const float mass = kinematic ? 0.0f : std::max(rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) top->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, top, inertia);
    info.m_startWorldTransform = poseOf(t, glm::vec3(0.0f));
    info.m_linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (rb->freezeRotation) body->setAngularFactor(0.0f);
    if (keepMotion && !kinematic) {
        body->setLinearVelocity(linear);
        body->setAngularVelocity(rb->freezeRotation ? btVector3(0, 0, 0) : angular);
    }
    if (compound) b->shapes.push_back(std::move(compound));
    b->bt = std::move(body);
    b->kinematic = kinematic;
    b->useGravity = rb->useGravity;
    rb->physicsBody = b;
    if (kinematic)
        finish(*b, physics::kKinematicGroup,
               physics::kAllGroups ^ physics::kStaticGroup ^ physics::kKinematicGroup);
    else
        finish(*b, physics::kDynamicGroup, physics::kAllGroups);
    if (auto* r = btRigidBody::upcast(b->bt.get()))
        r->setGravity(b->useGravity && !kinematic ? toBt(options.gravity) : btVector3(0, 0, 0));
}

// Moves what follows its transform; notices transforms moved by code, scale
// changes, objects that changed scene or parent, and Rigidbody switches.
void PhysicsSystem::Impl::syncTransforms() {
    for (auto& [id, bp] : bodies) {
        Body& b = *bp;
        const Transform& t = b.object->transform();
        if (&b.object->scene() != b.world->scene) {
            markPending(*b.object);
            continue;
        }
        if (b.rigidbody && (b.rigidbody->isKinematic != b.kinematic)) {
            markPending(*b.object);
            continue;
        }
        if (!b.ancestors.empty() && ancestorsChanged(t, b.ancestors)) { // moved under or out of a body
            markPending(*b.object);
            continue;
        }
        if (b.hasParts && partsRebuild(b)) {
            markPending(*b.unit);
            continue;
        }
        auto* body = btRigidBody::upcast(b.bt.get());
        if (b.kind == BodyKind::Dynamic && b.rigidbody->useGravity != b.useGravity) {
            b.useGravity = b.rigidbody->useGravity;
            body->setGravity(b.useGravity ? toBt(options.gravity) : btVector3(0, 0, 0));
            body->activate(true);
        }
        const glm::mat4& m = t.localToWorld();
        if (m == b.lastMatrix) continue;
        b.lastMatrix = m;
        if (t.lossyScale() != b.lastScale) {
            markPending(*b.object);
            continue;
        }
        const btTransform pose = poseOf(t, b.offset);
        b.bt->setWorldTransform(pose);
        switch (b.kind) {
        case BodyKind::Static:
        case BodyKind::Trigger: b.world->world->updateSingleAabb(b.bt.get()); break;
        case BodyKind::Kinematic: break; // Bullet derives its velocity from the move
        case BodyKind::Dynamic:
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            b.previous = b.current = physics::Pose{t.position(), t.rotation()};
            break;
        }
    }
    buildPending();
}

void PhysicsSystem::Impl::writeBack() {
    for (auto& [id, bp] : bodies) {
        Body& b = *bp;
        if (b.kind != BodyKind::Dynamic) continue;
        b.previous = b.current;
        if (!b.bt->isActive()) continue;
        const btTransform& w = b.bt->getWorldTransform();
        b.current = physics::Pose{toGlm(w.getOrigin()), toGlm(w.getRotation())};
        Transform& t = b.object->transform();
        t.setPositionAndRotation(b.current.position, b.current.rotation);
        b.lastMatrix = t.localToWorld();
    }
}

void PhysicsSystem::Impl::sync(bool force) {
    buildPending();
    if (force || syncedFrame != world.time().frameCount) {
        syncTransforms();
        syncedFrame = world.time().frameCount;
    }
}

} // namespace engine
