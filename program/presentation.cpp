#include "program/presentation.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/app/frame_throttle.h"
#include "engine/app/main_loop.h"
#include "engine/app/pictures_dir.h"
#include "engine/app/screen.h"
#include "engine/audio/audio_service.h"
#include "engine/app/world_setup.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_source.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"
#include "game/icon/app_icon.h"

namespace {
// Desktops scale the window's icon down for title bars and up for task switchers.
constexpr int kWindowIconSize = 64;

double nowSeconds() {
    using namespace std::chrono;
    // The steady clock never runs backwards, so setting the system time cannot produce a negative
    // frame step.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Only a reference is kept, so the options must outlive this object.
Presentation::Presentation(const engine::AppOptions& options) : options_(options) {}

// Covers the paths that leave without an explicit close(); after one, the same steps simply run a
// second time.
Presentation::~Presentation() { close(); }

bool Presentation::openWindow() {
    engine::WindowOptions w;
    w.offscreen = options_.headless;
    // Until the game asks for its resolution, a window of the player's size (or 1280x720).
    w.width = options_.width > 0 ? options_.width : 1280;
    w.height = options_.height > 0 ? options_.height : 720;
    w.fullscreen = false;
    if (!window_.open(w)) return false;
    logLineRenderer();
    pictureSize_ = window_.drawableSize();
    return true;
}

void Presentation::attach(engine::World& world, const engine::EngineServices& services) {
    world_ = &world;
    render_ = services.render;
    audio_ = services.audio;
    if (!window_.isOpen()) return;
    if (services.input) {
        input_ = std::make_unique<engine::SdlInputSource>(*services.input, window_.sdlWindow());
        input_->setListener([this](const SDL_Event& e) {
            window_.handleEvent(e);
            onKey(e);
        });
    }
    preparePicture();
    // The first frame starts from black like every frame no camera clears
    // (afterFrame): the splash draws no camera, and the strip its canvas
    // leaves bare showed whatever the new back buffer held. Cleared, the
    // software rasteriser's workers also write that memory before the UI's
    // blending reads it: read first, each page was faulted in twice over,
    // by all workers at once, which made the first frame's finish about
    // four times as long.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Presentation::preparePicture() {
    auto* screen = world_ ? world_->service<engine::Screen>() : nullptr;
    const glm::ivec2 window = window_.drawableSize();
    glm::ivec2 picture = window;
    if (window_.isFullscreen() && screen && screen->hasRequest() && screen->request().width > 0 &&
        screen->request().height > 0)
        picture = {screen->request().width, screen->request().height};
    // A request for 1920x1080 on a 2560x1440 full screen draws into target_. When the sizes match,
    // or the target cannot be made, drawing goes straight to the window's framebuffer 0 at the
    // window's size.
    if (picture != window && target_.ensure(picture)) {
        engine::render::setScreenFramebuffer(target_.framebuffer());
    } else {
        picture = window;
        target_.release();
        engine::render::setScreenFramebuffer(0);
    }
    if (picture != pictureSize_)
        engine::logLine("window: drawing at " + std::to_string(picture.x) + "x" + std::to_string(picture.y) +
                        (picture != window ? ", shown scaled to fit " + std::to_string(window.x) + "x" +
                                                 std::to_string(window.y)
                                           : std::string()));
    pictureSize_ = picture;
    glBindFramebuffer(GL_FRAMEBUFFER, engine::render::screenFramebuffer());
    if (screen) screen->setActualSize(picture.x, picture.y);
    if (input_) {
        // Positions in the window's pixels to the picture's (top-left origin).
        const engine::render::FitRect fit = engine::render::fitInside(picture, window);
        // The fit's offset counts from the bottom, while input counts from the top. For a
        // 1920x1080 picture in a 2560x1600 window, a centred fit is 2560x1440 with offset 80: the
        // top edge is 1600 - 80 - 1440 = 80, and the scale 1920 / 2560 = 0.75 turns window pixels
        // into picture pixels.
        if (target_.valid() && fit.size.x > 0 && fit.size.y > 0)
            input_->setPicture(glm::vec2(fit.offset.x, window.y - fit.offset.y - fit.size.y),
                               glm::vec2(picture) / glm::vec2(fit.size));
        else
            input_->setPicture(glm::vec2(0.0f), glm::vec2(1.0f));
    }
}

void Presentation::logLineRenderer() {
    engine::logLine("window: " + std::to_string(window_.drawableSize().x) + "x" +
                    std::to_string(window_.drawableSize().y) + (window_.isOffscreen() ? " offscreen" : "") + ", " +
                    window_.glRenderer() + ", OpenGL " + window_.glVersion());
}

void Presentation::onKey(const SDL_Event& e) {
    // Key repeats are dropped, or holding F11 would flip full screen back and forth.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    const SDL_Scancode k = e.key.keysym.scancode;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (k == SDL_SCANCODE_F11 || (alt && (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER))) {
        if (window_.toggleFullscreen())
            engine::logLine(std::string("window: ") + (window_.isFullscreen() ? "full screen" : "windowed"));
    } else if (k == SDL_SCANCODE_F12) {
        f12Pending_ = true; // read back at the end of this frame, before the swap
    }
}

void Presentation::saveF12Screenshot(glm::ivec2 size) {
    f12Pending_ = false;
    const std::string dir = engine::picturesDir();
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so the comma expression
    // discards its result and tests the error code instead.
    if (dir.empty() || (std::filesystem::create_directories(dir, ec), ec)) {
        engine::logLine("screenshot: no pictures folder to save into" + (dir.empty() ? std::string() : " (" + dir + ")"));
        return;
    }
    const std::string path = engine::screenshotPath(dir, static_cast<long long>(std::time(nullptr)));
    if (engine::render::saveScreenshot(path, size)) engine::logLine("screenshot: " + path);
}

void Presentation::followFocus() {
    auto* screen = world_ ? world_->service<engine::Screen>() : nullptr;
    const engine::FramePlan plan = engine::planFrame(window_.hasFocus(), window_.minimised());
    if (screen) {
        screen->setFocus(window_.hasFocus(), window_.minimised());
        screen->setDrawing(plan.draw); // for the next frame
    }
    // Compared with the state last applied, so the volume and the log line change once per switch
    // and not on every frame.
    if (plan.muted != muted_) {
        muted_ = plan.muted;
        // Music and effects fall silent while the player is elsewhere.
        if (audio_) audio_->system().listener().setVolume(plan.muted ? 0.0f : 1.0f);
        engine::logLine(plan.muted ? "window: in the background, the sound is muted"
                                   : "window: in front again, the sound is on");
    }
    // Changed only after the frame has been dealt with, so afterFrame() still sees whether the
    // frame just run was drawn.
    if (plan.draw != drawing_) {
        drawing_ = plan.draw;
        engine::logLine(plan.draw ? "window: shown again, frames are drawn" : "window: minimised, no frame is drawn");
    }
    // Nobody is looking: a few frames a second keep the game and its ads
    // ticking without keeping the processor busy.
    if (plan.sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(plan.sleepMs));
}

void Presentation::detach() {
    render_ = nullptr;
    audio_ = nullptr;
    input_.reset();
    world_ = nullptr;
}

void Presentation::close() {
    // The world's GL objects have gone already (game::shutDownWorld).
    if (window_.isOpen()) {
        target_.release();
        engine::render::setScreenFramebuffer(0);
    }
    detach();
    window_.close();
}

void Presentation::applyResolutionRequest() {
    auto* screen = world_ ? world_->service<engine::Screen>() : nullptr;
    // Requests are told apart by count, not by size, so asking again for the same resolution is
    // still applied.
    if (!screen || screen->requestCount() == requestsSeen_) return;
    // Marked as seen even when --windowed turns it down, so a refused request is not taken up
    // again on each frame.
    requestsSeen_ = screen->requestCount();
    if (options_.windowed) return; // the player's choice stands over the game's request
    const engine::ScreenRequest& r = screen->request();
    window_.setMode(r.width, r.height, r.fullScreen);
}

bool Presentation::afterFrame() {
    if (!window_.isOpen()) return true;
    applyResolutionRequest();
    if (!drawing_) { // minimised: nothing was drawn, so nothing is shown or saved
        firstFrameDone_ = true;
        followFocus();
        preparePicture();
        return !window_.quitRequested();
    }
    const glm::ivec2 size = pictureSize_; // what this frame was drawn at
    if (!options_.screenshotFile.empty() && !screenshotSaved_ && world_ &&
        engine::lastFrameOfLimits(world_->time(), options_.frames, options_.seconds)) {
        screenshotSaved_ = engine::render::saveScreenshot(options_.screenshotFile, size);
        if (screenshotSaved_) engine::logLine("screenshot: " + options_.screenshotFile);
    }
    if (f12Pending_) saveF12Screenshot(size);
    if (target_.valid()) target_.present(window_.drawableSize());
    window_.swap();
    firstFrameDone_ = true;
    followFocus();
    preparePicture();
    // A frame that no camera cleared (a scene without one) must not show what
    // earlier frames left in the back buffer: start the next one from black.
    if (!render_ || render_->stats().cameras == 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return !window_.quitRequested();
}

void Presentation::beforeFrame() {
    if (!firstFrameDone_ || laterFramesReady_) return;
    laterFramesReady_ = true;
    // What the first frame does not show waits for the second: the
    // gamepads (those plugged in arrive at its poll), and the window's icon,
    // which the desktop takes whenever it is set (an offscreen window has
    // nowhere to show one). Each held the first frame back by about a
    // millisecond; a run of one frame needs neither.
    if (input_) input_->openGamepads();
    if (window_.isOffscreen()) return;
    const std::vector<std::uint8_t> icon = game::drawAppIcon(kWindowIconSize);
    window_.setIcon(icon.data(), kWindowIconSize, kWindowIconSize);
}

float Presentation::frameDelta() {
    if (options_.headless) return 1.0f / 60.0f;
    const double now = nowSeconds();
    // The -1 start value marks the first frame, which gets 1/60 s because nothing precedes it.
    // Later frames get the real gap: 10.00 then 10.02 gives 0.02.
    const double dt = lastFrameSeconds_ < 0 ? 1.0 / 60.0 : now - lastFrameSeconds_;
    lastFrameSeconds_ = now;
    return static_cast<float>(dt);
}
