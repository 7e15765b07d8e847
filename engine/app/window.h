#pragma once
// The game's window: one SDL2 window with an OpenGL 3.3 core context whose
// functions are loaded by libepoxy.
//
// Owns: SDL's video subsystem while open, the window and its GL context.
// Without a display (no DISPLAY and no WAYLAND_DISPLAY), or when the options
// ask for it, SDL's "offscreen" video driver is used: it still gives a real GL
// context (Mesa llvmpipe), so frames can be rendered and captured headless.
// Opening fails with one log line and a false result when no GL 3.3 core
// context can be made; nothing is left half-open.
//
// Callers must not: destroy the SDL_Window or the GL context themselves, make
// another GL context current on this thread while drawing for this window,
// call GL after close(), or start SDL's video subsystem before open() (the
// driver is chosen when video starts). Input is not handled here: whoever polls SDL events
// hands each one to handleEvent() so quit and resize are seen; programs with
// no input system call pumpEvents() instead.
#include <cstdint>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Reedwater";
    int width = 1920;         // requested client size in pixels
    int height = 1080;
    bool fullscreen = true;   // full screen at the requested size (ignored offscreen)
    bool offscreen = false;   // force the offscreen driver even when a display exists
    bool vsync = true;
    bool resizable = true;
    // The smallest size the player can drag a resizable window to: below it
    // the 16:9 layouts would shrink their text past reading.
    int minWidth = 800;
    int minHeight = 600;

    // An offscreen window of `size` for the tools, benchmarks and tests that
    // draw without a display: windowed, swaps that never wait for vsync.
    static WindowOptions offscreenOf(glm::ivec2 size, std::string title) {
        WindowOptions o;
        o.title = std::move(title);
        o.width = size.x;
        o.height = size.y;
        o.fullscreen = false;
        o.offscreen = true;
        o.vsync = false;
        return o;
    }
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. False (with one log
    // line) when it is already open or no GL 3.3 core context can be made.
    bool open(const WindowOptions& options);
    // Destroys context and window and releases the video subsystem. Safe to
    // call when not open.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // True when rendering goes through SDL's offscreen driver.
    bool isOffscreen() const { return offscreen_; }
    // Whether a swap interval of 1 was accepted (the offscreen driver may not).
    bool vsyncActive() const { return vsync_; }

    // Changes the size and full-screen state of an open window (the game's
    // resolution request). Full screen is the desktop's borderless full
    // screen at the display's own size (no mode change, so switching is
    // instant and other windows keep their places); the canvases scale to it.
    // Offscreen, only the size changes. False (logged) when SDL refuses; the
    // window then keeps what it had.
    bool setMode(int width, int height, bool fullscreen);

    // Switches between the desktop's full screen and a window (Alt+Enter, F11).
    bool toggleFullscreen();
    bool isFullscreen() const;

    // The picture the desktop shows for the window (title bar, task switcher):
    // width*height RGBA pixels, rows top to bottom. SDL copies them. False when
    // the window is not open or the pixels are missing.
    bool setIcon(const std::uint8_t* rgba, int width, int height);

    // Presents the back buffer. Read pixels for a capture before calling this.
    // The window is opened hidden and shown at its first swap, so no empty
    // window stands on the desktop while the game sets itself up.
    void swap();
    // Makes this window's context current again (after another was used).
    bool makeCurrent();

    // Size of the default framebuffer in pixels (what GL draws into), and the
    // window's size in screen coordinates (differs on high-density screens).
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;

    // GL_RENDERER and GL_VERSION of the context, for the log and bug reports.
    const std::string& glRenderer() const { return glRenderer_; }
    const std::string& glVersion() const { return glVersion_; }

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

    // Quit and resize bookkeeping. handleEvent() looks at one event polled by
    // someone else; pumpEvents() polls and drops every pending event itself.
    void handleEvent(const SDL_Event& event);
    void pumpEvents();
    bool quitRequested() const { return quitRequested_; }
    // Whether the window has the keyboard focus / is minimised (or hidden).
    // An offscreen window counts as focused and shown: nobody can look away.
    bool hasFocus() const { return offscreen_ || focused_; }
    bool minimised() const { return !offscreen_ && minimised_; }
    void requestQuit() { quitRequested_ = true; }
    // Counts size changes of the drawable seen by handleEvent(); compare with
    // an earlier value to notice a resize.
    int resizeCount() const { return resizeCount_; }

private:
    bool fail(const std::string& why);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInitialised_ = false;
    bool driverHintSet_ = false;
    bool offscreen_ = false;
    bool vsync_ = false;
    bool quitRequested_ = false;
    bool shown_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    int resizeCount_ = 0;
    std::string glRenderer_;
    std::string glVersion_;
};

} // namespace engine
