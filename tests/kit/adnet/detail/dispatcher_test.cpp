/*
 * Checks the dispatcher's order, thread and shutdown rules on real worker threads. Tasks record
 * events in a Recorder that the test thread waits on, so no test sleeps, and a Gate keeps a task
 * running where the worker has to be busy. Tasks refer to these helpers by reference, so the
 * helpers are declared before the dispatcher and outlive its worker.
 */
#include "kit/adnet/detail/dispatcher.h"

#include "../adnet_test_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using adnet_test::Gate;
using adnet_test::Recorder;
using kit::adnet::detail::Dispatcher;
using std::chrono::milliseconds;

TEST(Dispatcher, RunsTasksOnItsOwnThreadByDueTimeThenPostingOrder) {
    Recorder rec;
    Gate gate;
    Dispatcher d("adnet-test"); // stopped before the recorder goes
    // Hold the worker so every later task is queued before any runs.
    d.post(milliseconds(0), [&] {
        rec.add("hold");
        gate.wait();
    });
    ASSERT_TRUE(rec.waitFor("hold"));
    // Posted first but due last, so it tells due-time order from plain posting order.
    d.post(milliseconds(3), rec.callback("late"));
    d.post(milliseconds(0), rec.callback("first"));
    d.post(milliseconds(0), rec.callback("second"));
    // If the delay were not raised to zero, this task would be due before "first" and could
    // overtake it.
    d.post(milliseconds(-5), rec.callback("third")); // negative delay counts as none
    gate.open();
    ASSERT_TRUE(rec.waitFor("late"));
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"hold", "first", "second", "third", "late"}));
    EXPECT_TRUE(rec.noneOn(std::this_thread::get_id()));
}

TEST(Dispatcher, ShutdownDropsPendingTasksAndNoneRunsAfterItReturns) {
    Recorder rec;
    auto held = std::make_shared<int>(0); // captured by a pending task: must be released
    {
        Dispatcher d("adnet-test");
        d.post(std::chrono::seconds(30), [&rec, held] { rec.add("pending"); });
        d.post(std::chrono::seconds(30), rec.callback("pending"));
        // One count is the local and one the queued task's copy. The drop to 1 below shows that
        // shutdown destroys a pending task rather than just skipping it.
        EXPECT_EQ(held.use_count(), 2);
        d.shutdown();
        EXPECT_TRUE(d.stopped());
        EXPECT_EQ(held.use_count(), 1);
        d.post(milliseconds(0), rec.callback("after"));
        d.shutdown(); // twice is fine
    }
    // Checked after the scope ends, so it also covers destroying a dispatcher that is already
    // stopped.
    EXPECT_TRUE(rec.events().empty());
}

TEST(Dispatcher, ShutdownWaitsForARunningTask) {
    Recorder rec;
    Gate gate;
    std::atomic<bool> taskFinished{false};
    Dispatcher d("adnet-test");
    d.post(milliseconds(0), [&] {
        rec.add("running");
        gate.wait();
        taskFinished = true;
    });
    // The task must have started, as shutdown would drop it if it were still pending.
    ASSERT_TRUE(rec.waitFor("running"));
    // Opened from another thread because shutdown() blocks this one until the task returns.
    std::thread opener([&] { gate.open(); });
    d.shutdown();
    EXPECT_TRUE(taskFinished.load());
    opener.join();
}

TEST(Dispatcher, ShutdownFromInsideATaskStopsAfterIt) {
    Recorder rec;
    Dispatcher d("adnet-test");
    d.post(milliseconds(0), [&] {
        // Due at once, yet it cannot start while this task occupies the worker, so the shutdown
        // that follows drops it.
        d.post(milliseconds(0), rec.callback("queued-before-stop"));
        d.shutdown();
        rec.add("stopped-inside");
    });
    ASSERT_TRUE(rec.waitFor("stopped-inside"));
    d.shutdown(); // joins the finished worker
    EXPECT_EQ(rec.events(), std::vector<std::string>{"stopped-inside"});
}

TEST(Dispatcher, DestroyedFromItsOwnTaskWithoutDeadlock) {
    Recorder rec;
    auto d = std::make_shared<Dispatcher>("adnet-test");
    // The move below empties d, so posting goes through this plain pointer.
    Dispatcher* raw = d.get();
    raw->post(milliseconds(0), rec.callback("before"));
    // The last reference goes to a task, so the dispatcher dies on its own thread.
    raw->post(milliseconds(0), [last = std::move(d), &rec]() mutable {
        // The destructor runs on the worker, which cannot join itself. The next line still reads
        // the lambda's captures, so the running task must not live in storage that dies with the
        // dispatcher.
        last.reset();
        rec.add("destroyed-inside");
    });
    ASSERT_TRUE(rec.waitFor("destroyed-inside"));
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"before", "destroyed-inside"}));
}

} // namespace
