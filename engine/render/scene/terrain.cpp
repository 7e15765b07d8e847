/*
 * Connects a terrain component to the render system, which builds and owns the meshes while the
 * component only borrows pointers to them. During a load, prepare() runs in slices until shaders
 * and chunks exist, then resolves. Enabling and disabling enlist and delist the component for
 * drawing. resolve() caches its outcome by shape, material name and the system's generation, and
 * forgetChunks() voids that cache.
 */
#include "engine/render/scene/terrain.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/material.h"

namespace engine {

namespace {
// The shape's fields are the component's own (it derives from the shape).
template <class M>
M Terrain::*own(M TerrainShape::*member) {
    // Converts a pointer to a base member into one typed on Terrain, because template deduction
    // would otherwise see TerrainShape as the class.
    return static_cast<M Terrain::*>(member);
}
} // namespace

void Terrain::describe(TypeBuilder<Terrain>& t) {
    t.field("size", own(&TerrainShape::size))
        .field("chunks", own(&TerrainShape::chunks))
        .field("chunkCells", own(&TerrainShape::chunkCells))
        .field("seed", own(&TerrainShape::seed))
        .field("hillHeight", own(&TerrainShape::hillHeight))
        .field("hillScale", own(&TerrainShape::hillScale))
        .field("slope", own(&TerrainShape::slope))
        .field("basinRadius", own(&TerrainShape::basinRadius))
        .field("basinDepth", own(&TerrainShape::basinDepth))
        .field("shoreWidth", own(&TerrainShape::shoreWidth))
        .field("shoreWobble", own(&TerrainShape::shoreWobble))
        .field("bedColor", own(&TerrainShape::bedColor))
        .field("shoreColor", own(&TerrainShape::shoreColor))
        .field("grassColor", own(&TerrainShape::grassColor))
        .field("highColor", own(&TerrainShape::highColor))
        .field("highHeight", own(&TerrainShape::highHeight))
        .field("colorNoise", own(&TerrainShape::colorNoise))
        .field("unseenBelow", own(&TerrainShape::unseenBelow))
        .field("material", &Terrain::material)
        .field("castShadows", &Terrain::castShadows)
        .field("coarseDistance", &Terrain::coarseDistance);
}

void Terrain::prepare() {
    auto* rs = world().service<RenderSystem>();
    if (!rs) return;
    // The shaders, then the chunks, a slice a call; resolved once all are made.
    if (!rs->prepareSome() || !rs->prepareTerrain(shape())) return prepareAgain();
    resolve(*rs);
}

void Terrain::onEnable() {
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void Terrain::onDisable() {
    if (auto* rs = world().service<RenderSystem>()) rs->delist(*this);
}

// Evaluates the height function rather than the meshes, so it needs no resolved chunks and can
// differ from a drawn coarse chunk. For an unrotated object at y 5 with scale 2, a local height of
// 1.5 gives 8.
float Terrain::sampleHeight(const glm::vec3& worldPoint) const {
    const Transform& t = transform();
    glm::vec3 local = t.inverseTransformPoint(worldPoint);
    local.y = terrainHeightAt(shape(), local.x, local.z);
    return t.transformPoint(local).y;
}

void Terrain::forgetChunks() {
    chunks_ = nullptr;
    material_ = nullptr;
    ok_ = false;
    // No longer matches the system's generation, so the next resolve() starts afresh.
    generation_ = ~0u;
}

bool Terrain::resolve(RenderSystem& system) {
    // A failed result is cached too, which keeps a bad material name from logging on every call.
    if (generation_ == system.generation() && resolvedShape_ == shape() && resolvedMaterial_ == material) return ok_;
    generation_ = system.generation();
    resolvedShape_ = shape();
    resolvedMaterial_ = material;
    ok_ = false;
    chunks_ = nullptr;
    material_ = system.material(material);
    if (!material_) {
        logLine("Terrain on '" + gameObject().name() + "': field material: '" + material + "' is not one of " +
                system.materialNames() + "; nothing drawn");
        return false;
    }
    // Builds here whatever chunks prepare() has not already made.
    chunks_ = system.terrain(shape());
    ok_ = chunks_ != nullptr && !chunks_->empty();
    return ok_;
}

} // namespace engine
