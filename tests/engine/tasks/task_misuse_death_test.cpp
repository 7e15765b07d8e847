// A frame task resumed by hand instead of started stops with the fix named.
#include <gtest/gtest.h>

#include "engine/tasks/task.h"

namespace {

engine::Task waitsAFrame() { co_await engine::NextFrame{}; }

TEST(TaskMisuseDeathTest, AwaitingInATaskThatWasNeverStarted) {
    EXPECT_DEATH(
        {
            engine::Task t = waitsAFrame();
            t.release().resume(); // not through startTask(): no scheduler owns it
        },
        "fatal: engine/tasks/task_scheduler\\.cpp:[0-9]+: a frame task was awaited before it was started: start it "
        "with startTask\\(\\) first");
}

} // namespace
