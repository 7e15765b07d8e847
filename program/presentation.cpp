#include "program/presentation.h"

#include <chrono>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/app/main_loop.h"
#include "engine/app/screen.h"
#include "engine/app/world_setup.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_source.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"

namespace {
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Presentation::Presentation(const engine::AppOptions& options) : options_(options) {}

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
    return true;
}

void Presentation::attach(engine::World& world, const engine::EngineServices& services) {
    world_ = &world;
    render_ = services.render;
    if (!window_.isOpen()) return;
    if (services.input) {
        input_ = std::make_unique<engine::SdlInputSource>(*services.input, window_.sdlWindow());
        input_->setListener([this](const SDL_Event& e) { window_.handleEvent(e); });
    }
    if (services.screen) {
        const glm::ivec2 size = window_.drawableSize();
        services.screen->setActualSize(size.x, size.y);
    }
}

void Presentation::logLineRenderer() {
    engine::logLine("window: " + std::to_string(window_.drawableSize().x) + "x" +
                    std::to_string(window_.drawableSize().y) + (window_.isOffscreen() ? " offscreen" : "") + ", " +
                    window_.glRenderer() + ", OpenGL " + window_.glVersion());
}

void Presentation::close() {
    // The world's GL objects have gone already (game::shutDownWorld).
    render_ = nullptr;
    input_.reset();
    world_ = nullptr;
    window_.close();
}

void Presentation::applyResolutionRequest() {
    auto* screen = world_ ? world_->service<engine::Screen>() : nullptr;
    if (!screen || screen->requestCount() == requestsSeen_) return;
    requestsSeen_ = screen->requestCount();
    if (options_.windowed) return; // the player's choice stands over the game's request
    const engine::ScreenRequest& r = screen->request();
    window_.setMode(r.width, r.height, r.fullScreen);
}

bool Presentation::afterFrame() {
    if (!window_.isOpen()) return true;
    applyResolutionRequest();
    const glm::ivec2 size = window_.drawableSize();
    if (auto* screen = world_ ? world_->service<engine::Screen>() : nullptr) screen->setActualSize(size.x, size.y);
    if (!options_.screenshotFile.empty() && !screenshotSaved_ && world_ &&
        engine::lastFrameOfLimits(world_->time(), options_.frames, options_.seconds)) {
        screenshotSaved_ = engine::render::saveScreenshot(options_.screenshotFile, size);
        if (screenshotSaved_) engine::logLine("screenshot: " + options_.screenshotFile);
    }
    window_.swap();
    // A frame that no camera cleared (a scene without one) must not show what
    // earlier frames left in the back buffer: start the next one from black.
    if (!render_ || render_->stats().cameras == 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return !window_.quitRequested();
}

float Presentation::frameDelta() {
    if (options_.headless) return 1.0f / 60.0f;
    const double now = nowSeconds();
    const double dt = lastFrameSeconds_ < 0 ? 1.0 / 60.0 : now - lastFrameSeconds_;
    lastFrameSeconds_ = now;
    return static_cast<float>(dt);
}
