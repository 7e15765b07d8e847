#pragma once
// InputControl: the player's input for one frame, as the rest of the
// first-person kit reads it. Every value comes from a named input (the names
// of kit/touch/named_inputs.h) through a NamedInputReader, by default the
// world's input kit (kit/touch/touch_input.h), so the keyboard, the mouse, a
// gamepad and the on-screen controls all drive the player the same way.
//
// Readers call refresh() before reading (the walker, the weapons and the
// camera all do): the first call in a frame samples, later ones in the same
// frame do nothing, so the order of components within a frame does not
// matter. Values hold while paused (the devices are still read), but the
// kit's movers ignore them at time scale 0.
//
// Extension point: setReader() replaces where the names are read from (the
// game reads them from the input kit; tests read a scripted table). The
// reader must outlive the component or be reset first.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/component_type.h"

namespace kit::fps {

// Where InputControl reads its named buttons and axes.
class NamedInputReader {
public:
    virtual ~NamedInputReader() = default;
    virtual bool held(std::string_view name) const = 0;
    virtual bool pressed(std::string_view name) const = 0;
    virtual bool released(std::string_view name) const = 0;
    virtual float axis(std::string_view name) const = 0;    // smoothed
    virtual float axisRaw(std::string_view name) const = 0;
};

class InputControl : public engine::Component {
public:
    // ---- this frame ----
    float moveX = 0, moveY = 0;        // -1..1: strafe right, walk forward
    float lookX = 0, lookY = 0;        // look motion this frame (mouse, look pad and right stick)
    float scroll = 0;                  // "Mouse Scroll Wheel"
    bool fireHold = false, firePress = false;
    bool zoomHold = false, zoomPress = false;
    bool reloadPress = false, fireModePress = false, meleePress = false;
    bool jumpHold = false, jumpPress = false;
    bool crouchHold = false, proneHold = false, sprintHold = false;
    bool leanLeftHold = false, leanRightHold = false;
    bool useHold = false, usePress = false, useRelease = false;
    bool toggleCameraHold = false, toggleCameraDown = false;
    bool grenadeHold = false, selectGrenadePress = false;
    bool flashlightPress = false, holsterPress = false, dropPress = false, bulletTimePress = false;
    bool deadzonePress = false, helpPress = false, menuPress = false, pausePress = false;
    bool selectNextPress = false, selectPreviousPress = false;
    int selectWeaponPress = -1;        // 0..9 for "Select Weapon N" pressed this frame, else -1
    float dpadX = 0, dpadY = 0, triggerRight = 0, triggerLeft = 0;

    float lookSensitivity = 1.0f;      // scales lookX / lookY
    float stickLookSpeed = 3.0f;       // look per second at full stick

    static void describe(engine::TypeBuilder<InputControl>& t);
    void update() override { refresh(); }

    // Samples once per frame (see above).
    void refresh();
    void setReader(const NamedInputReader* reader) { reader_ = reader; }
    const NamedInputReader* reader() const;

private:
    const NamedInputReader* reader_ = nullptr;
    mutable std::unique_ptr<NamedInputReader> touchReader_; // the input kit's adapter, made on first use
    std::uint64_t sampledFrame_ = 0;
};

} // namespace kit::fps
