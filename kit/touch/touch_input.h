#pragma once
// TouchInput: the input kit. Every named button and axis the first-person
// kit reads comes from here, from whichever device produced it: the keys,
// mouse buttons and gamepad of the engine's input map (bound to desktop
// defaults at install, kit/touch/named_inputs.h), the mouse's motion and
// wheel, and the on-screen controls (kit/touch/touch_controls.h).
//
//   kit::touch::TouchInput& touch = kit::touch::TouchInput::install(world);  // after Input and the UI
//   if (touch.getButtonDown("Fire")) ...;  float look = touch.getAxisRaw("Mouse X");
//
// Reads, per frame (the same answer all frame long):
//   getButton(name)      held now
//   getButtonDown(name)  became held this frame, or a bound key tapped within the frame
//   getButtonUp(name)    stopped being held this frame
//   getAxisRaw(name)     -1..1 as the devices give it ("Mouse X"/"Mouse Y": pointer
//                        motion while the look is captured, times mouseSensitivity)
//   getAxis(name)        eased towards the raw value at axisSensitivity per second,
//                        jumping to 0 when the raw value reverses (scaled time, so a
//                        paused game's smoothed axes hold)
// A name nobody bound reads as released and 0.
//
// The look: setLookCaptured(true) while the player plays, false while a panel
// or the pause menu is up; it captures the mouse (where the platform allows)
// and decides whether mouse motion is look or pointer. While captured, the
// mouse does not press on-screen controls; fingers always do.
//
// Owns: the previous frame's button states and the smoothed axes; the
// on-screen controls' reports. It does not own the controls: they join and
// leave as they are enabled and disabled (one that goes away stops reporting).
// Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace kit::touch {

class OnScreenControl;

struct Pointer {
    int id = 0;
    glm::vec2 position{0.0f}; // drawable pixels
    glm::vec2 delta{0.0f};    // motion this frame
    bool began = false;       // went down this frame
};
inline constexpr int kMousePointer = -1;

class TouchInput {
public:
    // Installs Input first when needed, binds the desktop defaults, adds the
    // per-frame system (Input phase, after what is already there: the UI).
    static TouchInput& install(engine::World& world);

    TouchInput(engine::World& world, engine::Input& input);

    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;

    void setLookCaptured(bool on);
    bool lookCaptured() const { return look_; }
    // Whether drawing the on-screen controls helps the player: a finger has
    // touched the screen in this run, or the mouse is a pointer (look not
    // captured) and so can press them.
    bool onScreenControlsUseful() const { return fingerSeen_ || !look_; }

    float mouseSensitivity = 0.1f; // look units per pixel of motion
    float axisSensitivity = 3.0f;  // smoothed axes move this much per second towards the raw value
    float wheelScale = 0.1f;       // "Mouse Scroll Wheel" per wheel notch

    // ---- for the on-screen controls ----
    // Controls join while enabled; at the start of each frame (before anything
    // reads a name) each one samples the frame's pointers and reports values.
    void addControl(OnScreenControl& control);
    void removeControl(OnScreenControl& control);
    // A control's value for a name this frame (buttons: 1 held, 0 not; axes -1..1).
    // The largest magnitude of all reports wins, as with bound devices.
    void report(std::string_view name, float value);
    // The pointers that may press controls this frame: fingers, and the mouse
    // (id kMousePointer) while its left button is down and the look is not captured.
    const std::vector<Pointer>& pointers() const { return pointers_; }

    // The per-frame step (run by the system install() adds).
    void beginFrame();

private:
    struct Named {
        bool held = false;
        bool wasHeld = false;
        float smoothed = 0;
        bool tapped = false; // a bound key went down and up within the frame
        bool touched = false; // asked for or reported: keep it up to date
    };
    float rawNow(std::string_view name) const;
    Named& entry(std::string_view name) const;
    float reported(std::string_view name) const;
    void gatherPointers();

    engine::World& world_;
    engine::Input& input_;
    mutable std::map<std::string, Named, std::less<>> names_;
    std::map<std::string, float, std::less<>> reports_; // this frame's on-screen values
    std::vector<OnScreenControl*> controls_;
    std::vector<Pointer> pointers_;
    bool look_ = false;
    bool fingerSeen_ = false;
};

} // namespace kit::touch
