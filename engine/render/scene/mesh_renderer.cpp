/*
 * Turns the renderer's model or primitive, material and colour fields into a list of parts, each a
 * mesh with a tinted material. resolve() does the work and stores the fields it used as a key, so
 * later calls return the earlier outcome until a field or the render system's generation changes.
 * prepare() puts resolving off while the render system still has shaders to make. Separately,
 * standsStill() tracks how long the object's matrix has stayed the same.
 */
#include "engine/render/scene/mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/scene/render_system.h"

namespace engine {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("model", &MeshRenderer::model)
        .field("primitive", &MeshRenderer::primitive)
        .field("color", &MeshRenderer::color)
        .field("material", &MeshRenderer::material)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("shadowsOnly", &MeshRenderer::shadowsOnly)
        .field("farDistance", &MeshRenderer::farDistance)
        .field("farModel", &MeshRenderer::farModel);
}

void MeshRenderer::prepare() {
    auto* rs = world().service<RenderSystem>();
    if (!rs) return;
    // Shaders still being made: one more now, the model once they are all there.
    if (!rs->prepareSome()) return prepareAgain();
    resolve(*rs);
}

void MeshRenderer::onEnable() {
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void MeshRenderer::onDisable() {
    if (auto* rs = world().service<RenderSystem>()) rs->delist(*this);
}

size_t MeshRenderer::triangleCount() const {
    size_t n = 0;
    // Counts the full meshes, not the far ones, and gives 0 until resolve() has succeeded.
    for (const Part& p : parts_) n += p.mesh->triangleCount();
    return n;
}

void MeshRenderer::forgetParts() {
    parts_.clear();
    resolvedOk_ = false;
    // Makes the stored key differ from the system's generation, so the next resolve() rebuilds the
    // parts even though no field changed.
    resolvedFor_.generation = ~0u;
}

// Always returns false so that resolve() can return the call directly. The key is left in place,
// which keeps an unchanged bad field from being logged on each call.
bool MeshRenderer::fail(const std::string& field, const std::string& why) {
    logLine("MeshRenderer on '" + gameObject().name() + "': field " + field + ": " + why + "; nothing drawn");
    parts_.clear();
    resolvedOk_ = false;
    return false;
}

bool MeshRenderer::resolve(RenderSystem& system) {
    // Compared field by field so that an unchanged renderer costs no copies.
    const Key& k = resolvedFor_;
    // Only whether a far distance is set matters to the parts: going from 50 to 80 resolves
    // nothing anew, going from 0 to 50 does.
    const bool far = farDistance > 0.0f;
    if (k.generation == system.generation() && k.model == model && k.primitive == primitive &&
        k.material == material && k.color == color && k.far == far && k.farModel == farModel)
        return resolvedOk_;
    // Stored before the checks below, so a failure is remembered just like a success.
    resolvedFor_ = Key{model, primitive, material, farModel, color, far, system.generation()};
    parts_.clear();
    wholeRadius_ = 0.0f;

    if (!model.empty() && !primitive.empty())
        return fail("primitive", "'" + primitive + "' given together with model '" + model + "' (set one of them)");
    if (model.empty() && primitive.empty()) return fail("model", "neither a model nor a primitive is set");

    render::Material* chosen = nullptr;
    if (!material.empty()) {
        chosen = system.material(material);
        if (!chosen) return fail("material", "'" + material + "' is not one of " + system.materialNames());
    }

    if (!model.empty()) {
        const ModelLookup found = system.model(model);
        if (!found.model) return fail("model", "'" + model + "': " + *found.error);
        wholeRadius_ = found.model->bounds().radius();
        for (const render::Model::Part& part : found.model->parts()) {
            // A material named in the field replaces those of all the model's parts; otherwise
            // each part keeps its own. The tint applies either way.
            render::Material& base = chosen ? *chosen : *part.material;
            parts_.push_back({part.mesh.get(), system.tinted(base, color)});
        }
        // Must come after the loop, since it fills in far meshes on the parts already in the list.
        // Primitives get none.
        if (far) resolveFar(system);
    } else {
        const render::Mesh* mesh = system.primitive(primitive);
        if (!mesh)
            return fail("primitive", "'" + primitive + "' is not one of box, sphere, capsule, cylinder, plane");
        render::Material* base = chosen ? chosen : system.material("lit");
        if (!base) return fail("material", "the render system has no materials (it did not start)");
        parts_.push_back({mesh, system.tinted(*base, color)});
    }
    resolvedOk_ = true;
    return true;
}

// Each part's far mesh: the far model's part in the same (untinted) material.
// A far model that cannot be loaded leaves the parts without one (logged).
void MeshRenderer::resolveFar(RenderSystem& system) {
    // Not checked for null: resolve() has just found this same model.
    const ModelLookup near = system.model(model);
    const ModelLookup far = farModel.empty() ? system.farModel(model) : system.model(farModel);
    if (!far.model) {
        logLine("MeshRenderer on '" + gameObject().name() + "': field farModel: '" + farModel + "': " + *far.error +
                "; drawn in full at any distance");
        return;
    }
    const auto& nearParts = near.model->parts();
    // parts_ was filled in the order of nearParts, so one index serves both. A part whose material
    // the far model lacks gets no far mesh.
    for (size_t i = 0; i < nearParts.size() && i < parts_.size(); ++i)
        for (const render::Model::Part& f : far.model->parts())
            if (f.material == nearParts[i].material) parts_[i].farMesh = f.mesh.get();
}

// Counts calls, not time, and compares matrices exactly, so the slightest movement starts again
// from zero. If kStillFrames were 3, the call that sees a new matrix and the next two would return
// false, and the third repeat true.
bool MeshRenderer::standsStill(const glm::mat4& localToWorld) {
    if (localToWorld == lastMatrix_) {
        // Stops at the threshold, so the counter cannot overflow on an object that never moves.
        if (stillFrames_ < kStillFrames) ++stillFrames_;
    } else {
        lastMatrix_ = localToWorld;
        stillFrames_ = 0;
    }
    return stillFrames_ >= kStillFrames;
}

} // namespace engine
