/*
 * Geometry is checked first, then copied into GL buffers whose layout is recorded in a vertex
 * array, so drawing needs only that array and the index count. The source data is not kept; only
 * its name, bounds and index count remain on the CPU side.
 */
#include "engine/render/mesh.h"

#include <cstddef>

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine::render {

std::shared_ptr<Mesh> Mesh::create(const MeshData& data, std::string name) {
    if (data.empty() || !data.indicesValid()) {
        logLine("mesh '" + name + "': refused " +
                (data.empty() ? std::string("empty data") : std::string("indices past the vertex list")));
        return nullptr;
    }
    std::shared_ptr<Mesh> mesh(new Mesh());
    mesh->name_ = std::move(name);
    mesh->bounds_ = data.bounds();
    mesh->indexCount_ = static_cast<std::uint32_t>(data.indices.size());

    glGenVertexArrays(1, &mesh->vao_);
    // The vertex array must be bound before the steps below, since it records the index buffer
    // binding and the attribute layout.
    glBindVertexArray(mesh->vao_);
    glGenBuffers(1, &mesh->vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh->ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalising maps each colour byte from 0..255 to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, colour)));
    // Unbinding the vertex array first keeps its recorded state intact. The index buffer is not
    // unbound before this, as that would detach it from the array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return mesh;
}

Mesh::~Mesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

} // namespace engine::render
