/*
 * Builds the GL programs of a shader one variant at a time, checks them against the declared
 * material properties, and picks which variant to draw. The sorted source waits in pending_ and
 * each build step takes the entry at index variants_.size(), so finished variants keep the sorted
 * order. The last step makes the default textures and drops pending_, which is what marks the
 * shader complete. textureUnits_, defaults_ and each variant's locations run parallel to
 * properties_, so one property index serves them all. Warming draws a triangle offscreen with a
 * built variant and remembers the state it was done for.
 */
#include "engine/render/shader.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/render/shader_prelude.h"
#include "engine/render/texture.h"

namespace engine::render {

namespace {

// Joins the first lines of a GL log with " | " so that an error fits on one log line. A blank line
// adds nothing but still uses up one of the count: "a", blank, "b" with count 2 gives just "a".
std::string firstLines(const std::string& log, int count) {
    std::string out;
    size_t start = 0;
    for (int i = 0; i < count && start < log.size(); ++i) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        if (end > start) out += (out.empty() ? "" : " | ") + log.substr(start, end - start);
        start = end + 1;
    }
    return out.empty() ? "no log" : out;
}

// Returns a shader object the caller must delete, or 0 with error filled in and the object already
// deleted.
GLuint compile(GLenum stage, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " stage does not compile: " + firstLines(log, 2);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const std::string& defines, const ShaderSource& source, std::string& error) {
    // GLSL wants #version before anything else, so the variant's defines come second; placed ahead
    // of the prelude, they can switch parts of it as well as of the body.
    const std::string head = "#version 330 core\n" + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + detail::vertexPrelude() + source.vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + detail::fragmentPrelude() + source.fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it: GL frees it together with the program. From here
    // on the program is the one object left to clean up, whether linking worked or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = "does not link: " + firstLines(log, 2);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The type GL reports for a uniform of this property type, compared with the real one in
// buildNextVariant().
GLenum glType(PropertyType t) {
    switch (t) {
    case PropertyType::Float: return GL_FLOAT;
    case PropertyType::Color: return GL_FLOAT_VEC4;
    case PropertyType::Texture: return GL_SAMPLER_2D;
    case PropertyType::Matrix: return GL_FLOAT_MAT4;
    }
    return GL_NONE;
}

} // namespace

const char* propertyTypeName(PropertyType type) {
    switch (type) {
    case PropertyType::Float: return "float";
    case PropertyType::Color: return "colour";
    case PropertyType::Texture: return "texture";
    case PropertyType::Matrix: return "matrix";
    }
    return "?";
}

// On failure the half-built shader goes out of scope here, and its destructor deletes the programs
// linked so far.
std::shared_ptr<Shader> Shader::create(const ShaderSource& source) {
    std::shared_ptr<Shader> shader = begin(source);
    while (!shader->complete())
        if (!shader->buildNextVariant()) return nullptr;
    return shader;
}

std::shared_ptr<Shader> Shader::begin(const ShaderSource& source) {
    std::shared_ptr<Shader> shader(new Shader());
    shader->name_ = source.name;
    shader->properties_ = source.properties;
    // Texture properties get consecutive units after the shadow map's; others get -1 to keep the
    // indices aligned. With the shadow map on unit 0, the types Float, Texture, Texture give -1,
    // 1, 2.
    int nextUnit = detail::kShadowMapUnit + 1;
    for (const PropertyDecl& p : source.properties)
        shader->textureUnits_.push_back(p.type == PropertyType::Texture ? nextUnit++ : -1);
    shader->pending_ = std::make_unique<ShaderSource>(source);
    std::vector<ShaderVariant>& variants = shader->pending_->variants;
    // There must be at least one variant, because activeVariant() reads variants_.front().
    if (variants.empty()) variants.push_back(ShaderVariant{});
    // By lod, then quality: the last one that qualifies is the one drawn.
    std::sort(variants.begin(), variants.end(), [](const ShaderVariant& a, const ShaderVariant& b) {
        return a.lod != b.lod ? a.lod < b.lod : a.quality < b.quality;
    });
    return shader;
}

// Calling this on a complete shader does nothing and returns true. After a false return the shader
// cannot be continued: a variant that failed the type check is already in variants_, without its
// locations.
bool Shader::buildNextVariant() {
    if (!pending_) return true;
    const ShaderVariant& sv = pending_->variants[variants_.size()];
    const std::string label = "shader '" + pending_->name + "' (lod " + std::to_string(sv.lod) +
                              (sv.quality > 0 ? ", quality " + std::to_string(sv.quality) + " up" : "") + ")";
    std::string error;
    Variant v;
    v.lod = sv.lod;
    v.blend = sv.blend;
    v.quality = sv.quality;
    v.program = link(sv.defines, *pending_, error);
    if (!v.program) {
        logLine(label + ": " + error);
        return false;
    }
    variants_.push_back(v); // owned from here on, so a later failure still frees it
    Variant& added = variants_.back();
    // GLSL 3.30 cannot state a block's binding point in the source, so it is set here for each
    // program. A variant that uses nothing from the block may not have it at all.
    const GLuint block = glGetUniformBlockIndex(added.program, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(added.program, block, detail::kFrameBlockBinding);

    // Declared properties must match the GLSL types; a property a variant
    // does not use simply has no location there.
    GLint count = 0;
    glGetProgramiv(added.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = GL_NONE;
        glGetActiveUniform(added.program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        const GLuint index = static_cast<GLuint>(i);
        GLint blockIndex = -1;
        glGetActiveUniformsiv(added.program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
        const std::string uniform(name);
        // Members of a uniform block (block index other than -1) are fed from a buffer, and "u_"
        // names are the renderer's; neither is checked against the properties.
        if (blockIndex != -1 || uniform.rfind("u_", 0) == 0) continue;
        const int p = findProperty(uniform);
        // An undeclared uniform is only logged and the build goes on, while a declared one of the
        // wrong type fails the variant.
        if (p < 0) {
            logLine(label + ": uniform '" + uniform + "' is not a declared property; it keeps GL's default");
        } else if (glType(properties_[static_cast<size_t>(p)].type) != type) {
            logLine(label + ": property '" + uniform + "' is declared as " +
                    propertyTypeName(properties_[static_cast<size_t>(p)].type) +
                    " but the GLSL uniform has another type");
            return false;
        }
    }
    // glUniform1i writes to the program in use, hence the bind. Sampler units are stored in the
    // program, so setting them once here is enough.
    glUseProgram(added.program);
    const GLint shadow = glGetUniformLocation(added.program, "u_shadowMap");
    if (shadow >= 0) glUniform1i(shadow, detail::kShadowMapUnit);
    for (size_t p = 0; p < properties_.size(); ++p) {
        const GLint loc = glGetUniformLocation(added.program, properties_[p].name.c_str());
        // Pushed even when it is -1, so that locations can be indexed by property.
        added.locations.push_back(loc);
        if (loc >= 0 && properties_[p].type == PropertyType::Texture)
            glUniform1i(loc, textureUnits_[p]);
    }
    glUseProgram(0);
    if (variants_.size() < pending_->variants.size()) return true;
    // The last one: the default textures, and the source is not needed any more.
    for (const PropertyDecl& p : properties_) {
        std::shared_ptr<Texture> fallback;
        if (p.type == PropertyType::Texture)
            fallback = p.texture ? p.texture
                                 : Texture::create(Image::filled(1, 1, toBytes(p.value)), name_ + " " + p.name,
                                                   TextureFilter::Nearest);
        // Null is pushed for properties that are not textures, again to keep the index aligned.
        defaults_.push_back(std::move(fallback));
    }
    pending_.reset();
    return true;
}

Shader::~Shader() {
    for (const Variant& v : variants_)
        if (v.program) glDeleteProgram(v.program);
}

int Shader::findProperty(std::string_view name) const {
    for (size_t i = 0; i < properties_.size(); ++i)
        if (properties_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Shader::propertyList() const {
    std::string out;
    for (const PropertyDecl& p : properties_) out += (out.empty() ? "" : ", ") + p.name;
    return out.empty() ? "none" : out;
}

// Variants are sorted by lod, then quality, so the last match wins. With (lod 100, quality 0),
// (200, 0) and (200, 3), a maximum lod of 200 picks index 1 at quality 2 and index 2 at quality 3;
// a maximum of 50 is lifted to 100 and picks index 0. Index 0 is also the answer when no variant's
// quality is low enough.
size_t Shader::activeVariant() const {
    // When no lod is low enough the lowest one is drawn, still for the quality.
    const int lod = std::max(maximumLod_, variants_.front().lod);
    size_t best = 0;
    for (size_t i = 0; i < variants_.size(); ++i)
        if (variants_[i].lod <= lod && variants_[i].quality <= quality_) best = i;
    return best;
}

void Shader::warmUp(const RenderState& state) const {
    for (size_t v = 0; v < variants_.size(); ++v) warmUp(state, v);
}

void Shader::warmUp(const RenderState& state, size_t variant) const {
    // State key in the upper 32 bits, variant in the lower: state key 5 with variant 2 gives 5 *
    // 2^32 + 2. The variant's own blend flag need not be in the key, since it is fixed for that
    // variant.
    const std::uint64_t key = std::uint64_t{detail::renderStateKey(state, state.transparent)} << 32 | variant;
    if (variant >= variants_.size() || std::find(warmedKeys_.begin(), warmedKeys_.end(), key) != warmedKeys_.end())
        return;
    warmedKeys_.push_back(key);

    // A tiny target and one triangle: enough for the driver to build the
    // program's code for this state.
    GLint previousFbo = 0;
    // The draw framebuffer and viewport are saved because a warm-up may happen in the middle of
    // other rendering; both are put back at the end.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFbo);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLuint colour = 0, depth = 0, fbo = 0, vao = 0, vbo = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, 4, 4);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // The long edge, x + y = 2, passes through (1, 1), so positions used unchanged as clip
    // coordinates cover the whole target with one triangle.
    const float triangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Attributes 1 and 3 have no array enabled in this vertex array object, so every vertex reads
    // these constant values.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    const Variant& v = variants_[variant];
    // Blending is on if either the state or the variant asks for it.
    detail::applyRenderState(state, state.transparent || v.blend, false);
    glUseProgram(v.program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Reading one pixel makes the driver finish the draws (and the compiles) here.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);

    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    // The earlier framebuffer is bound again before the temporary one is deleted; deleting a bound
    // framebuffer would leave the window's own bound instead.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &colour);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Set to fixed values, not to saved ones. Depth writes must be on again for later depth clears
    // to work, as glClear obeys the depth mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace engine::render
