#pragma once
// What the UI system needs from a GPU backend to show its frame: the GL one is
// engine/ui/gl/ui_gl_renderer.h (target engine_ui_gl). Without a renderer the
// UI still lays out, takes presses and builds its draw lists (headless runs
// and tests); it just shows nothing.
//
// The UI system calls these with its ImGui context current, on the main
// thread, with the renderer's graphics context current.
struct ImDrawData;

namespace engine {

struct Sprite;

class UiRenderer {
public:
    virtual ~UiRenderer() = default;
    // False when the backend cannot start (then it is not used).
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    // Before each ImGui frame (a backend may upload the font atlas on the first).
    virtual void newFrame() = 0;
    // The ImTextureID of a sprite, uploading it on first use (or after it changed id).
    virtual void* texture(const Sprite& sprite) = 0;
    virtual void render(ImDrawData* data) = 0;
};

} // namespace engine
