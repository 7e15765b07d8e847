#pragma once
// MeshCollider: the triangles of a model file as a collision shape.
//
//   {"type": "MeshCollider", "fields": {"model": "rock"}}
//
// `model` names <contentDir>/models/<model>.json, the same files MeshRenderer
// draws, so what is seen is what is hit. The physics system loads each model
// once. Code may give the triangles directly with setMesh() instead.
// A mesh is for static and kinematic bodies: a dynamic body refuses it (one
// log line naming the object), as Bullet cannot move a concave mesh.
// A model that cannot be read writes one log line naming the object and the
// file, and the collider has no shape.
#include <memory>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/mesh_data.h"

namespace engine {

class MeshCollider : public Collider {
public:
    std::string model;

    ColliderShape shape() const override { return ColliderShape::Mesh; }
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    static void describe(TypeBuilder<MeshCollider>& t);

    // Triangles given by code (they win over `model`); call refresh() afterwards if enabled.
    void setMesh(std::shared_ptr<const render::MeshData> mesh) { mesh_ = std::move(mesh); }
    // The triangles in use: set by code, or the model's once the physics system loaded it.
    const std::shared_ptr<const render::MeshData>& mesh() const { return mesh_; }

private:
    std::shared_ptr<const render::MeshData> mesh_;
};

} // namespace engine
