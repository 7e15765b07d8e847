/*
 * Steps the world until a quit, a signal, a reached limit or a false afterFrame ends the loop.
 * Quit, signal and limits are tested between frames, so a step already begun is completed. The
 * signal handler only sets an atomic flag, which stays set for the rest of the process.
 */
#include "engine/app/main_loop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/log/log.h"

namespace engine {

namespace {
std::atomic<bool> g_stop{false};
extern "C" void onStopSignal(int) { g_stop.store(true); }
} // namespace

bool stopSignalled() { return g_stop.load(); }

// At 1/60 s and a 1 s limit, 59 frames give about 0.992, so another runs; 60 give about 1.008 and
// stop it.
bool lastFrameOfLimits(const Time& time, std::optional<std::uint64_t> frames, std::optional<double> seconds,
                       float fixedDelta) {
    if (frames && time.frameCount >= *frames) return true;
    // Stop once the next frame would pass the limit (with a little slack for rounding).
    return seconds && time.unscaledTime + fixedDelta * 0.5 > *seconds;
}

int runMainLoop(World& world, const LoopOptions& options) {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.fixedDelta));

    while (!world.quitRequested() && !g_stop.load()) {
        if (lastFrameOfLimits(world.time(), options.frames, options.seconds, options.fixedDelta)) break;
        if (options.beforeFrame) options.beforeFrame();
        const float dt = options.frameDelta ? options.frameDelta() : options.fixedDelta;
        world.step(dt);
        if (options.afterFrame && !options.afterFrame()) break;
        if (options.paceToWallClock) {
            // Advancing from the previous deadline, not from now, keeps sleep overshoot from
            // adding up.
            next += period;
            const auto now = Clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else next = now; // fell behind: do not try to catch up in a burst
        }
    }
    if (g_stop.load()) logLine("stopped by signal");
    // A signal alone yields 0.
    return world.quitRequested() ? world.exitCode() : 0;
}

} // namespace engine
