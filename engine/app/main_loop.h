#pragma once
// Drives a World frame after frame until the game quits, a frame or time limit
// is reached, or the process is asked to stop (SIGINT / SIGTERM).
//
// Headless, every frame is a fixed 1/60 s. With a limit the frames run as fast
// as they can (tests, demos); without one they are paced to the wall clock so
// an unattended run does not spin a core.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/world.h"

namespace engine {

struct LoopOptions {
    std::optional<std::uint64_t> frames;
    // Of the world's unscaled clock: 1/60 s a frame headless, real time in a window.
    std::optional<double> seconds;
    float fixedDelta = 1.0f / 60.0f;
    bool paceToWallClock = false;
    // Called after each frame (the window presents there); returning false ends the loop.
    std::function<bool()> afterFrame;
    // Called before each frame the limits allow, after the previous one's
    // afterFrame: work only the later frames need waits there, and a run
    // that ends after its first frame never does it.
    std::function<void()> beforeFrame;
    // Supplies each frame's real duration when not headless; unset means fixedDelta.
    std::function<float()> frameDelta;
};

// True when the frame just run is the last one the limits allow: the loop
// stops before the next. A screenshot of "the last frame" is taken then.
bool lastFrameOfLimits(const Time& time, std::optional<std::uint64_t> frames, std::optional<double> seconds,
                       float fixedDelta = 1.0f / 60.0f);

// Returns the exit code the game asked for (0 for a normal end or a limit reached).
int runMainLoop(World& world, const LoopOptions& options);

// True once SIGINT or SIGTERM arrived (installed by runMainLoop).
bool stopSignalled();

} // namespace engine
