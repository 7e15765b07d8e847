#include "engine/ui/gl/ui_gl_renderer.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/log/log.h"
#include "engine/render/mip_chain.h"
#include "engine/ui/gl/sprite_atlas.h"
#include "engine/ui/sprite_registry.h"

namespace engine {

namespace {

// ImGui's OpenGL3 backend's shader, texel for texel, with the shared picture
// texture read where u < 0. A triangle lies wholly on one side (pictures and
// glyphs are separate quads, and a quad's helper pixels extrapolate its own
// coordinates), so the branch is uniform within a pixel quad and the implicit
// derivatives mean what they do in the backend's shader.
const char* kVertexShader = R"(#version 330 core
layout (location = 0) in vec2 Position;
layout (location = 1) in vec2 UV;
layout (location = 2) in vec4 Color;
uniform mat4 ProjMtx;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
    Frag_UV = UV;
    Frag_Color = Color;
    gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
}
)";
const char* kFragmentShader = R"(#version 330 core
in vec2 Frag_UV;
in vec4 Frag_Color;
uniform sampler2D Texture;
uniform sampler2D Pictures;
layout (location = 0) out vec4 Out_Color;
void main() {
    if (Frag_UV.x < 0.0)
        Out_Color = Frag_Color * texture(Pictures, Frag_UV + vec2(1.0, 0.0));
    else
        Out_Color = Frag_Color * texture(Texture, Frag_UV.st);
}
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        logLine(std::string("ui: the interface's shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void* toId(GLuint name) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name)); }

// The GL state the interface changes, put back after it drew.
struct SavedState {
    GLint program, texture0, texture1, activeTexture, sampler0, sampler1, arrayBuffer, vertexArray;
    GLint viewport[4], scissorBox[4];
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    GLint polygonMode[2];
    GLboolean blend, cull, depth, stencil, scissor, restart;

    void save() {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture1);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler1);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler0);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        restart = glIsEnabled(GL_PRIMITIVE_RESTART);
    }
    static void enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void restore() const {
        glUseProgram(static_cast<GLuint>(program));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture1));
        glBindSampler(1, static_cast<GLuint>(sampler1));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture0));
        glBindSampler(0, static_cast<GLuint>(sampler0));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        enable(GL_BLEND, blend);
        enable(GL_CULL_FACE, cull);
        enable(GL_DEPTH_TEST, depth);
        enable(GL_STENCIL_TEST, stencil);
        enable(GL_SCISSOR_TEST, scissor);
        enable(GL_PRIMITIVE_RESTART, restart);
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    }
};

class GlUiRenderer : public UiRenderer {
public:
    ~GlUiRenderer() override { release(); }

    bool init() override {
        if (epoxy_gl_version() < 33) {
            logLine("ui: OpenGL 3.3 is needed to draw the user interface");
            return false;
        }
        if (!createProgram()) return false;
        createBuffers();
        createFontTexture();
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = "reedwater_gl";
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset; // glDrawElementsBaseVertex: lists above 64k vertices
        started_ = true;
        return true;
    }

    void shutdown() override {
        if (!started_) return;
        release();
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
        io.Fonts->SetTexID(nullptr);
        started_ = false;
    }

    void newFrame() override {}

    UiTexture texture(const Sprite& sprite, bool repeats) override {
        if (SpriteAtlas::accepts(sprite, repeats)) {
            bool placedNow = false;
            if (const std::optional<SpriteAtlas::Cell> cell = atlas_.place(sprite, placedNow)) {
                if (placedNow) uploadCell(sprite, *cell);
                UiTexture t;
                t.id = toId(fontTexture_);
                t.uvOrigin = SpriteAtlas::uvOrigin(*cell) - glm::vec2(1.0f, 0.0f);
                t.uvSize = SpriteAtlas::uvSize(*cell);
                return t;
            }
        }
        return UiTexture{ownTexture(sprite)};
    }

    void render(ImDrawData* data) override {
        if (!data || !started_) return;
        const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
        const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
        if (fbWidth <= 0 || fbHeight <= 0 || data->CmdListsCount == 0) return;
        SavedState saved;
        saved.save();
        setUpState(*data, fbWidth, fbHeight);

        const ImVec2 clipOff = data->DisplayPos;
        const ImVec2 clipScale = data->FramebufferScale;
        GLuint bound = fontTexture_;
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* list = data->CmdLists[n];
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (cmd.UserCallback) {
                    if (cmd.UserCallback == ImDrawCallback_ResetRenderState) setUpState(*data, fbWidth, fbHeight);
                    else cmd.UserCallback(list, &cmd);
                    continue;
                }
                const ImVec2 lo((cmd.ClipRect.x - clipOff.x) * clipScale.x, (cmd.ClipRect.y - clipOff.y) * clipScale.y);
                const ImVec2 hi((cmd.ClipRect.z - clipOff.x) * clipScale.x, (cmd.ClipRect.w - clipOff.y) * clipScale.y);
                if (hi.x <= lo.x || hi.y <= lo.y || cmd.ElemCount == 0) continue;
                glScissor(static_cast<int>(lo.x), static_cast<int>(fbHeight - hi.y), static_cast<int>(hi.x - lo.x),
                          static_cast<int>(hi.y - lo.y));
                const GLuint texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
                if (texture != bound) {
                    glBindTexture(GL_TEXTURE_2D, texture);
                    bound = texture;
                }
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                         sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                         static_cast<GLint>(cmd.VtxOffset));
            }
        }
        saved.restore();
    }

private:
    bool createProgram() {
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            return false;
        }
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        glDetachShader(program_, vs);
        glDetachShader(program_, fs);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            logLine("ui: the interface's shader does not link");
            glDeleteProgram(program_);
            program_ = 0;
            return false;
        }
        projection_ = glGetUniformLocation(program_, "ProjMtx");
        GLint lastProgram = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "Texture"), 0);
        glUniform1i(glGetUniformLocation(program_, "Pictures"), 1);
        glUseProgram(static_cast<GLuint>(lastProgram));
        return true;
    }

    void createBuffers() {
        GLint lastArray = 0, lastBuffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastBuffer);
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertices_);
        glGenBuffers(1, &indices_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_); // kept by the vertex array
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
        glBindVertexArray(static_cast<GLuint>(lastArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastBuffer));
    }

    // The font atlas as its alpha alone in a GL_R8 texture whose swizzle
    // reads (1, 1, 1, alpha): what ImGui's backend samples from the RGBA copy
    // it would bake (four times the bytes, all but one channel white).
    void createFontTexture() {
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        unsigned char* alpha = nullptr;
        int width = 0, height = 0;
        atlas->GetTexDataAsAlpha8(&alpha, &width, &height);
        GLint lastTexture = 0, lastAlignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
        glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
        atlas->SetTexID(toId(fontTexture_));
    }

    // The shared picture texture, made on the first picture that goes in.
    void uploadCell(const Sprite& sprite, const SpriteAtlas::Cell& cell) {
        GLint lastTexture = 0, lastAlignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (!picturesTexture_) {
            glGenTextures(1, &picturesTexture_);
            glBindTexture(GL_TEXTURE_2D, picturesTexture_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, SpriteAtlas::kLevels - 1);
            // Texels outside the cells are never read (each cell's border holds every tap).
            for (int level = 0; level < SpriteAtlas::kLevels; ++level)
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, SpriteAtlas::kSize >> level, SpriteAtlas::kSize >> level,
                             0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else {
            glBindTexture(GL_TEXTURE_2D, picturesTexture_);
        }
        for (int level = 0; level < SpriteAtlas::kLevels; ++level) {
            const std::vector<std::uint8_t> pixels = SpriteAtlas::cellLevel(sprite, cell, level);
            const int side = SpriteAtlas::kStep >> level;
            glTexSubImage2D(GL_TEXTURE_2D, level, cell.origin.x >> level, cell.origin.y >> level,
                            (cell.size.x >> level) + 2 * side, (cell.size.y >> level) + 2 * side, GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels.data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    }

    void* ownTexture(const Sprite& sprite) {
        auto it = textures_.find(sprite.id);
        if (it != textures_.end()) return toId(it->second);
        GLint lastTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Rows go up top first: texture v = 0 is the picture's top, as ImGui's coordinates expect.
        // Mips made here, not by the driver (whose blitter costs a compile at start-up).
        render::uploadMipChain(sprite.rgba.data(), sprite.width, sprite.height);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
        textures_[sprite.id] = name;
        return toId(name);
    }

    void setUpState(const ImDrawData& data, int fbWidth, int fbHeight) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_SCISSOR_TEST);
        glDisable(GL_PRIMITIVE_RESTART);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, fbWidth, fbHeight);
        const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
        const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
        const float ortho[4][4] = {
            {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
            {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
            {0.0f, 0.0f, -1.0f, 0.0f},
            {(r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f},
        };
        glUseProgram(program_);
        glUniformMatrix4fv(projection_, 1, GL_FALSE, &ortho[0][0]);
        glActiveTexture(GL_TEXTURE1);
        glBindSampler(1, 0);
        glBindTexture(GL_TEXTURE_2D, picturesTexture_);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    }

    void release() {
        for (auto& [id, name] : textures_) glDeleteTextures(1, &name);
        textures_.clear();
        atlas_ = SpriteAtlas();
        const GLuint textures[2] = {fontTexture_, picturesTexture_};
        glDeleteTextures(2, textures);
        fontTexture_ = picturesTexture_ = 0;
        if (program_) glDeleteProgram(program_);
        program_ = 0;
        if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
        const GLuint buffers[2] = {vertices_, indices_};
        glDeleteBuffers(2, buffers);
        vertexArray_ = vertices_ = indices_ = 0;
    }

    std::unordered_map<int, GLuint> textures_;
    SpriteAtlas atlas_;
    GLuint fontTexture_ = 0, picturesTexture_ = 0;
    GLuint program_ = 0, vertexArray_ = 0, vertices_ = 0, indices_ = 0;
    GLint projection_ = -1;
    bool started_ = false;
};

} // namespace

std::unique_ptr<UiRenderer> makeGlUiRenderer() { return std::make_unique<GlUiRenderer>(); }

} // namespace engine
