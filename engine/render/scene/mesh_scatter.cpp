/*
 * Scatters copies of a model over a ring by seeded random numbers and looks up the meshes and
 * materials they are drawn with. Two caches with separate keys carry the work: the layout, rebuilt
 * by place() when layoutChanged() sees a difference, and the resolved parts, rebuilt by resolve()
 * when a name, the colour or the render system's generation differs. prepare() can fill the layout
 * and ask for the models early, and resolve() brings both up to date. The far and distant mesh
 * lists run parallel to the parts, so one index serves all three.
 */
#include "engine/render/scene/mesh_scatter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/stable_random.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/scene/render_system.h"
#include "engine/render/scene/terrain.h"

namespace engine {


// The strings are the keys a scene file uses, so renaming one breaks the files that set it.
void MeshScatter::describe(TypeBuilder<MeshScatter>& t) {
    t.field("model", &MeshScatter::model)
        .field("material", &MeshScatter::material)
        .field("color", &MeshScatter::color)
        .field("count", &MeshScatter::count)
        .field("seed", &MeshScatter::seed)
        .field("innerRadius", &MeshScatter::innerRadius)
        .field("outerRadius", &MeshScatter::outerRadius)
        .field("arcStart", &MeshScatter::arcStart)
        .field("arcEnd", &MeshScatter::arcEnd)
        .field("scaleRange", &MeshScatter::scaleRange)
        .field("randomYaw", &MeshScatter::randomYaw)
        .field("heightOffset", &MeshScatter::heightOffset)
        .field("ground", &MeshScatter::ground)
        .field("avoid", &MeshScatter::avoid)
        .field("castShadows", &MeshScatter::castShadows)
        .field("farDistance", &MeshScatter::farDistance)
        .field("farModel", &MeshScatter::farModel)
        .field("distantModel", &MeshScatter::distantModel)
        .field("distantDistance", &MeshScatter::distantDistance);
}

void MeshScatter::prepare() {
    // The models only (near and far): a bad name is remembered by the render
    // system and told once, when the first frame resolves the parts.
    auto* rs = world().service<RenderSystem>();
    if (!rs || model.empty()) return;
    // The return leaves models and placements for a later call, which prepareAgain() asks for.
    if (!rs->prepareSome()) return prepareAgain(); // shaders still being made: one more now
    if (!rs->model(model).model) return;
    (void)(farModel.empty() ? rs->farModel(model) : rs->model(farModel));
    if (!distantModel.empty()) (void)rs->model(distantModel);
    // The copies too, on the ground as the file puts it: placed again at the
    // first frame only if something moved it or this object since.
    (void)placements();
}

void MeshScatter::onEnable() {
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void MeshScatter::onDisable() {
    if (auto* rs = world().service<RenderSystem>()) rs->delist(*this);
}

// True when the stored layout no longer matches the fields. The poses count only with a ground
// set: placements are in the object's space, so without terrain to follow, moving the object
// leaves them valid.
bool MeshScatter::layoutChanged() const {
    if (!placed_) return true;
    const Layout& l = placedFor_;
    const Terrain* g = ground.get();
    if (l.count != count || l.seed != seed || l.innerRadius != innerRadius || l.outerRadius != outerRadius ||
        l.arcStart != arcStart || l.arcEnd != arcEnd || l.scaleRange != scaleRange || l.randomYaw != randomYaw ||
        l.heightOffset != heightOffset || l.ground != g || l.avoid != avoid)
        return true;
    return g && (l.groundPose != g->transform().localToWorld() || l.selfPose != transform().localToWorld());
}

const std::vector<glm::mat4>& MeshScatter::placements() {
    if (layoutChanged()) place();
    return placements_;
}

void MeshScatter::place() {
    Layout& l = placedFor_;
    const Terrain* g = ground.get();
    l.count = count;
    l.seed = seed;
    l.innerRadius = innerRadius;
    l.outerRadius = outerRadius;
    l.arcStart = arcStart;
    l.arcEnd = arcEnd;
    l.scaleRange = scaleRange;
    l.randomYaw = randomYaw;
    l.heightOffset = heightOffset;
    l.ground = g;
    // Without a ground the poses are not compared, so zeros will do; setting a ground later is
    // noticed by its pointer.
    l.groundPose = g ? g->transform().localToWorld() : glm::mat4(0.0f);
    l.selfPose = g ? transform().localToWorld() : glm::mat4(0.0f);
    l.avoid = avoid;
    placed_ = true;

    placements_.clear();
    // A negative count gives no copies and 5000 gives 4096.
    const int n = std::clamp(count, 0, kMaxScatterCount);
    // The radii may be given in either order, and negative ones become 0.
    const float inner = std::max(0.0f, std::min(innerRadius, outerRadius));
    const float outer = std::max(0.0f, std::max(innerRadius, outerRadius));
    // Going through 32 unsigned bits keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    StableRandom rng{static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed))};
    const Transform& self = transform();
    for (int i = 0; i < n; ++i) {
        // Every copy draws all four numbers, so dropping one keeps the others in place.
        const float a = glm::radians(arcStart + (arcEnd - arcStart) * rng.uniform());
        // The square root spreads copies evenly by area, as a ring's area grows with the radius
        // squared. With radii 40 and 70, a draw of 0.5 gives sqrt(1600 + 3300 * 0.5), about 57,
        // not the midpoint 55.
        const float r = std::sqrt(inner * inner + (outer * outer - inner * inner) * rng.uniform());
        // Drawn even with randomYaw off, so switching it does not change the scale or the later
        // copies.
        const float yaw = rng.uniform() * 360.0f;
        const float s = scaleRange.x + (scaleRange.y - scaleRange.x) * rng.uniform();
        // Z is negated so that angles run from +X towards -Z: 90 degrees gives (0, -r) and 270
        // gives (0, r).
        const float x = std::cos(a) * r, z = -std::sin(a) * r;
        bool dropped = false;
        // The circle's y holds its centre's z, and its z holds the radius. A copy exactly on the
        // edge stays.
        for (const glm::vec3& c : avoid) dropped = dropped || glm::length(glm::vec2(x - c.x, z - c.y)) < c.z;
        if (dropped) continue;
        float y = heightOffset;
        if (g) {
            // The terrain is sampled at a world point, and the height found is brought back into
            // the object's space. For an unturned, unscaled object at height 5 over ground at 7,
            // this adds 2 to heightOffset.
            const glm::vec3 worldPoint = self.transformPoint(glm::vec3(x, 0.0f, z));
            const float h = g->sampleHeight(worldPoint);
            y += self.inverseTransformPoint(glm::vec3(worldPoint.x, h, worldPoint.z)).y;
        }
        // The product applies right to left to the model: scale, then turn, then move, so neither
        // scale nor turn shifts the copy's position.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
        if (randomYaw) m = glm::rotate(m, glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
        placements_.push_back(glm::scale(m, glm::vec3(s)));
    }
}

// The impossible generation makes the next resolve() look everything up again. Placements stay,
// since they hold no pointers into the render system.
void MeshScatter::forgetParts() {
    parts_.clear();
    farMeshes_.clear();
    distantMeshes_.clear();
    ok_ = false;
    generation_ = ~0u;
}

bool MeshScatter::resolve(RenderSystem& system) {
    // This comes before the early return because a layout change alone leaves the model key equal.
    if (layoutChanged()) place();
    if (generation_ == system.generation() && resolvedModel_ == model && resolvedMaterial_ == material &&
        resolvedColor_ == color && resolvedFarModel_ == farModel && resolvedDistantModel_ == distantModel)
        return ok_;
    // The key is stored before anything can fail, so a bad name returns the remembered false on
    // later calls instead of logging again.
    generation_ = system.generation();
    resolvedModel_ = model;
    resolvedMaterial_ = material;
    resolvedColor_ = color;
    resolvedFarModel_ = farModel;
    resolvedDistantModel_ = distantModel;
    parts_.clear();
    wholeRadius_ = 0.0f;
    farMeshes_.clear();
    distantMeshes_.clear();
    ok_ = false;
    auto fail = [&](const char* field, const std::string& why) {
        logLine("MeshScatter on '" + gameObject().name() + "': field " + field + ": " + why + "; nothing drawn");
        return false;
    };
    render::Material* chosen = nullptr;
    if (!material.empty()) {
        chosen = system.material(material);
        if (!chosen) return fail("material", "'" + material + "' is not one of " + system.materialNames());
    }
    if (model.empty()) return fail("model", "no model is set");
    const ModelLookup found = system.model(model);
    if (!found.model) return fail("model", "'" + model + "': " + *found.error);
    wholeRadius_ = found.model->bounds().radius();
    // A chosen material replaces that of every part; otherwise each part keeps its own. Both are
    // tinted by color.
    for (const render::Model::Part& part : found.model->parts())
        parts_.push_back({part.mesh.get(), system.tinted(chosen ? *chosen : *part.material, color)});
    // Both calls need parts_ filled, as they size their lists from it. A failure in either leaves
    // ok_ true, so the near model is still drawn.
    resolveFar(system);
    resolveDistant(system);
    ok_ = true;
    return true;
}

// Each part's far mesh: the far model's part in the same (untinted) material.
void MeshScatter::resolveFar(RenderSystem& system) {
    farMeshes_.assign(parts_.size(), nullptr);
    // The model is looked up again because parts_ holds the chosen or tinted materials, which need
    // not match the far model's. resolve() has already checked that this lookup succeeds.
    const ModelLookup near = system.model(model);
    const ModelLookup far = farModel.empty() ? system.farModel(model) : system.model(farModel);
    if (!far.model) {
        logLine("MeshScatter on '" + gameObject().name() + "': field farModel: '" + farModel + "': " + *far.error +
                "; far copies are drawn in full");
        return;
    }
    const auto& nearParts = near.model->parts();
    // Parts match by material pointer, not by index or name. If several far parts share the
    // material, the last one is used; with no match the entry stays null.
    for (size_t i = 0; i < nearParts.size() && i < farMeshes_.size(); ++i)
        for (const render::Model::Part& f : far.model->parts())
            if (f.material == nearParts[i].material) farMeshes_[i] = f.mesh.get();
}

// Each part's distant mesh: the distant model's part in the same material.
void MeshScatter::resolveDistant(RenderSystem& system) {
    // The nulls stay when no distant model is named or its lookup fails, so the list still has one
    // entry for each part.
    distantMeshes_.assign(parts_.size(), nullptr);
    if (distantModel.empty()) return;
    const ModelLookup distant = system.model(distantModel);
    if (!distant.model) {
        logLine("MeshScatter on '" + gameObject().name() + "': field distantModel: '" + distantModel + "': " +
                *distant.error + "; no distant copies");
        return;
    }
    const auto& nearParts = system.model(model).model->parts();
    for (size_t i = 0; i < nearParts.size() && i < distantMeshes_.size(); ++i)
        for (const render::Model::Part& d : distant.model->parts())
            if (d.material == nearParts[i].material) distantMeshes_[i] = d.mesh.get();
}

} // namespace engine
