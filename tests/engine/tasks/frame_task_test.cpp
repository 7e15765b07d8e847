// Frame tasks: when they run, what they wait for, how they are stopped, and
// that they never outlive what owns them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/tasks/task.h"
#include "engine/tasks/task_scheduler.h"
#include "task_host.h"

namespace {

using engine::NextFrame;
using engine::Task;
using engine::TaskHandle;
using engine::WaitForSeconds;
using engine::WaitForUnscaledSeconds;
using engine::WaitUntil;
using tasktest::Guard;
using tasktest::Host;
using tasktest::Trail;
using Lines = std::vector<std::string>;

// ---- tasks used below ------------------------------------------------------------

Task threeSteps(Trail& t) {
    t("a");
    co_await NextFrame{};
    t("b");
    co_await NextFrame{};
    t("c");
}

Task noWait(Trail& t) {
    t("only");
    // With no wait in the body, this co_return is what makes the function a coroutine.
    co_return;
}

// The wait is taken by value, so it lives in the coroutine frame while the task is suspended; the
// trail is a reference and has to outlive the task.
template <class Wait>
Task waitThenSay(Trail& t, Wait wait) {
    co_await wait;
    t("done");
}

// Has no end of its own: it goes on until it is stopped, and the guard then adds one to `ended` as
// the frame is destroyed.
Task everyFrame(Trail& t, std::string name, int* ended = nullptr) {
    // Declared before the guard, so it is still there when the guard's destructor writes to it.
    int dummy = 0;
    Guard g{ended ? ended : &dummy};
    for (;;) {
        t(name);
        co_await NextFrame{};
    }
}

Task waitFrames(Trail& t, int n, std::string name) {
    for (int i = 0; i < n; ++i) co_await NextFrame{};
    t(name + " done");
}

Task waitFor(Trail& t, TaskHandle other) {
    co_await other;
    t("waiter on");
}

// The guard counts the end of this frame whether it returned or was destroyed while waiting, which
// lets the tests tell when the sub-task's locals go.
Task child(Trail& t, int* ended) {
    Guard g{ended};
    t("c1");
    co_await NextFrame{};
    t("c2");
}

Task parent(Trail& t, int* ended) {
    t("p1");
    co_await child(t, ended);
    t("p2");
    co_await NextFrame{};
    t("p3");
}

Task grandParent(Trail& t, int* ended) {
    t("g1");
    co_await parent(t, ended);
    t("g2");
}

Task quickParent(Trail& t) {
    t("p1");
    co_await noWait(t);
    t("p2");
}

Task failing() {
    co_await NextFrame{};
    throw std::runtime_error("broken sub-task");
}

// The error leaves the sub-task in a later frame than the one that entered the try block, and is
// still thrown out of the co_await inside it.
Task catching(Trail& t) {
    try {
        co_await failing();
    } catch (const std::exception& e) {
        t(std::string("caught ") + e.what());
    }
    t("after");
}

Task throwsAfterAFrame(Trail& t) {
    t("before");
    co_await NextFrame{};
    throw std::runtime_error("kaboom");
}

Task throwsAtOnce() {
    throw std::logic_error("refused at once");
    // Not reached, but without it this would be a plain function that throws at the call, before
    // startTask() had a task to run.
    co_return;
}

// An int is not a std::exception, so there is no what() to log and the message for unknown errors
// is used.
Task throwsSomethingOdd() {
    co_await NextFrame{};
    throw 42;
}

Task uncaughtInChild() {
    co_await failing();
}

// ---- running ------------------------------------------------------------------------

class FrameTaskTest : public testing::Test, public tasktest::HostFixture {};

TEST_F(FrameTaskTest, RunsToItsFirstWaitAtOnceThenOneStepPerFrame) {
    const TaskHandle h = host->startTask(threeSteps(trail));
    EXPECT_EQ(trail.take(), Lines{"a@0"});
    EXPECT_TRUE(world.tasks().isRunning(h));
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"b@1"});
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"c@2"});
    EXPECT_FALSE(world.tasks().isRunning(h));
    EXPECT_EQ(world.tasks().runningCount(), 0u);

    const TaskHandle quick = host->startTask(noWait(trail));
    // Whether a handle is set and whether its task still runs are separate questions; isRunning()
    // answers the second.
    EXPECT_TRUE(quick) << "a task that ends in its first step still gets a handle";
    EXPECT_FALSE(world.tasks().isRunning(quick));
    EXPECT_EQ(trail.take(), Lines{"only@2"});
}

struct WaitCase {
    const char* what;
    float timeScale;
    std::function<Task(Trail&)> make;
    int resumesInFrame; // 0: not within 12 frames
};

// One second is four frames of 0.25, or eight at half speed, where a frame adds 0.125. A wait of
// 0.3 is over at 0.5, in frame 2. Twelve frames with no line stand for a wait that does not end.
TEST_F(FrameTaskTest, WaitsEndInTheFrameTheirTimeOrConditionComes) {
    const WaitCase cases[] = {
        {"one scaled second", 1, [](Trail& t) { return waitThenSay(t, WaitForSeconds{1}); }, 4},
        {"one scaled second at half speed", 0.5f, [](Trail& t) { return waitThenSay(t, WaitForSeconds{1}); }, 8},
        {"scaled time is frozen at time scale 0", 0, [](Trail& t) { return waitThenSay(t, WaitForSeconds{1}); }, 0},
        {"a part of a frame rounds up", 1, [](Trail& t) { return waitThenSay(t, WaitForSeconds{0.3f}); }, 2},
        {"zero seconds is the next frame", 1, [](Trail& t) { return waitThenSay(t, WaitForSeconds{0}); }, 1},
        {"unscaled time runs at time scale 0", 0,
         [](Trail& t) { return waitThenSay(t, WaitForUnscaledSeconds{1}); }, 4},
        {"the next frame comes at time scale 0", 0, [](Trail& t) { return waitThenSay(t, NextFrame{}); }, 1},
        {"a condition that never holds", 1,
         [](Trail& t) { return waitThenSay(t, WaitUntil{[] { return false; }}); }, 0},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        tasktest::HostFixture f;
        f.world.setTimeScale(c.timeScale);
        f.host->startTask(c.make(f.trail));
        f.frames(12);
        EXPECT_EQ(f.trail.take(), c.resumesInFrame ? Lines{"done@" + std::to_string(c.resumesInFrame)} : Lines{});
    }
}

TEST_F(FrameTaskTest, AFrozenWaitGoesOnWhereItStoppedOnceTimeRunsAgain) {
    host->startTask(waitThenSay(trail, WaitForSeconds{1}));
    frames(2); // half a second
    world.setTimeScale(0);
    frames(6);
    EXPECT_EQ(trail.take(), Lines{});
    world.setTimeScale(1);
    // Half of the second passed in frames 1 and 2, frames 3 to 8 added nothing, and frames 9 and
    // 10 add the other half.
    frames(4);
    EXPECT_EQ(trail.take(), Lines{"done@10"});
}

TEST_F(FrameTaskTest, AConditionIsCheckedOncePerFrameAndNotAtAllWhenAlreadyTrue) {
    bool ready = false;
    int checks = 0;
    host->startTask(waitThenSay(trail, WaitUntil{[&] {
                                    ++checks;
                                    return ready;
                                }}));
    EXPECT_EQ(checks, 1) << "checked once as the wait begins";
    frames(3);
    // One check at the start and one in each of three frames; the fifth, in frame 4, finds the
    // condition true and is the last.
    EXPECT_EQ(checks, 4);
    ready = true;
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"done@4"});
    frames(2);
    EXPECT_EQ(checks, 5) << "not checked after it held";

    host->startTask(waitThenSay(trail, WaitUntil{[] { return true; }}));
    EXPECT_EQ(trail.take(), Lines{"done@6"}) << "an already-true condition does not wait";
}

TEST_F(FrameTaskTest, ATaskCanWaitForAnotherStartedTaskToEnd) {
    const TaskHandle worker = host->startTask(waitFrames(trail, 3, "worker"));
    // Started after the worker, so in frame 3 it gets its turn when the worker has already ended
    // and need not wait for frame 4.
    host->startTask(waitFor(trail, worker));
    frames(3);
    EXPECT_EQ(trail.take(), (Lines{"worker done@3", "waiter on@3"})) << "the worker runs first and ends";

    host->startTask(waitFor(trail, worker));
    EXPECT_EQ(trail.take(), Lines{"waiter on@3"}) << "an ended task is not waited for";
    host->startTask(waitFor(trail, TaskHandle{}));
    EXPECT_EQ(trail.take(), Lines{"waiter on@3"}) << "nor an empty handle";

    const TaskHandle endless = other->startTask(everyFrame(trail, "endless"));
    host->startTask(waitFor(trail, endless));
    frames(2);
    other->stopTask(endless);
    trail.take();
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"waiter on@6"}) << "a stopped task counts as ended";
}

TEST_F(FrameTaskTest, ASubTaskRunsInsideItsParentWhichGoesOnWhenItEnds) {
    host->startTask(grandParent(trail, &ended));
    // Awaiting a task starts it at once within the parent's step, so all three levels write in
    // frame 0.
    EXPECT_EQ(trail.take(), (Lines{"g1@0", "p1@0", "c1@0"}));
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"c2@1", "p2@1"}));
    EXPECT_EQ(ended, 1) << "the sub-task's frame is gone once it returned";
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"p3@2", "g2@2"}));
    EXPECT_EQ(world.tasks().runningCount(), 0u);

    host->startTask(quickParent(trail));
    EXPECT_EQ(trail.take(), (Lines{"p1@2", "only@2", "p2@2"})) << "a sub-task that does not wait";

    host->startTask(catching(trail));
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"caught broken sub-task@3", "after@3"})) << "a sub-task's error reaches the parent";
}

// ---- stopping -----------------------------------------------------------------------

TEST_F(FrameTaskTest, StopByHandleByNameOrAllEndsOnlyThoseAndDestroysTheirFrames) {
    const TaskHandle walkA = host->startTask(everyFrame(trail, "walkA", &ended), "walk");
    const TaskHandle walkB = host->startTask(everyFrame(trail, "walkB", &ended), "walk");
    const TaskHandle run = host->startTask(everyFrame(trail, "run", &ended), "run");
    const TaskHandle plain = host->startTask(everyFrame(trail, "plain", &ended));
    const TaskHandle othersWalk = other->startTask(everyFrame(trail, "otherWalk", &ended), "walk");
    trail.take();

    // A name may be shared: this ends both of H's walks and leaves the one that belongs to O.
    host->stopTask("walk");
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(world.tasks().isRunning(walkA));
    EXPECT_FALSE(world.tasks().isRunning(walkB));
    EXPECT_TRUE(world.tasks().isRunning(othersWalk)) << "names are per owner";
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"run@1", "plain@1", "otherWalk@1"}));

    host->stopTask(run);
    host->stopTask(run); // again: nothing
    host->stopTask(TaskHandle{});
    EXPECT_EQ(ended, 3);
    host->stopAllTasks();
    EXPECT_EQ(ended, 4);
    EXPECT_FALSE(world.tasks().isRunning(plain));
    // An owner is a bare address to the scheduler (a plain int serves in the tests further down),
    // so the count is asked for with the Component pointer.
    EXPECT_EQ(world.tasks().runningCount(static_cast<const engine::Component*>(host)), 0u);
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"otherWalk@2"});
}

TEST_F(FrameTaskTest, StoppingAParentDestroysItsSuspendedSubTask) {
    const TaskHandle h = host->startTask(parent(trail, &ended));
    trail.take();
    host->stopTask(h);
    EXPECT_EQ(ended, 1) << "the sub-task's locals are destroyed with the parent";
    frames(2);
    EXPECT_EQ(trail.take(), Lines{});
}

// Takes a pointer to the handle, since the handle is known only once startTask() returns and the
// first step runs before that. The wait before `*me` is read gives the caller time to store it.
Task stopsItself(Host& h, const TaskHandle* me, int how, Trail& t, int* ended) {
    Guard g{ended};
    co_await NextFrame{};
    t("before");
    if (how == 0) h.stopTask(*me);
    if (how == 1) h.stopTask("self");
    if (how == 2) h.stopAllTasks();
    t("rest of this step");
    co_await NextFrame{};
    t("never");
}

TEST_F(FrameTaskTest, ATaskThatStopsItselfFinishesItsStepAndNeverResumes) {
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how == 0 ? "by handle" : how == 1 ? "by name" : "all");
        tasktest::HostFixture f;
        TaskHandle me;
        me = f.host->startTask(stopsItself(*f.host, &me, how, f.trail, &f.ended), "self");
        f.frames(1);
        EXPECT_EQ(f.trail.take(), (Lines{"before@1", "rest of this step@1"}));
        // Destroying a coroutine that is not suspended is undefined behaviour in C++, so a stop
        // from inside has to leave the frame alone until the step returns.
        EXPECT_EQ(f.ended, 1) << "its frame is destroyed as the step returns";
        EXPECT_FALSE(f.world.tasks().isRunning(me));
        f.frames(2);
        EXPECT_EQ(f.trail.take(), Lines{});
    }
}

// ---- ownership -----------------------------------------------------------------------

TEST_F(FrameTaskTest, DestroyingTheOwnerBetweenFramesEndsItsTasks) {
    host->startTask(everyFrame(trail, "h", &ended));
    other->startTask(everyFrame(trail, "o"));
    trail.take();
    // Between frames the tasks end within destroy() itself, with no further step needed; `host`
    // must not be used after it.
    world.destroy(host->gameObject());
    EXPECT_EQ(ended, 1);
    frames(2);
    EXPECT_EQ(trail.take(), (Lines{"o@1", "o@2"}));
}

TEST_F(FrameTaskTest, DestroyingTheOwnerDuringAFrameStopsItsTasksBeforeTheirTurn) {
    host->startTask(everyFrame(trail, "h", &ended));
    frames(1);
    trail.take();
    // Updates run before frame tasks: the destroyed owner's task must not take its turn.
    other->onUpdate = [this](Host& self) {
        self.world().destroy(host->gameObject());
        // Makes this run once: by the next frame `host` points to a destroyed component.
        self.onUpdate = nullptr;
    };
    frames(1);
    EXPECT_EQ(trail.take(), Lines{});
    EXPECT_EQ(ended, 1);
    frames(1);
    EXPECT_EQ(trail.take(), Lines{});
}

// After destroy() the host reference is not used again; the rest of the step touches only the
// trail and the coroutine's own frame.
Task destroysItsOwner(Host& h, Trail& t, int* ended) {
    Guard g{ended};
    co_await NextFrame{};
    h.world().destroy(h.gameObject());
    t("rest of this step");
    co_await NextFrame{};
    t("never");
}

TEST_F(FrameTaskTest, ATaskThatDestroysItsOwnerFinishesItsStepAndEnds) {
    // Goes empty with the component, so the end of the owner can be checked where the raw pointer
    // would dangle.
    engine::Ref<Host> ref(host);
    host->startTask(destroysItsOwner(*host, trail, &ended));
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"rest of this step@1"});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(ref);
    frames(2);
    EXPECT_EQ(trail.take(), Lines{});
}

TEST_F(FrameTaskTest, DeactivatingTheObjectEndsItsTasksDisablingTheComponentDoesNot) {
    engine::GameObject& parentObject = world.createObject("Parent");
    host->transform().setParent(&parentObject.transform());
    host->startTask(everyFrame(trail, "h", &ended));
    parentObject.setActive(false);
    EXPECT_EQ(ended, 1) << "an object inactive in the hierarchy runs no tasks";
    parentObject.setActive(true);
    frames(1);
    // This line dates from the start and was still in the trail; a restart would have added
    // another.
    EXPECT_EQ(trail.take(), Lines{"h@0"}) << "not restarted by activation";

    other->startTask(everyFrame(trail, "o"));
    other->setEnabled(false);
    frames(1);
    // "o@1" is the first step, made by startTask() in frame 1; "o@2" came after the component was
    // disabled.
    EXPECT_EQ(trail.take(), (Lines{"o@1", "o@2"}));

    engine::LogCapture log;
    host->gameObject().setActive(false);
    // The task object is made, but not even its first step runs: the handle is empty and no line
    // is written.
    const TaskHandle refused = host->startTask(everyFrame(trail, "late"), "late");
    EXPECT_FALSE(refused);
    EXPECT_EQ(log.count("frame task 'late' not started: object 'H' is inactive"), 1u);
    EXPECT_EQ(trail.take(), Lines{});
}

// ---- errors and order ---------------------------------------------------------------

TEST_F(FrameTaskTest, AnErrorIsLoggedWithTheTaskNameAndEndsOnlyThatTask) {
    engine::LogCapture log;
    const TaskHandle boom = host->startTask(throwsAfterAFrame(trail), "boom");
    host->startTask(everyFrame(trail, "steady"));
    const TaskHandle odd = host->startTask(throwsSomethingOdd(), "odd");
    // The error passes up from the sub-task and is logged once, under the name of the task that
    // was started.
    const TaskHandle deep = host->startTask(uncaughtInChild(), "deep");
    trail.take();
    frames(2);
    EXPECT_EQ(log.count("frame task 'boom' ended with an error: kaboom"), 1u);
    EXPECT_EQ(log.count("frame task 'odd' ended with an unknown error"), 1u);
    EXPECT_EQ(log.count("frame task 'deep' ended with an error: broken sub-task"), 1u);
    EXPECT_FALSE(world.tasks().isRunning(boom));
    EXPECT_FALSE(world.tasks().isRunning(odd));
    EXPECT_FALSE(world.tasks().isRunning(deep));
    EXPECT_EQ(trail.take(), (Lines{"steady@1", "steady@2"}));

    const TaskHandle early = host->startTask(throwsAtOnce(), "early");
    EXPECT_FALSE(world.tasks().isRunning(early));
    EXPECT_EQ(log.count("frame task 'early' ended with an error: refused at once"), 1u);
}

Task startsAnother(Host& h, Trail& t) {
    co_await NextFrame{};
    // The inner task's first step runs inside this call, so "inner" comes before "outer".
    h.startTask(everyFrame(t, "inner"));
    t("outer");
}

TEST_F(FrameTaskTest, NoTaskRunsTwiceInOneFrame) {
    // Started from an update: its first step is in that frame, its second in the next.
    host->onUpdate = [this](Host& self) {
        self.startTask(everyFrame(trail, "fromUpdate"));
        self.onUpdate = nullptr;
    };
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"fromUpdate@1"});
    frames(1);
    EXPECT_EQ(trail.take(), Lines{"fromUpdate@2"});

    // Started by a task while tasks are being resumed: not resumed again in that pass.
    other->startTask(startsAnother(*other, trail));
    frames(1);
    // The new task joins while the pass is under way; a second "inner@3" would mean the pass had
    // reached it too.
    EXPECT_EQ(trail.take(), (Lines{"fromUpdate@3", "inner@3", "outer@3"}));
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"fromUpdate@4", "inner@4"}));

    // A zero wait in a loop still yields one step per frame.
    Host& third = addHost("T");
    int steps = 0;
    // The counter is a parameter, not a capture: parameters are kept in the coroutine frame, while
    // captures stay in the lambda object, here a temporary that is gone before the first resume.
    third.startTask([](int& n) -> Task {
        for (;;) {
            ++n;
            co_await WaitForSeconds{0};
        }
    }(steps));
    frames(3);
    EXPECT_EQ(steps, 4);
}

// A loop over a wait that is always over already: without a limit it would
// never give the frame back. It goes round once per frame instead.
template <class MakeWait>
Task loopOverReadyWait(Trail& t, int& rounds, MakeWait makeWait) {
    for (;;) {
        co_await makeWait();
        ++rounds;
        t("round " + std::to_string(rounds));
    }
}

TEST_F(FrameTaskTest, ALoopOverAWaitThatIsAlreadyOverGoesRoundOncePerFrame) {
    // Ends in its first step, so awaiting this handle finds nothing to wait for. It hides the
    // fixture's counter of the same name.
    const TaskHandle ended = host->startTask(noWait(trail));
    trail.take();
    struct Case {
        const char* what;
        std::function<Task(Trail&, int&)> task;
    };
    const Case cases[] = {
        {"an always-true condition",
         [](Trail& t, int& n) { return loopOverReadyWait(t, n, [] { return WaitUntil{[] { return true; }}; }); }},
        {"an ended task", [ended](Trail& t, int& n) { return loopOverReadyWait(t, n, [ended] { return ended; }); }},
        {"an empty handle", [](Trail& t, int& n) { return loopOverReadyWait(t, n, [] { return TaskHandle{}; }); }},
    };
    for (const Case& c : cases) {
        int rounds = 0;
        Host& h = addHost("L");
        h.startTask(c.task(trail, rounds));
        EXPECT_EQ(rounds, 1) << c.what << ": the first step goes straight through one";
        const auto start = world.time().frameCount;
        frames(3);
        // The first step passes one ready wait, writes round 1 and is held at the second; three
        // frames add one round each, giving 4.
        EXPECT_EQ(rounds, 4) << c.what;
        const std::string last = "round 4@" + std::to_string(start + 3);
        EXPECT_EQ(trail.take().back(), last) << c.what;
        // The task holds a reference to `rounds`, which goes out of scope with this case, so the
        // task has to be ended first.
        world.destroy(h.gameObject());
        frames(1);
        EXPECT_EQ(rounds, 4) << c.what;
    }
}

TEST_F(FrameTaskTest, AConditionThatComesTrueEndsItsWaitInThatFrameAndAReadyOneAfterItWaitsAFrame) {
    bool ready = false;
    host->startTask([](Trail& t, bool& r) -> Task {
        co_await WaitUntil{[&r] { return r; }};
        t("first");
        // Already true, but a wait of this task has just ended in this frame, so it is held until
        // the next. In a task's first step such a wait would be passed straight through.
        co_await WaitUntil{[] { return true; }};
        t("second");
    }(trail, ready));
    frames(2);
    ready = true;
    frames(2);
    EXPECT_EQ(trail.take(), (Lines{"first@3", "second@4"}));
}

TEST_F(FrameTaskTest, TasksResumeInTheOrderTheyWereStartedAcrossOwners) {
    other->startTask(everyFrame(trail, "1"));
    const TaskHandle two = host->startTask(everyFrame(trail, "2"));
    other->startTask(everyFrame(trail, "3"));
    host->startTask(everyFrame(trail, "4"));
    trail.take();
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"1@1", "2@1", "3@1", "4@1"}));
    // Taking out "2" leaves the others in their order, and "5", started last, goes to the end.
    host->stopTask(two);
    other->startTask(everyFrame(trail, "5"));
    trail.take();
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"1@2", "3@2", "4@2", "5@2"}));
}

// The scheduler reads the clock it is given, so a task can be driven without a world.
TEST(TaskSchedulerTest, TimeIsPassedInNotReadFromAGlobal) {
    engine::Time clock;
    Trail trail;
    trail.clock = &clock;
    engine::TaskScheduler scheduler(clock);
    const int owner = 0;
    const TaskHandle h = scheduler.start(waitThenSay(trail, WaitForSeconds{2}), &owner, "wait");
    EXPECT_EQ(scheduler.runningCount(&owner), 1u);
    for (int i = 0; i < 3; ++i) {
        // Both fields are moved by hand before the pass: time decides when the wait is over, and
        // frameCount is stamped on the line. The two seconds are over in the second pass; the
        // third finds nothing to do.
        clock.frameCount += 1;
        clock.time += 1.0;
        scheduler.resumeDue();
    }
    EXPECT_EQ(trail.take(), Lines{"done@2"});
    EXPECT_FALSE(scheduler.isRunning(h));
}

} // namespace

// The world runs one pass a frame, but the scheduler may be asked twice: the
// second pass in a frame resumes what has come due since the first, never a
// task that already ran in that frame.
TEST(TaskSchedulerTest, ASecondPassInTheSameFrameRunsNoTaskTwice) {
    engine::Time clock;
    Trail trail;
    trail.clock = &clock;
    // Declared after the clock and the trail and so destroyed before them; the loop task it still
    // holds at the end refers to the trail.
    engine::TaskScheduler scheduler(clock);
    const int owner = 0;
    bool ready = false;
    scheduler.start(everyFrame(trail, "loop"), &owner);
    scheduler.start(waitThenSay(trail, WaitUntil{[&] { return ready; }}), &owner);
    EXPECT_EQ(trail.take(), Lines{"loop@0"});
    // Only the frame number moves; time stands still, since NextFrame does not depend on it.
    clock.frameCount = 1;
    scheduler.resumeDue();
    EXPECT_EQ(trail.take(), Lines{"loop@1"});
    ready = true;
    // Resumes the task whose condition has come true since the last pass and passes over the loop,
    // which has had its step in frame 1.
    scheduler.resumeDue();
    EXPECT_EQ(trail.take(), Lines{"done@1"});
    clock.frameCount = 2;
    scheduler.resumeDue();
    scheduler.resumeDue();
    EXPECT_EQ(trail.take(), Lines{"loop@2"});
}
