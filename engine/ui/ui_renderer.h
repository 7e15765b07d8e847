#pragma once
// What the UI system needs from a GPU backend to show its frame: the GL one is
// engine/ui/gl/ui_gl_renderer.h (target engine_ui_gl). Without a renderer the
// UI still lays out, takes presses and builds its draw lists (headless runs
// and tests); it just shows nothing.
//
// The UI system calls these with its ImGui context current, on the main
// thread, with the renderer's graphics context current.
#include <glm/vec2.hpp>

struct ImDrawData;

namespace engine {

struct Sprite;

// Where a sprite's picture is: the ImTextureID to draw with, and the texture
// coordinates its own (0, 0) and (1, 1) corners map to, uv = origin + uv * size
// (a picture that shares a texture with others is a part of it).
struct UiTexture {
    void* id = nullptr;
    glm::vec2 uvOrigin{0.0f};
    glm::vec2 uvSize{1.0f};
    glm::vec2 map(glm::vec2 uv) const { return uvOrigin + uv * uvSize; }
    bool operator==(const UiTexture&) const = default;
};

class UiRenderer {
public:
    virtual ~UiRenderer() = default;
    // False when the backend cannot start (then it is not used).
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    // Before each ImGui frame (a backend may upload the font atlas on the first).
    virtual void newFrame() = 0;
    // A sprite's texture, uploading it on first use (or after it changed id).
    // `repeats`: it is drawn with coordinates past its edges (a tiled image).
    virtual UiTexture texture(const Sprite& sprite, bool repeats) = 0;
    virtual void render(ImDrawData* data) = 0;
};

} // namespace engine
