/*
 * Enlists colliders with PhysicsSystem while they are enabled, and describes each shape's fields.
 * Each shape can also append itself as triangles in the object's local space, built from the
 * render primitives and shifted by its center. Several shapes can share one pair of buffers.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_system.h"
#include "engine/render/primitives.h"

namespace engine {

namespace {

void appendMesh(const render::MeshData& mesh, glm::vec3 offset, std::vector<glm::vec3>& vertices,
                std::vector<int>& indices) {
    // The mesh's indices count from 0, so they are shifted by the vertices already there: after 8
    // vertices, index 0 becomes 8. Must be taken before the loop adds more.
    const int base = static_cast<int>(vertices.size());
    for (const render::Vertex& v : mesh.vertices) vertices.push_back(v.position + offset);
    for (std::uint32_t i : mesh.indices) indices.push_back(base + static_cast<int>(i));
}

} // namespace

void Collider::onEnable() {
    if (auto* ps = world().service<PhysicsSystem>()) ps->enlist(*this);
}

void Collider::onDisable() {
    if (auto* ps = world().service<PhysicsSystem>()) ps->delist(*this);
}

void Collider::refresh() {
    // A disabled collider needs nothing now, as onEnable() will enlist it with its current values.
    if (!isActiveAndEnabled()) return;
    if (auto* ps = world().service<PhysicsSystem>()) ps->enlist(*this); // rebuilt on the next sync
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCommon(t);
    t.field("size", &BoxCollider::size);
}

void BoxCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    appendMesh(render::makeBox(size), center, vertices, indices);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCommon(t);
    t.field("radius", &SphereCollider::radius);
}

void SphereCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    // A coarse sphere, which keeps the triangle count low.
    appendMesh(render::makeSphere(radius, 12, 6), center, vertices, indices);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    describeCommon(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    // The height is raised to at least the diameter: radius 0.5 with height 0.6 is built with
    // height 1.
    render::MeshData mesh = render::makeCapsule(radius, std::max(height, 2 * radius), 12, 3);
    if (direction == 0 || direction == 2)
        for (render::Vertex& v : mesh.vertices)
            v.position = direction == 0 ? glm::vec3(v.position.y, v.position.x, v.position.z)
                                        : glm::vec3(v.position.x, v.position.z, v.position.y);
    appendMesh(mesh, center, vertices, indices);
}

} // namespace engine
