#pragma once
// Material: a shader plus values for its declared properties (floats,
// colours, textures, matrices) and a render state.
//
// Owns: the property values (textures by shared pointer). Properties are set
// and read by name; the location of each is cached by the shader, so setting
// costs a short name search and no GL call (values reach GL when drawn).
// A name the shader does not declare, or a value of the wrong type, is
// refused: the call returns false (or an empty optional) and writes one log
// line naming the material, the property and what the shader offers.
// Creating a material warms its shader up for its render state.
// Callers must not: create materials before Renderer::init() (the warm-up
// needs the renderer's frame block), or destroy them without the GL context.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace engine::render {

class Texture;

class Material {
public:
    // Nullptr (logged) when shader is null.
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader, std::string name,
                                            const RenderState& state = {});
    // A copy with its own property values (textures still shared).
    std::shared_ptr<Material> clone(std::string name) const;

    const std::string& name() const { return name_; }
    Shader& shader() const { return *shader_; }
    const std::shared_ptr<Shader>& sharedShader() const { return shader_; }

    bool hasProperty(std::string_view name) const { return shader_->findProperty(name) >= 0; }
    bool setFloat(std::string_view name, float value);
    bool setColor(std::string_view name, const glm::vec4& value);
    bool setTexture(std::string_view name, std::shared_ptr<const Texture> texture);
    bool setMatrix(std::string_view name, const glm::mat4& value);
    std::optional<float> getFloat(std::string_view name) const;
    std::optional<glm::vec4> getColor(std::string_view name) const;
    // Set texture, or nullptr when the property is valid but unset (it then
    // samples the shader's default for it).
    std::optional<std::shared_ptr<const Texture>> getTexture(std::string_view name) const;
    std::optional<glm::mat4> getMatrix(std::string_view name) const;

    const RenderState& renderState() const { return state_; }
    void setRenderState(const RenderState& state);
    // Drawn in the transparent pass: its state says so or the shader's active variant blends.
    bool transparent() const;

    // For the renderer: uploads every property to the given variant's program
    // (which must be in use) and binds the textures.
    void apply(size_t variant) const;

private:
    struct Value {
        glm::vec4 vector{0.0f};
        glm::mat4 matrix{1.0f};
        std::shared_ptr<const Texture> texture;
    };
    Material() = default;
    int lookup(std::string_view name, PropertyType type, const char* action) const;

    std::string name_;
    std::shared_ptr<Shader> shader_;
    RenderState state_;
    std::vector<Value> values_;
};

} // namespace engine::render
