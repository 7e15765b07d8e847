#pragma once
// The screen the game draws to. Game code asks for a resolution; the window
// (when there is one) honours the request unless the player chose a window
// size on the command line. Headless runs keep the request for tests to read.
//
// It also tells whether the player is looking: a window that is minimised or
// has lost the keyboard focus is not in front of them. The window then runs
// slowly and silently (engine/app/frame_throttle.h), and while minimised
// draws nothing: drawing() is false and the render system and the interface
// skip their GL work. Game code that must stop (the hunt's pause on focus
// loss) reads hasFocus() or compares focusChanges() with an earlier value.
// Headless runs and offscreen windows always have the focus and draw.
namespace engine {

struct ScreenRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

class Screen {
public:
    void setResolution(int width, int height, bool fullScreen) {
        request_ = {width, height, fullScreen};
        hasRequest_ = true;
        ++requests_;
    }
    bool hasRequest() const { return hasRequest_; }
    const ScreenRequest& request() const { return request_; }
    int requestCount() const { return requests_; }

    // The size actually in use, kept by the window (or the headless runner).
    int width() const { return width_; }
    int height() const { return height_; }
    void setActualSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    bool hasFocus() const { return focused_; }
    bool minimised() const { return minimised_; }
    int focusChanges() const { return focusChanges_; }
    void setFocus(bool focused, bool minimised) {
        if (focused != focused_) ++focusChanges_;
        focused_ = focused;
        minimised_ = minimised;
    }

    // Whether this frame is drawn (set by the window's owner before the frame).
    bool drawing() const { return drawing_; }
    void setDrawing(bool on) { drawing_ = on; }

private:
    ScreenRequest request_;
    bool drawing_ = true;
    bool focused_ = true;
    bool minimised_ = false;
    int focusChanges_ = 0;
    bool hasRequest_ = false;
    int requests_ = 0;
    int width_ = 1280;
    int height_ = 720;
};

} // namespace engine
