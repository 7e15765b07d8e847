#pragma once
// Model: a composite model's batches uploaded as meshes and paired with the
// materials their names refer to, ready to add to a frame's render list.
//
// Owns: the meshes (shared), and shared pointers to its materials.
// Callers must not: keep the DrawItems it adds past the Model's lifetime.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/model_file.h"
#include "engine/render/render_list.h"

namespace engine::render {

class Material;
class Mesh;

// Materials by the names model files use ("lit", "foliage", "water", ...).
using MaterialTable = std::map<std::string, std::shared_ptr<Material>, std::less<>>;

class Model {
public:
    struct Part {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
    };

    // Nullptr with a log line naming the model and the material when a batch's
    // material is not in the table (or a mesh cannot be made).
    static std::shared_ptr<Model> create(const ModelData& data, const MaterialTable& materials);

    const std::string& name() const { return name_; }
    const std::vector<Part>& parts() const { return parts_; }
    const Bounds& bounds() const { return bounds_; }
    size_t triangleCount() const;

    // Appends one draw item per part.
    void addDrawItems(std::vector<DrawItem>& out, const glm::mat4& transform, int layer = 0,
                      bool castShadows = true) const;

private:
    std::string name_;
    std::vector<Part> parts_;
    Bounds bounds_;
};

} // namespace engine::render
