#include "engine/ui/gl/ui_gl_renderer.h"

#include <cstdint>
#include <optional>
#include <vector>
#include <unordered_map>

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/log/log.h"
#include "engine/render/mip_chain.h"
#include "engine/ui/gl/sprite_atlas.h"
#include "engine/ui/sprite_registry.h"

namespace engine {

namespace {

class GlUiRenderer : public UiRenderer {
public:
    ~GlUiRenderer() override { releaseTextures(); }

    bool init() override {
        if (epoxy_gl_version() < 33) {
            logLine("ui: OpenGL 3.3 is needed to draw the user interface");
            return false;
        }
        started_ = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (started_) createDeviceObjects();
        return started_;
    }

    void shutdown() override {
        releaseTextures();
        if (fontTexture_) glDeleteTextures(1, &fontTexture_);
        fontTexture_ = 0;
        if (started_) ImGui_ImplOpenGL3_Shutdown();
        started_ = false;
    }

    void newFrame() override { ImGui_ImplOpenGL3_NewFrame(); }

    UiTexture texture(const Sprite& sprite, bool repeats) override {
        if (SpriteAtlas::accepts(sprite, repeats)) {
            bool placedNow = false;
            if (const std::optional<SpriteAtlas::Cell> cell = atlas_.place(sprite, placedNow)) {
                if (placedNow) uploadCell(sprite, *cell);
                return UiTexture{toId(picturesTexture_), SpriteAtlas::uvOrigin(*cell), SpriteAtlas::uvSize(*cell)};
            }
        }
        return UiTexture{ownTexture(sprite)};
    }

    void render(ImDrawData* data) override {
        if (data) ImGui_ImplOpenGL3_RenderDrawData(data);
    }

private:
    // A new texture, bound, filtered linearly across its mip levels.
    static GLuint makeMipmappedTexture(GLint wrap) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return name;
    }

    // A texture of the picture's own: linear, mipmapped, repeating (tiled images).
    void* ownTexture(const Sprite& sprite) {
        auto it = textures_.find(sprite.id);
        if (it != textures_.end()) return toId(it->second);
        const GLuint name = makeMipmappedTexture(GL_REPEAT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Rows go up top first: texture v = 0 is the picture's top, as ImGui's coordinates expect.
        // Mips made here, not by the driver (whose blitter costs a compile at start-up).
        render::uploadMipChain(sprite.rgba.data(), sprite.width, sprite.height);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_[sprite.id] = name;
        return toId(name);
    }

    // A picture's cell of the shared texture, every level kept; the texture
    // itself is made with the first picture that goes in.
    void uploadCell(const Sprite& sprite, const SpriteAtlas::Cell& cell) {
        GLint lastTexture = 0, lastAlignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (!picturesTexture_) {
            picturesTexture_ = makeMipmappedTexture(GL_CLAMP_TO_EDGE);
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
            const int border = SpriteAtlas::kStep >> level;
            glTexSubImage2D(GL_TEXTURE_2D, level, cell.origin.x >> level, cell.origin.y >> level,
                            (cell.size.x >> level) + 2 * border, (cell.size.y >> level) + 2 * border, GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels.data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    }

    // The backend's shader and buffers, and the font atlas as one channel.
    // The backend would bake the atlas out to RGBA (four times the bytes, all
    // but one channel white) and upload that; it is given a one-pixel stand-in
    // atlas to do so with, and the real atlas goes up as its alpha alone in a
    // GL_R8 texture whose swizzle reads (1, 1, 1, alpha): exactly what the
    // backend's shader sampled from the RGBA copy.
    void createDeviceObjects() {
        ImGuiIO& io = ImGui::GetIO();
        ImFontAtlas* atlas = io.Fonts;
        {
            ImFontAtlas standIn;
            standIn.TexWidth = standIn.TexHeight = 1;
            standIn.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
            *standIn.TexPixelsRGBA32 = 0xFFFFFFFFu;
            io.Fonts = &standIn;
            ImGui_ImplOpenGL3_CreateDeviceObjects();
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            io.Fonts = atlas;
        }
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

    static void* toId(GLuint name) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name)); }
    void releaseTextures() {
        for (auto& [id, name] : textures_) glDeleteTextures(1, &name);
        textures_.clear();
        if (picturesTexture_) glDeleteTextures(1, &picturesTexture_);
        picturesTexture_ = 0;
        atlas_ = SpriteAtlas();
    }
    std::unordered_map<int, GLuint> textures_; // pictures with a texture of their own, by sprite id
    SpriteAtlas atlas_;
    GLuint picturesTexture_ = 0; // the shared one
    GLuint fontTexture_ = 0;
    bool started_ = false;
};

} // namespace

std::unique_ptr<UiRenderer> makeGlUiRenderer() { return std::make_unique<GlUiRenderer>(); }

} // namespace engine
