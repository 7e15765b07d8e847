#pragma once
// What a frame does while the player is not looking at the window. In front,
// every frame is drawn and shown at full pace with the sound on. With the
// focus elsewhere but the window still visible, frames are still drawn (the
// desktop may show the window beside the one in use) but about 20 a second,
// and the sound is muted. Minimised (or hidden), nothing is drawn or shown at
// all and the game ticks about 4 times a second, muted: the simulation, the
// networks' answers and the ads' countdowns keep going, the processor rests.
//
// Pure decision, tested without a window; the presentation (program/) applies
// it after each frame: Screen::setDrawing for the next frame, the sleep and
// the listener's volume.
namespace engine {

struct FramePlan {
    bool draw = true;   // render the scene and the interface, and present them
    int sleepMs = 0;    // rest after the frame
    bool muted = false; // the listener's volume at 0
    friend bool operator==(const FramePlan&, const FramePlan&) = default;
};

inline constexpr int kUnfocusedSleepMs = 50;
inline constexpr int kMinimisedSleepMs = 250;

constexpr FramePlan planFrame(bool focused, bool minimised) {
    if (minimised) return {false, kMinimisedSleepMs, true};
    if (!focused) return {true, kUnfocusedSleepMs, true};
    return {};
}

} // namespace engine
