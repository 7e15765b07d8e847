#pragma once
// What the player sees and touches: the window (or an offscreen one when
// headless), the SDL input source, the user interface's GL drawing, the
// game's resolution request, frame capture and presenting the frame.
//
// The desktop's own keys: Alt+Enter and F11 switch full screen, F12 saves
// the frame into the pictures folder (engine/app/pictures_dir.h). While the
// window is minimised or has lost the focus, frames come slowly (about 4 a
// second minimised, 20 unfocused) and the sound is muted; minimised, nothing
// is drawn or presented (engine/app/frame_throttle.h). The screen service
// tells the game (Screen::hasFocus) so a hunt can pause.
//
// Open the window before the world is set up (the render system needs its
// GL context), attach() it once the world's services exist and before the
// first scene, and close() it after game::shutDownWorld (the GL objects go
// first, then the window).
#include <memory>
#include <string>

union SDL_Event;

#include "engine/app/command_line.h"
#include "engine/app/window.h"
#include "engine/core/world.h"

namespace engine {
class AudioService;
class RenderSystem;
class SdlInputSource;
struct EngineServices;
} // namespace engine

class Presentation {
public:
    explicit Presentation(const engine::AppOptions& options);
    ~Presentation();

    // False when no window or GL context could be made (already logged).
    bool openWindow();
    // Feeds the window's input to the world and gives its screen the window's size.
    void attach(engine::World& world, const engine::EngineServices& services);
    glm::ivec2 drawableSize() const { return window_.drawableSize(); }
    void close();
    bool isOpen() const { return window_.isOpen(); }
    // A real window whose swaps wait for the display; otherwise the loop paces itself.
    bool pacedByDisplay() const { return window_.isOpen() && !window_.isOffscreen() && window_.vsyncActive(); }

    // After each frame: honours a new resolution request, saves the
    // screenshot on the last frame, presents. False when the player closed the window.
    bool afterFrame();
    // True once the screenshot asked for with --screenshot is written.
    bool screenshotSaved() const { return screenshotSaved_; }
    // Real seconds since the previous frame (headless: the fixed step).
    float frameDelta();

private:
    void applyResolutionRequest();
    void logLineRenderer();
    void onKey(const SDL_Event& e);
    void followFocus();
    void saveF12Screenshot(glm::ivec2 size);

    const engine::AppOptions& options_;
    engine::Window window_;
    engine::World* world_ = nullptr;
    std::unique_ptr<engine::SdlInputSource> input_;
    engine::RenderSystem* render_ = nullptr;
    engine::AudioService* audio_ = nullptr;
    int requestsSeen_ = 0;
    bool f12Pending_ = false;
    bool muted_ = false;  // as last applied (engine/app/frame_throttle.h)
    bool drawing_ = true; // whether the frame just run was drawn
    bool screenshotSaved_ = false;
    double lastFrameSeconds_ = -1;
};
