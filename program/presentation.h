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
// Full screen is the desktop's, at the display's own size; the game's own
// resolution request (1920x1080) is honoured as the size it draws at, into
// an offscreen picture (engine/render/screen_target.h) shown scaled to fit
// with its shape kept. Screenshots are of that picture; the mouse and
// fingers arrive in its pixels. In a window the game draws at the window's size.
//
// Open the window before the world is set up (the render system needs its
// GL context), attach() it once the world's services exist and before the
// first scene, and detach() it after game::shutDownWorld, before the world
// goes. The program never closes it: the process takes the window and its
// context when it ends (close(), or the destructor, for anyone who needs
// the window gone before that).
#include <memory>
#include <string>

union SDL_Event;

#include "engine/app/command_line.h"
#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/render/screen_target.h"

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
    // The size the game draws at: the window's, or in full screen the
    // resolution the game asked for, scaled to fit the display when shown.
    glm::ivec2 drawableSize() const { return pictureSize_; }
    // Forgets the world's services and stops feeding it input; the window stays open.
    void detach();
    // detach(), then closes the window and its GL context.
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
    // Before each frame: once the first is done, what only the later ones
    // need (the gamepads, the window's icon).
    void beforeFrame();

private:
    void applyResolutionRequest();
    // Chooses the next frame's picture: the window's own framebuffer, or the
    // screen target at the requested size; the screen and the input follow.
    void preparePicture();
    void logLineRenderer();
    void onKey(const SDL_Event& e);
    void followFocus();
    void saveF12Screenshot(glm::ivec2 size);

    const engine::AppOptions& options_;
    engine::Window window_;
    engine::World* world_ = nullptr;
    std::unique_ptr<engine::SdlInputSource> input_;
    engine::render::ScreenTarget target_; // in use while the picture is not the window's size
    glm::ivec2 pictureSize_{0};
    engine::RenderSystem* render_ = nullptr;
    engine::AudioService* audio_ = nullptr;
    int requestsSeen_ = 0;
    bool f12Pending_ = false;
    bool muted_ = false;  // as last applied (engine/app/frame_throttle.h)
    bool drawing_ = true; // whether the frame just run was drawn
    bool screenshotSaved_ = false;
    bool firstFrameDone_ = false;   // shown, or minimised away
    bool laterFramesReady_ = false; // what only the frames after the first need is done
    double lastFrameSeconds_ = -1;
};
