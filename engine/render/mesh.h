#pragma once
// Mesh: a MeshData uploaded to the GPU (one vertex array, interleaved vertex
// buffer, 32-bit index buffer) with its local bounds for culling.
//
// Owns: the GL vertex array and buffers, deleted with the object.
// Vertex attributes: 0 position, 1 normal, 2 uv, 3 colour (normalised bytes);
// every shader of the renderer reads them at these locations.
// Callers must not: create or destroy meshes without the GL context current,
// or change the data after upload (make a new Mesh instead).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/mesh_data.h"

namespace engine::render {

class Mesh {
public:
    // Nullptr with a log line when the data is empty or has bad indices.
    static std::shared_ptr<Mesh> create(const MeshData& data, std::string name);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    const Bounds& bounds() const { return bounds_; }
    std::uint32_t indexCount() const { return indexCount_; }
    size_t triangleCount() const { return indexCount_ / 3; }
    std::uint32_t vertexArray() const { return vao_; }

private:
    Mesh() = default;
    std::string name_;
    Bounds bounds_;
    std::uint32_t indexCount_ = 0;
    std::uint32_t vao_ = 0;
    std::uint32_t vbo_ = 0;
    std::uint32_t ibo_ = 0;
};

} // namespace engine::render
