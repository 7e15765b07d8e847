// What a frame does when the player looks away: the window's four states.
#include "engine/app/frame_throttle.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameThrottle, OnlyAMinimisedWindowDrawsNothingAndEveryWindowAwayIsMutedAndSlowed) {
    const struct {
        const char* state;
        bool focused, minimised;
        engine::FramePlan plan;
    } cases[] = {
        {"in front", true, false, {true, 0, false}},
        {"beside the window in use", false, false, {true, engine::kUnfocusedSleepMs, true}},
        {"minimised", false, true, {false, engine::kMinimisedSleepMs, true}},
        // Some window managers keep the focus on a window they minimise.
        {"minimised, focus kept", true, true, {false, engine::kMinimisedSleepMs, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const engine::FramePlan p = engine::planFrame(c.focused, c.minimised);
        EXPECT_EQ(p.draw, c.plan.draw);
        EXPECT_EQ(p.sleepMs, c.plan.sleepMs);
        EXPECT_EQ(p.muted, c.plan.muted);
    }
    EXPECT_GT(engine::kMinimisedSleepMs, engine::kUnfocusedSleepMs) << "a hidden game rests longer than one beside";
}

} // namespace
