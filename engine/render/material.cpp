/*
 * Values are kept in a list parallel to the shader's property declarations, so one index serves
 * both. Setters and getters resolve a name to that index through a shared type-checked lookup and
 * touch only memory. Drawing later walks the same list and sends the values to GL for one shader
 * variant. Changing the render state warms the shader up again.
 */
#include "engine/render/material.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine::render {

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader, std::string name,
                                           const RenderState& state) {
    if (!shader) {
        logLine("material '" + name + "': refused a missing shader");
        return nullptr;
    }
    std::shared_ptr<Material> m(new Material());
    m->name_ = std::move(name);
    m->shader_ = std::move(shader);
    m->state_ = state;
    // Each declaration gets one entry in declaration order, starting from its declared defaults.
    // lookup() and apply() index values_ by shader property, so the two lists must keep the same
    // length and order.
    for (const PropertyDecl& p : m->shader_->properties()) {
        Value v;
        v.vector = p.value;
        v.matrix = p.matrix;
        m->values_.push_back(v);
    }
    m->shader_->warmUp(state);
    return m;
}

std::shared_ptr<Material> Material::clone(std::string name) const {
    // The copy shares the shader and textures but has its own value list, so setting a property on
    // one leaves the other alone. Shader and state are unchanged, so no warm-up is requested here.
    std::shared_ptr<Material> m(new Material(*this));
    m->name_ = std::move(name);
    return m;
}

// Finds the property by name, then compares its declared type with the one the caller wants.
// Either mismatch is logged and gives -1, which callers turn into false or an empty optional;
// `action` only supplies the verb for the message.
int Material::lookup(std::string_view name, PropertyType type, const char* action) const {
    const int index = shader_->findProperty(name);
    if (index < 0) {
        logLine("material '" + name_ + "': cannot " + action + " '" + std::string(name) + "': shader '" +
                shader_->name() + "' has no such property (it has " + shader_->propertyList() + ")");
        return -1;
    }
    const PropertyType actual = shader_->properties()[static_cast<size_t>(index)].type;
    if (actual != type) {
        logLine("material '" + name_ + "': cannot " + action + " '" + std::string(name) + "' as a " +
                propertyTypeName(type) + ": it is a " + propertyTypeName(actual));
        return -1;
    }
    return index;
}

bool Material::setFloat(std::string_view name, float value) {
    const int i = lookup(name, PropertyType::Float, "set");
    if (i < 0) return false;
    // A float shares the vector slot with colours and uses only x; apply() reads it back from
    // there.
    values_[static_cast<size_t>(i)].vector.x = value;
    return true;
}

bool Material::setColor(std::string_view name, const glm::vec4& value) {
    const int i = lookup(name, PropertyType::Color, "set");
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].vector = value;
    return true;
}

bool Material::setTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
    const int i = lookup(name, PropertyType::Texture, "set");
    if (i < 0) return false;
    // Passing null is accepted and unsets the property, after which apply() falls back to the
    // shader's default texture.
    values_[static_cast<size_t>(i)].texture = std::move(texture);
    return true;
}

bool Material::setMatrix(std::string_view name, const glm::mat4& value) {
    const int i = lookup(name, PropertyType::Matrix, "set");
    if (i < 0) return false;
    values_[static_cast<size_t>(i)].matrix = value;
    return true;
}

std::optional<float> Material::getFloat(std::string_view name) const {
    const int i = lookup(name, PropertyType::Float, "get");
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].vector.x;
}

std::optional<glm::vec4> Material::getColor(std::string_view name) const {
    const int i = lookup(name, PropertyType::Color, "get");
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].vector;
}

std::optional<std::shared_ptr<const Texture>> Material::getTexture(std::string_view name) const {
    const int i = lookup(name, PropertyType::Texture, "get");
    // An empty optional means the lookup was refused; a filled one holding null means the property
    // exists but has no texture set.
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].texture;
}

std::optional<glm::mat4> Material::getMatrix(std::string_view name) const {
    const int i = lookup(name, PropertyType::Matrix, "get");
    if (i < 0) return std::nullopt;
    return values_[static_cast<size_t>(i)].matrix;
}

void Material::setRenderState(const RenderState& state) {
    state_ = state;
    shader_->warmUp(state);
}

bool Material::transparent() const {
    // The active variant is asked on each call, so the answer can change without the material
    // being touched.
    return state_.transparent || shader_->variantBlends(shader_->activeVariant());
}

void Material::apply(size_t variant) const {
    const std::vector<PropertyDecl>& props = shader_->properties();
    for (size_t p = 0; p < props.size(); ++p) {
        const GLint loc = shader_->propertyLocation(variant, p);
        // Without a location in this variant there is nothing to upload, and for a texture the
        // bind is skipped too.
        if (loc < 0) continue;
        const Value& v = values_[p];
        switch (props[p].type) {
        case PropertyType::Float: glUniform1f(loc, v.vector.x); break;
        case PropertyType::Color: glUniform4fv(loc, 1, glm::value_ptr(v.vector)); break;
        case PropertyType::Matrix: glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(v.matrix)); break;
        case PropertyType::Texture: {
            const Texture* t = v.texture ? v.texture.get() : shader_->defaultTexture(p).get();
            // Only the texture is bound here and no sampler uniform is written, so the variant's
            // sampler must already refer to this unit.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(shader_->textureUnit(p)));
            glBindTexture(GL_TEXTURE_2D, t ? t->glName() : 0);
            break;
        }
        }
    }
    // Unit 0 is made active again so that later texture binds do not land on whichever unit the
    // loop used last.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace engine::render
