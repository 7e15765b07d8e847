#pragma once
// Shader: a GLSL program (or several variants of it, picked by a level of
// detail) together with the declared list of material properties it reads.
//
// Owns: the GL programs, the cached location of every property in every
// variant, and the default texture of each texture property (what a
// material samples until it sets its own).
// Properties are declared by the shader's author with a type and a default;
// a material can set only those (a wrong name or type is refused there).
// Uniforms whose names start with "u_" belong to the renderer (matrices,
// shadow map); a material never sets them.
// Variants: each has a level of detail; the active one is the one with the
// highest lod not above maximumLod() (the lowest lod when none qualifies).
// A variant may also name the lowest quality level it is for: of those with
// that lod, the one for the highest level not above quality() is drawn, so a
// shader can offer the low levels a cheaper look of the same thing.
// Vertex shaders start after a prelude that declares the vertex attributes,
// the per-draw matrices (attributes too, so one program draws single items
// and instanced copies alike) and the frame block (camera, light, fog,
// shadow); see shader_prelude.cpp for what it holds.
// Callers must not: create or destroy shaders without the GL context current.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/render_state.h"

namespace engine::render {

class Texture;

enum class PropertyType { Float, Color, Texture, Matrix };
const char* propertyTypeName(PropertyType type);

struct PropertyDecl {
    std::string name;   // the GLSL uniform's name, e.g. "_Color"
    PropertyType type;
    glm::vec4 value{0.0f};        // default: Float uses x, Color all four; Texture: colour of a 1x1 default
    glm::mat4 matrix{1.0f};       // default for Matrix
    std::shared_ptr<Texture> texture = nullptr; // default for Texture instead of the 1x1 colour, when set
};

struct ShaderVariant {
    int lod = 100;
    std::string defines;  // lines inserted after #version, e.g. "#define REFLECTION 1\n"
    bool blend = false;   // draws as transparent (alpha blended, after opaque things)
    int quality = 0;      // the lowest quality level (0-5) it is drawn at
};

struct ShaderSource {
    std::string name;
    std::string vertex;    // body after the vertex prelude
    std::string fragment;  // body after the fragment prelude
    std::vector<PropertyDecl> properties;
    std::vector<ShaderVariant> variants; // empty: a single variant at lod 100
};

class Shader {
public:
    // Compiles and links every variant. Nullptr with a log line naming the
    // shader, variant and the compiler's first error when any fails.
    static std::shared_ptr<Shader> create(const ShaderSource& source);
    // The same a variant at a time, so that the work can be spread over
    // frames: begin() compiles nothing; each buildNextVariant() compiles and
    // links the next variant in drawing order, complete() once all are. False
    // (logged) when one fails: the shader is then to be dropped. A shader is
    // not handed to materials or drawn before it is complete.
    static std::shared_ptr<Shader> begin(const ShaderSource& source);
    bool buildNextVariant();
    bool complete() const { return !pending_; }
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<PropertyDecl>& properties() const { return properties_; }
    int findProperty(std::string_view name) const; // -1 when absent
    // Comma list of the declared property names, for error messages.
    std::string propertyList() const;

    void setMaximumLod(int lod) { maximumLod_ = lod; }
    int maximumLod() const { return maximumLod_; }
    // The quality level the variants are picked for (the renderer's, through
    // its ShaderLibrary); the highest until set.
    void setQuality(int level) { quality_ = level; }
    int quality() const { return quality_; }
    size_t activeVariant() const;
    size_t variantCount() const { return variants_.size(); }
    int variantLod(size_t v) const { return variants_[v].lod; }
    int variantQuality(size_t v) const { return variants_[v].quality; }
    bool variantBlends(size_t v) const { return variants_[v].blend; }

    // For the renderer and materials.
    std::uint32_t program(size_t v) const { return variants_[v].program; }
    int propertyLocation(size_t v, size_t property) const { return variants_[v].locations[property]; }
    // Texture unit of a texture property (unit 0 is the shadow map).
    int textureUnit(size_t property) const { return textureUnits_[property]; }
    const std::shared_ptr<Texture>& defaultTexture(size_t property) const { return defaults_[property]; }

    // Draws one triangle offscreen with every variant in the given state so
    // the driver compiles what it needs now, not in the first real frame.
    // Each distinct state is warmed once per shader.
    void warmUp(const RenderState& state) const;
    // The same for one variant (one that is built).
    void warmUp(const RenderState& state, size_t variant) const;

private:
    struct Variant {
        int lod = 100;
        bool blend = false;
        int quality = 0;
        std::uint32_t program = 0;
        std::vector<int> locations;
    };
    Shader() = default;

    std::string name_;
    std::vector<PropertyDecl> properties_;
    std::vector<int> textureUnits_;
    std::vector<Variant> variants_;
    int maximumLod_ = 1 << 30;
    int quality_ = 1 << 30;
    std::vector<std::shared_ptr<Texture>> defaults_; // per property; null for non-textures
    mutable std::vector<std::uint64_t> warmedKeys_; // state key << 32 | variant
    std::unique_ptr<ShaderSource> pending_;         // until every variant is built
};

} // namespace engine::render
