/*
 * Builds the fixed set of named materials from the renderer's shader library and returns them
 * through two outputs, the name table and the separate sky. The materials are all created before
 * any is checked, so one failure clears both outputs and the caller is not left with a partial
 * set. The shader values are set only after that check, and the table is filled last.
 */
#include "engine/render/scene/shared_materials.h"

#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

bool makeSharedMaterials(render::Renderer& renderer, render::MaterialTable& table,
                         std::shared_ptr<render::Material>& sky) {
    using render::Material;
    render::ShaderLibrary& lib = renderer.shaders();
    auto lit = Material::create(lib.find("lit"), "lit");
    // Reed, leaves and ground use the same shader as lit; they differ from it in culling or in the
    // values set below.
    auto reed = Material::create(lib.find("lit"), "reed", {render::CullMode::Off});
    auto leaves = Material::create(lib.find("lit"), "leaves");
    render::RenderState waterState;
    waterState.queue = -1; // first: it covers the lake bed, which then costs no shading
    auto water = Material::create(lib.find("water"), "water", waterState);
    auto unlit = Material::create(lib.find("unlit"), "unlit");
    auto ground = Material::create(lib.find("lit"), "ground");
    sky = Material::create(lib.find("sky"), "sky");
    if (!lit || !reed || !leaves || !water || !unlit || !ground || !sky) {
        logLine("render system: the shared materials could not be made");
        table.clear();
        sky.reset();
        return false;
    }
    reed->setFloat("_Sway", 0.015f);
    reed->setFloat("_Wrap", 0.5f);
    leaves->setFloat("_Wrap", 0.35f);
    leaves->setFloat("_Sway", 0.0015f);
    auto grain = render::Texture::create(
        render::makeNoise(128, 128, 8, 4, 42, glm::vec4(0.82f, 0.82f, 0.82f, 1.0f), glm::vec4(1.0f)), "ground grain");
    // A failed grain texture is tolerated: ground still goes into the table, just without it.
    if (grain) ground->setTexture("_MainTex", grain);
    ground->setFloat("_TexScale", 40.0f);
    table = {{"lit", lit}, {"reed", reed}, {"leaves", leaves}, {"water", water}, {"unlit", unlit}, {"ground", ground}};
    return true;
}

} // namespace engine
