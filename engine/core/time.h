#pragma once
// The frame clock. The world advances it once per frame; everything that waits
// (frame tasks, delayed calls, the fixed step) reads it from the world instead
// of a hidden global, so tests can drive time by hand.
//
// Scaled time ("time") stops while timeScale is 0; unscaled time always runs.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;              // scaled seconds since the world started
    float deltaTime = 0;          // scaled seconds of the current frame
    float smoothDeltaTime = 0;    // deltaTime smoothed over recent frames
    float timeScale = 1;          // 0 freezes scaled time; never negative
    float fixedDeltaTime = 0.02f; // scaled seconds per fixed (physics) step
    double fixedTime = 0;         // scaled time of the latest fixed step
    float maximumDeltaTime = 1.0f / 3.0f; // a long hitch counts as at most this much unscaled time
    double unscaledTime = 0;
    float unscaledDeltaTime = 0;
    std::uint64_t frameCount = 0; // frames begun so far; the first frame is 1
};

} // namespace engine
