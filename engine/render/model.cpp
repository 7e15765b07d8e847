/*
 * Each batch becomes one mesh paired with a material found by name, and a single failure abandons
 * the whole model. Drawing appends one item per pair, sharing the caller's transform, layer and
 * shadow flag.
 */
#include "engine/render/model.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

std::shared_ptr<Model> Model::create(const ModelData& data, const MaterialTable& materials) {
    auto model = std::make_shared<Model>();
    model->name_ = data.name;
    model->bounds_ = data.bounds();
    for (const ModelBatch& batch : data.batches) {
        auto it = materials.find(batch.material);
        // A null entry in the table counts as missing, so finished parts always hold a material.
        if (it == materials.end() || !it->second) {
            std::string known;
            for (const auto& [name, m] : materials) known += (known.empty() ? "" : ", ") + name;
            logLine("model '" + data.name + "': no material named '" + batch.material + "' (known: " +
                    (known.empty() ? "none" : known) + ")");
            return nullptr;
        }
        std::shared_ptr<Mesh> mesh = Mesh::create(batch.mesh, data.name + "/" + batch.material);
        // Meshes already made for earlier batches are released with the abandoned model.
        if (!mesh) return nullptr;
        model->parts_.push_back({std::move(mesh), it->second});
    }
    return model;
}

size_t Model::triangleCount() const {
    size_t n = 0;
    for (const Part& p : parts_) n += p.mesh->triangleCount();
    return n;
}

void Model::addDrawItems(std::vector<DrawItem>& out, const glm::mat4& transform, int layer, bool castShadows) const {
    // Items carry raw pointers taken from the parts, so they do not keep the mesh or material
    // alive.
    for (const Part& p : parts_) out.push_back({p.mesh.get(), p.material.get(), transform, layer, castShadows});
}

} // namespace engine::render
