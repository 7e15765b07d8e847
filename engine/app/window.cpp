#include "engine/app/window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

// Decides the video driver before SDL's video subsystem starts. An explicit
// SDL_VIDEODRIVER from the environment wins unless offscreen is forced.
// Returns true when the hint was set here (so close() can undo it).
bool chooseDriver(bool forceOffscreen) {
    const bool noDisplay = !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY");
    if (forceOffscreen || (noDisplay && !envSet("SDL_VIDEODRIVER"))) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        return true;
    }
    return false;
}

const char* glString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "?";
}

} // namespace

Window::~Window() { close(); }

bool Window::fail(const std::string& why) {
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
    logLine("window: " + why + " (video driver '" + driver + "')");
    close();
    return false;
}

bool Window::open(const WindowOptions& options) {
    if (window_) {
        logLine("window: already open; close it before opening again");
        return false;
    }
    if (options.width <= 0 || options.height <= 0) {
        logLine("window: refused size " + std::to_string(options.width) + "x" +
                std::to_string(options.height) + " (both must be positive)");
        return false;
    }
    quitRequested_ = false;
    resizeCount_ = 0;
    driverHintSet_ = chooseDriver(options.offscreen);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    videoInitialised_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string(driver) == "offscreen";

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Anti-aliasing is done by the renderer in its own multisampled target so
    // the quality level can change it without recreating the window.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    shown_ = false;
    focused_ = true;
    minimised_ = false;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const bool fullscreen = options.fullscreen && !offscreen_;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
    if (options.resizable && options.minWidth > 0 && options.minHeight > 0)
        SDL_SetWindowMinimumSize(window_, std::min(options.minWidth, options.width), std::min(options.minHeight, options.height));

    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
        return fail(std::string("cannot make the OpenGL context current: ") + SDL_GetError());
    if (epoxy_gl_version() < 33)
        return fail("OpenGL 3.3 core is needed, the context offers " +
                    std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10));

    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.vsync && !vsync_)
        logLine(std::string("window: vsync is not available here (") + SDL_GetError() +
                "); frames are not paced by the display");
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    glRenderer_ = glString(GL_RENDERER);
    glVersion_ = glString(GL_VERSION);
    return true;
}

void Window::close() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
    }
    if (driverHintSet_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    driverHintSet_ = false;
    offscreen_ = false;
    vsync_ = false;
    glRenderer_.clear();
    glVersion_.clear();
}

void Window::swap() {
    if (!window_) return;
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
    }
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's swap shows nothing and hands the GL no end of
    // frame, so the software rasteriser went on binning frame after frame it
    // had not drawn yet (about 30 MB more heap a round of the menu, given
    // back only now and then). A flush alone lets the frames queue up faster
    // than they are drawn; finishing each one keeps a headless run's memory
    // where a window's is.
    if (offscreen_) glFinish();
}

bool Window::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::toggleFullscreen() {
    if (!window_ || offscreen_) return false;
    const bool full = !isFullscreen();
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logLine(std::string("window: cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool Window::makeCurrent() {
    return window_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size(0);
    if (window_) SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::windowSize() const {
    glm::ivec2 size(0);
    if (window_) SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

void Window::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quitRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && window_ &&
               event.window.windowID == SDL_GetWindowID(window_)) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: ++resizeCount_; break;
        case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = shown_; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: minimised_ = false; break;
        default: break;
        }
    }
}

void Window::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

} // namespace engine

namespace engine {

bool Window::setIcon(const std::uint8_t* rgba, int width, int height) {
    if (!window_ || !rgba || width <= 0 || height <= 0) return false;
    // SDL only reads the pixels while making its own copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool Window::setMode(int width, int height, bool fullscreen) {
    if (!window_ || width <= 0 || height <= 0) return false;
    // An offscreen window keeps the size it was opened at: SDL's offscreen
    // driver resizes the window but not the GL surface behind it, so a frame
    // laid out for the new size was drawn into one corner of the old one.
    if (offscreen_) return true;
    const bool full = fullscreen && !offscreen_;
    if (!full && SDL_SetWindowFullscreen(window_, 0) != 0) {
        logLine(std::string("window: cannot leave full screen: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(window_, width, height);
    // Re-centre: a window that grew must not hang off the screen (without a
    // window manager nothing else moves it).
    const int displayIndex = SDL_GetWindowDisplayIndex(window_) < 0 ? 0 : SDL_GetWindowDisplayIndex(window_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex), SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
    if (full) {
        // The desktop's own size: the requested size is kept for when the
        // player leaves full screen, and the canvases fit whatever the display is.
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            logLine(std::string("window: full screen refused: ") + SDL_GetError());
            return false;
        }
    }
    return true;
}

} // namespace engine
