#pragma once
// What the player sees and touches: the window (or an offscreen one when
// headless), the SDL input source, the user interface's GL drawing, the
// game's resolution request, frame capture and presenting the frame.
//
// Open it after the world's services exist and before the first scene;
// close() it before the world goes (GL objects first, then the window).
#include <memory>
#include <string>

#include "engine/app/command_line.h"
#include "engine/app/window.h"
#include "engine/core/world.h"

namespace engine {
class RenderSystem;
class SdlInputSource;
class UiSystem;
} // namespace engine

class Presentation {
public:
    Presentation(engine::World& world, const engine::AppOptions& options);
    ~Presentation();

    // False when no window or GL context could be made (already logged).
    bool open(engine::UiSystem& ui, const std::string& contentDir);
    void close();
    bool isOpen() const { return window_.isOpen(); }
    // A real window whose swaps wait for the display; otherwise the loop paces itself.
    bool pacedByDisplay() const { return window_.isOpen() && !window_.isOffscreen() && window_.vsyncActive(); }

    // After each frame: honours a new resolution request, saves the
    // screenshot on the last frame, presents. False when the player closed the window.
    bool afterFrame();
    // Real seconds since the previous frame (headless: the fixed step).
    float frameDelta();

private:
    void applyResolutionRequest();
    void logLineRenderer();

    engine::World& world_;
    const engine::AppOptions& options_;
    engine::Window window_;
    std::unique_ptr<engine::SdlInputSource> input_;
    engine::UiSystem* ui_ = nullptr;
    engine::RenderSystem* render_ = nullptr;
    int requestsSeen_ = 0;
    double lastFrameSeconds_ = -1;
};
