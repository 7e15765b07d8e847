/*
 * Collects the triangles of a scene's fixed colliders into one vertex and index list in world
 * space, ready for bakeNavMesh. Objects are filtered first, then their colliders, and each
 * accepted collider is appended with its indices shifted and its winding corrected.
 */
#include "engine/nav/nav_geometry.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

NavGeometry gatherStaticGeometry(World& world, const Scene& scene, LayerMask layers) {
    if (auto* ps = world.service<PhysicsSystem>()) ps->syncNow();
    NavGeometry g;
    std::vector<glm::vec3> local;
    std::vector<int> indices;
    for (GameObject* o : world.objectsOf(scene)) {
        if (!o->activeInHierarchy() || o->destroying() || !(layers & layerBit(o->layer()))) continue;
        // A kinematic body counts as static here; only bodies that physics moves are left out.
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && !rb->isKinematic) continue;
        for (Collider* c : o->getComponents<Collider>()) {
            if (c->isTrigger || !c->enabled()) continue;
            local.clear();
            indices.clear();
            c->appendTriangles(local, indices);
            const glm::mat4& m = o->transform().localToWorld();
            // Each collider numbers its vertices from 0. With 8 vertices already gathered, its
            // index 2 becomes 10.
            const int base = static_cast<int>(g.vertices.size());
            for (const glm::vec3& v : local) g.vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
            // A negative determinant means an odd number of mirrored axes, which flips the
            // winding. A scale of -1 on x turns (0, 1, 2) into (0, 2, 1); without the swap a floor
            // would face down and the bake would not mark it walkable.
            const bool mirrored = glm::determinant(glm::mat3(m)) < 0; // keeps "up" facing up
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                g.indices.push_back(base + indices[i]);
                g.indices.push_back(base + indices[mirrored ? i + 2 : i + 1]);
                g.indices.push_back(base + indices[mirrored ? i + 1 : i + 2]);
            }
        }
    }
    return g;
}

} // namespace engine
