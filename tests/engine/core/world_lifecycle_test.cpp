// The order in which the world calls component hooks, frame by frame, as
// engine/core/frame_order.h writes it down. Every check compares the exact
// list of callbacks the recording components saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tasks/task.h"
#include "recorder.h"

namespace {

using coretest::journal;
using coretest::Recorder;
using coretest::Watcher;
using engine::Component;
using engine::GameObject;
using Lines = std::vector<std::string>;

constexpr float kFrame = 0.0625f; // one fixed step per frame with the fixture's fixedDeltaTime

// The line is taken by value so that it lives in the coroutine's own state while it is suspended.
// A reference to the caller's temporary would dangle by the time the task resumes.
engine::Task noteAfterNextFrame(std::string line) {
    co_await engine::NextFrame{};
    journal().note(std::move(line));
}

class LifecycleTest : public testing::Test {
protected:
    // The journal is one static shared by the tests in the program, so lines or unfired actions
    // left by one test would otherwise show up in the next.
    void SetUp() override { journal().clear(); }
    void TearDown() override { journal().clear(); }

    // Returns everything recorded since the last take(), not just what the step caused. Lines from
    // calls made before the step come first, so tests that want the frame alone call take()
    // beforehand.
    Lines frame(float dt = kFrame) {
        world.step(dt);
        return journal().take();
    }
    Recorder& spawn(const std::string& name) { return rw.spawn(name); }
    // A loaded scene that new objects go to (so that dontDestroyOnLoad means something).
    engine::Scene& loadEmptyScene(const std::string& name) {
        // Without an active scene of its own a test's objects go to the persistent scene, which a
        // scene change does not tear down.
        engine::Scene& s = world.createScene(name);
        world.activateScene(s);
        return s;
    }

    // Must stay declared before `world`: members are initialised in declaration order, and the
    // reference binds to a member of this one.
    coretest::RecordingWorld rw;
    engine::World& world = rw.world;
};

// ---- one frame ----------------------------------------------------------------

TEST_F(LifecycleTest, CreationInARunningSceneAwakensAtOnceAndStartRunsBeforeTheFirstUpdate) {
    spawn("A");
    EXPECT_EQ(journal().take(), (Lines{"A.awake", "A.enable"}));
    EXPECT_EQ(frame(), (Lines{"A.start", "A.fixed", "A.update", "A.late"}));
    EXPECT_EQ(frame(), (Lines{"A.fixed", "A.update", "A.late"})) << "start runs once";
}

TEST_F(LifecycleTest, EveryPhaseRunsForAllObjectsBeforeTheNextPhase) {
    Recorder& a = spawn("A");
    Recorder& b = spawn("B");
    // With a delay of 0 the call does not run on the spot. It waits for the coming frame and lands
    // after all the updates, before the tasks resume.
    a.Invoke("Ping", 0);
    b.Invoke("Ping", 0);
    a.startTask(noteAfterNextFrame("A.task"));
    b.startTask(noteAfterNextFrame("B.task"));
    world.mainQueue().post([] { journal().note("mainqueue"); });
    // Listed out of phase order on purpose, so the expected sequence can only come from the phases
    // and not from the order of registration.
    const std::pair<engine::FramePhase, const char*> systems[] = {
        {engine::FramePhase::EndOfFrame, "endofframe"}, {engine::FramePhase::Render, "render"},
        {engine::FramePhase::SceneLoad, "sceneload"},   {engine::FramePhase::Physics, "physics"},
        {engine::FramePhase::Input, "input"},
    };
    for (const auto& [phase, name] : systems) {
        std::string line = name;
        world.addSystem(phase, [line] { journal().note(line); });
    }
    // The gui hooks run because this system calls runGuiHooks(). Tests without such a system
    // therefore expect no gui lines in their frames.
    world.addSystem(engine::FramePhase::Gui, [this] { world.runGuiHooks(); });
    journal().take();

    EXPECT_EQ(frame(), (Lines{"mainqueue", "input", "A.start", "B.start", "A.fixed", "B.fixed", "physics",
                              "A.update", "B.update", "A.ping", "B.ping", "A.task", "B.task", "A.late", "B.late",
                              "sceneload", "render", "A.gui", "B.gui", "endofframe"}));
}

// Systems that change the system list while their phase runs: the pass runs
// every other system once, and the change shows from the next pass on.
struct SystemChangeCase {
    const char* what;
    int actor;  // the system (0..2) that acts, the first time it runs
    int target; // the system it removes (-1: it adds "added" instead)
    Lines firstFrame, secondFrame;
};

// The danger is a list that shifts while it is being walked. When s1 removes s0, erasing it on the
// spot would move s2 into the slot just visited and skip it, yet the first frame must still show
// s0, s1, s2. A system removed before its turn, such as s2 by s1, must not run at all.
TEST_F(LifecycleTest, SystemsAddedOrRemovedDuringTheirPassChangeTheListAfterIt) {
    const SystemChangeCase cases[] = {
        {"the first removes the second", 0, 1, {"s0", "s2"}, {"s0", "s2"}},
        {"the first removes itself", 0, 0, {"s0", "s1", "s2"}, {"s1", "s2"}},
        {"the second removes the first, which has run", 1, 0, {"s0", "s1", "s2"}, {"s1", "s2"}},
        {"the second removes the third", 1, 2, {"s0", "s1"}, {"s0", "s1"}},
        {"the first adds one", 0, -1, {"s0", "s1", "s2"}, {"s0", "s1", "s2", "added"}},
    };
    for (const SystemChangeCase& c : cases) {
        engine::World w;
        // Sized up front and captured by reference, so that s0 can look up the id of s1, which is
        // registered only after s0's lambda has been made.
        std::vector<engine::SystemId> ids(3);
        bool acted = false;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "s" + std::to_string(i);
            ids[static_cast<size_t>(i)] = w.addSystem(engine::FramePhase::Render, [&, i, name] {
                journal().note(name);
                // The change is made once. Without `acted`, the adding case would register another
                // system on every pass and the second frame's list would not settle.
                if (i != c.actor || acted) return;
                acted = true;
                if (c.target < 0) w.addSystem(engine::FramePhase::Render, [] { journal().note("added"); });
                else w.removeSystem(ids[static_cast<size_t>(c.target)]);
            });
        }
        w.step(kFrame);
        EXPECT_EQ(journal().take(), c.firstFrame) << c.what;
        w.step(kFrame);
        EXPECT_EQ(journal().take(), c.secondFrame) << c.what;
    }
}

TEST_F(LifecycleTest, ASystemAddedInOnePhaseRunsInALaterPhaseOfTheSameFrame) {
    bool added = false;
    world.addSystem(engine::FramePhase::Input, [this, &added] {
        if (added) return;
        added = true;
        // The Render list is not being walked during Input, so the new system does not have to
        // wait for another frame. Only additions to the phase now running are held back.
        world.addSystem(engine::FramePhase::Render, [] { journal().note("render"); });
    });
    EXPECT_EQ(frame(), Lines{"render"});
}

// One clock setup and the number of fixed steps each of its frames must produce. The deltas are
// given before time scaling.
struct FixedCase {
    const char* what;
    float fixedDelta;
    float timeScale;
    std::vector<std::pair<float, int>> frames; // frame delta, fixed steps expected in it
};

TEST_F(LifecycleTest, FixedStepsPerFrameFollowTheAccumulatedScaledTime) {
    // Worked example for the remainder: 0.15625 is 2.5 steps of 0.0625, so the first frame runs 2
    // and keeps 0.03125. The second has 0.1875 and runs exactly 3, and the third starts from zero
    // and runs 2 again. In the last case 0.3 would be about 19 steps of 0.015625. Only 8 run and
    // the rest is dropped, so the next frame runs 1 and not 8 more.
    const FixedCase cases[] = {
        {"one step per frame", 0.0625f, 1, {{0.0625f, 1}, {0.0625f, 1}}},
        {"the remainder carries to the next frame", 0.0625f, 1, {{0.15625f, 2}, {0.15625f, 3}, {0.15625f, 2}}},
        {"frames shorter than a step", 0.0625f, 1, {{0.03125f, 0}, {0.03125f, 1}, {0.03125f, 0}}},
        {"time scale 0 runs none", 0.0625f, 0, {{0.0625f, 0}, {0.25f, 0}}},
        {"time scale 2 runs twice as many", 0.0625f, 2, {{0.0625f, 2}, {0.03125f, 1}}},
        {"a long frame counts as maximumDeltaTime", 0.0625f, 1, {{2.0f, 5}, {0.0625f, 1}}},
        {"at most 8 steps, and a hitch's leftover is dropped", 0.015625f, 1, {{0.3f, 8}, {0.015625f, 1}}},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because the accumulated remainder of one case would change
        // the step counts of the next.
        coretest::RecordingWorld fresh;
        fresh.world.time().fixedDeltaTime = c.fixedDelta;
        fresh.world.setTimeScale(c.timeScale);
        fresh.spawn("A");
        // Drops the awake and enable lines, and also resets lastFixedDelta so that a value from
        // the previous case cannot satisfy the check below.
        journal().clear();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            fresh.world.step(c.frames[f].first);
            const Lines lines = journal().take();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "A.fixed"), c.frames[f].second) << "frame " << f + 1;
            // A frame with no fixed step leaves lastFixedDelta as it was, so it says nothing about
            // this frame. Where steps ran, it must equal fixedDelta unscaled, even at time scale
            // 2.
            if (c.frames[f].second > 0) {
                EXPECT_EQ(journal().lastFixedDelta, c.fixedDelta) << "frame " << f + 1;
            }
        }
        // The cap is applied before the scale. For the time scale 2 case the last frame gives
        // 0.03125 * 2 = 0.0625, and for time scale 0 it gives 0.
        EXPECT_EQ(fresh.world.time().deltaTime, std::min(c.frames.back().first, fresh.world.time().maximumDeltaTime) *
                                                    c.timeScale)
            << "after the fixed steps, deltaTime is the frame's again";
    }
}

// ---- adding and removing during a frame ---------------------------------------

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateWakeAtOnceAndStartNextFrame) {
    spawn("A");
    // Gets A's start out of the way, so that the frames compared below hold only the recurring
    // hooks and what the action causes.
    frame();
    journal().once("A.update", [this](Component& c) {
        world.createObject("C").addComponent<Recorder>();
        c.gameObject().addComponent<Watcher>();
    });
    // Both new components wake inside A's update, but neither gets a late hook this frame, since
    // they have not started.
    EXPECT_EQ(frame(), (Lines{"A.fixed", "A.update", "C.awake", "C.enable", "A.w.awake", "A.w.enable", "A.late"}));
    // Hooks follow the order in which components were added, not grouped by object: C's Recorder
    // runs before A's Watcher, although A is the older object.
    EXPECT_EQ(frame(), (Lines{"C.start", "A.w.start", "A.fixed", "C.fixed", "A.w.fixed", "A.update", "C.update",
                              "A.w.update", "A.late", "C.late", "A.w.late"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringAFixedStepStartBeforeThatFramesUpdate) {
    spawn("A");
    frame();
    journal().once("A.fixed", [this](Component&) { world.createObject("C").addComponent<Recorder>(); });
    EXPECT_EQ(frame(), (Lines{"A.fixed", "C.awake", "C.enable", "C.start", "A.update", "A.late"}));
    EXPECT_EQ(frame(), (Lines{"A.fixed", "C.fixed", "A.update", "C.update", "A.late", "C.late"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndStopsTheHooksAtOnce) {
    spawn("A");
    Recorder& b = spawn("B");
    spawn("C");
    frame();
    // Refs are used because the plain reference `b` dangles once the frame has ended, while a Ref
    // can still be asked whether its target exists.
    engine::Ref<GameObject> bRef(&b.gameObject());
    engine::Ref<Recorder> bComp(&b);
    journal().once("A.update", [this](Component&) {
        world.destroy(*world.find("B"));
        journal().note(world.find("B") ? "B still found" : "B no longer found");
    });
    // Hung on C because it updates after A. By then B is marked and its own update has been
    // skipped, but the object itself must still be there.
    journal().once("C.update", [bRef](Component&) {
        journal().note(bRef ? "B alive during the frame" : "B gone during the frame");
    });
    EXPECT_EQ(frame(), (Lines{"A.fixed", "B.fixed", "C.fixed", "A.update", "B no longer found", "C.update",
                              "B alive during the frame", "A.late", "C.late", "B.disable", "B.destroy"}));
    EXPECT_FALSE(bRef) << "a Ref to a destroyed object reads empty";
    EXPECT_FALSE(bComp) << "a Ref to a destroyed object's component reads empty";
    EXPECT_EQ(frame(), (Lines{"A.fixed", "C.fixed", "A.update", "C.update", "A.late", "C.late"}));
}

// Re-enabling what is already on its way out must not bring its hooks back:
// from destroy() on, nothing of it runs but its onDisable / onDestroy.
TEST_F(LifecycleTest, EnablingADestroyedComponentOrOneOfADestroyedObjectDoesNotRunItAgain) {
    const std::pair<const char*, bool> cases[] = {{"the component destroyed", false}, {"its object destroyed", true}};
    for (const auto& [what, wholeObject] : cases) {
        journal().clear();
        // Each round can reuse the name, since the A of the round before was torn down at the end
        // of its frame.
        spawn("A");
        frame();
        journal().once("A.update", [&, wholeObject = wholeObject](Component& c) {
            if (wholeObject) world.destroy(c.gameObject());
            else world.destroy(c);
            // On a live component this pair records a disable and then an enable. Here the frame
            // may show a single A.disable, no A.enable, and no late hook.
            c.setEnabled(false);
            c.setEnabled(true);
            if (c.isActiveAndEnabled()) journal().note("A counts as active and enabled");
        });
        EXPECT_EQ(frame(), (Lines{"A.fixed", "A.update", "A.disable", "A.destroy"})) << what;
    }
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenWithItChildrenLast) {
    Recorder& p = spawn("P");
    Recorder& q = spawn("Q");
    q.transform().setParent(&p.transform());
    frame();
    engine::Ref<GameObject> qRef(&q.gameObject());
    journal().once("P.update", [this](Component& c) {
        // Only P is passed to destroy(), yet Q must vanish from find() and miss its own update,
        // which would have come next in this frame.
        world.destroy(c.gameObject());
        journal().note(world.find("Q") ? "child still found" : "child no longer found");
    });
    EXPECT_EQ(frame(), (Lines{"P.fixed", "Q.fixed", "P.update", "child no longer found", "P.disable", "P.destroy",
                              "Q.disable", "Q.destroy"}));
    EXPECT_FALSE(qRef);
}

TEST_F(LifecycleTest, AChildMovedAwayFromADestroyedParentStillGoesAtTheEndOfTheFrame) {
    Recorder& p = spawn("P");
    Recorder& q = spawn("Q");
    Recorder& other = spawn("Other");
    q.transform().setParent(&p.transform());
    frame();
    engine::Ref<GameObject> qRef(&q.gameObject());
    journal().once("P.update", [&](Component&) {
        world.destroy(p.gameObject());
        // The move comes after destroy() has already claimed Q as part of P's hierarchy. Hanging
        // it under a live parent must not rescue it.
        q.transform().setParent(&other.transform());
    });
    const Lines lines = frame();
    // Exactly one, so that Q is neither saved by the move nor torn down twice, once for its old
    // parent and once for its new place.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Q.destroy"), 1);
    EXPECT_FALSE(qRef) << "it was destroyed with its parent, wherever it is now";
    EXPECT_EQ(frame(), (Lines{"Other.fixed", "Other.update", "Other.late"}));
}

TEST_F(LifecycleTest, AComponentDestroyedBeforeItsStartNeverStarts) {
    spawn("A");
    frame();
    journal().once("A.update", [this](Component&) {
        GameObject& c = world.createObject("C");
        c.addComponent<Recorder>();
        world.destroy(c);
    });
    // C was enabled, so it gets its disable and destroy, but it has no start in this frame or the
    // next. The queued start has to be dropped along with the component.
    EXPECT_EQ(frame(), (Lines{"A.fixed", "A.update", "C.awake", "C.enable", "A.late", "C.disable", "C.destroy"}));
    EXPECT_EQ(frame(), (Lines{"A.fixed", "A.update", "A.late"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheOthersOfItsObjectRunning) {
    Recorder& a = spawn("A");
    a.gameObject().addComponent<Watcher>();
    frame();
    journal().take();
    engine::Ref<Recorder> ref(&a);
    world.destroy(a); // between frames: carried out at once
    EXPECT_EQ(journal().take(), (Lines{"A.disable", "A.destroy"}));
    EXPECT_FALSE(ref);
    // The Watcher carries on without a new start or enable: removing one component does not
    // restart its neighbours. `a` itself is gone here, so only the Ref may be asked about it.
    EXPECT_EQ(frame(), (Lines{"A.w.fixed", "A.w.update", "A.w.late"}));
}

// ---- enabling and activating ----------------------------------------------------

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsChildrenAndAwakeRunsOnlyOnce) {
    Recorder& p = spawn("P");
    Recorder& q = spawn("Q");
    q.transform().setParent(&p.transform());
    GameObject& r = world.createObject("R");
    // Switched off before the component is added, since adding it to an active object in a running
    // scene would wake it immediately.
    r.setActive(false);
    r.addComponent<Recorder>();
    r.transform().setParent(&p.transform());
    EXPECT_EQ(journal().take(), (Lines{"P.awake", "P.enable", "Q.awake", "Q.enable"})) << "R is inactive: asleep";
    frame();
    journal().take();

    p.gameObject().setActive(false);
    EXPECT_EQ(journal().take(), (Lines{"P.disable", "Q.disable"}));
    // Q's own flag is untouched and only its effective state changes. This is why reactivating P
    // brings Q back but leaves R, whose own flag is off, asleep.
    EXPECT_FALSE(q.gameObject().activeInHierarchy());
    EXPECT_TRUE(q.gameObject().activeSelf());
    EXPECT_EQ(frame(), Lines{}) << "an inactive hierarchy gets no hooks";

    p.gameObject().setActive(true);
    EXPECT_EQ(journal().take(), (Lines{"P.enable", "Q.enable"})) << "no second awake, and R stays asleep";
    r.setActive(true);
    EXPECT_EQ(journal().take(), (Lines{"R.awake", "R.enable"}));
    const Lines next = frame();
    // Stops the test here if the list is empty, because calling front() on an empty vector is
    // undefined.
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "R.start") << "only R has not started yet";
    EXPECT_EQ(std::count(next.begin(), next.end(), "P.start"), 0);

    for (int i = 0; i < 3; ++i) {
        p.gameObject().setActive(false);
        p.gameObject().setActive(true);
    }
    const Lines toggled = journal().take();
    EXPECT_EQ(std::count(toggled.begin(), toggled.end(), "P.awake"), 0);
    EXPECT_EQ(std::count(toggled.begin(), toggled.end(), "P.enable"), 3);
    // R is active by now, so it follows its parent on each of the three rounds like any other
    // child, although it was asleep during the earlier toggle.
    EXPECT_EQ(std::count(toggled.begin(), toggled.end(), "R.disable"), 3);
}

TEST_F(LifecycleTest, ADisabledComponentIsAwakenedButNotEnabledOrStartedUntilEnabled) {
    engine::Scene& s = world.createScene("Level");
    GameObject& o = world.createObject("A", &s);
    Recorder* a = o.addComponent<Recorder>();
    a->setEnabled(false);
    EXPECT_EQ(journal().take(), Lines{}) << "nothing runs in a scene that is not loaded";
    world.activateScene(s);
    // Awake depends on the object being active, enable on the component being enabled as well.
    // With the component switched off, the scene's activation therefore brings only the first.
    EXPECT_EQ(journal().take(), Lines{"A.awake"});
    EXPECT_EQ(frame(), Lines{});
    EXPECT_FALSE(a->isActiveAndEnabled());

    a->setEnabled(true);
    EXPECT_EQ(journal().take(), Lines{"A.enable"});
    EXPECT_EQ(frame(), (Lines{"A.start", "A.fixed", "A.update", "A.late"}));
    a->setEnabled(false);
    a->setEnabled(true);
    // Toggling between frames records both hooks right away, without waiting for a step. Start is
    // tied to the component's first enabled frame and does not come back.
    EXPECT_EQ(journal().take(), (Lines{"A.disable", "A.enable"}));
    EXPECT_EQ(frame(), (Lines{"A.fixed", "A.update", "A.late"})) << "no second start";
}

TEST_F(LifecycleTest, AComponentDisabledBeforeItsFirstFrameStartsOnlyOnceEnabled) {
    Recorder& a = spawn("A");
    a.setEnabled(false);
    // Unlike the case above, the component was enabled first and so already had a start due.
    // Disabling it must hold that start back, not run it or lose it.
    EXPECT_EQ(journal().take(), (Lines{"A.awake", "A.enable", "A.disable"}));
    EXPECT_EQ(frame(), Lines{});
    a.setEnabled(true);
    // A.enable was recorded by setEnabled() before the step. It appears here because nothing took
    // it from the journal in between.
    EXPECT_EQ(frame(), (Lines{"A.enable", "A.start", "A.fixed", "A.update", "A.late"}));
}

TEST_F(LifecycleTest, AnInactiveObjectInALoadedSceneIsAwakenedOnItsFirstActivation) {
    engine::Scene& s = world.createScene("Level");
    GameObject& o = world.createObject("A", &s);
    o.setActive(false);
    o.addComponent<Recorder>();
    // Activation wakes only what is active in the scene, so A stays silent until its own
    // setActive(true), which then has to run the awake that was passed over.
    world.activateScene(s);
    EXPECT_EQ(journal().take(), Lines{});
    o.setActive(true);
    EXPECT_EQ(journal().take(), (Lines{"A.awake", "A.enable"}));
}

// ---- scenes -------------------------------------------------------------------

TEST_F(LifecycleTest, ObjectsMarkedToSurviveOutliveASceneChangeTheOthersAreDestroyed) {
    loadEmptyScene("One");
    Recorder& keeper = spawn("Keeper");
    Recorder& keptChild = spawn("KeptChild");
    keptChild.transform().setParent(&keeper.transform());
    Recorder& old = spawn("Old");
    world.dontDestroyOnLoad(keptChild.gameObject()); // marks the whole hierarchy from its root
    frame();
    journal().take();
    engine::Ref<GameObject> oldRef(&old.gameObject());

    engine::Scene& two = world.createScene("Two");
    // Passing the scene places the object in one that is not running yet, so its hooks wait for
    // activateScene().
    world.createObject("New", &two).addComponent<Recorder>();
    EXPECT_EQ(journal().take(), Lines{});
    world.activateScene(two);
    // The old scene is torn down completely before anything in the new one wakes, so a new
    // object's awake() does not meet objects of the old scene.
    EXPECT_EQ(journal().take(), (Lines{"Old.disable", "Old.destroy", "New.awake", "New.enable"}));
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(world.activeScene(), &two);
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_NE(world.find("Keeper/KeptChild"), nullptr);
    EXPECT_EQ(world.find("Old"), nullptr);
    // Only New has a start. The survivors keep running as they were and stay ahead of it, as they
    // were created earlier.
    EXPECT_EQ(frame(), (Lines{"New.start", "Keeper.fixed", "KeptChild.fixed", "New.fixed", "Keeper.update",
                              "KeptChild.update", "New.update", "Keeper.late", "KeptChild.late", "New.late"}));
}

// Between frames destruction is carried out at once; a callback that destroys
// something else while the world is walking its objects must not make it skip any.
TEST_F(LifecycleTest, ASceneChangeBetweenFramesTearsDownEveryObjectEvenWhenOnDestroyDestroysAnother) {
    loadEmptyScene("One");
    for (const char* n : {"B", "A", "D", "E", "F"}) spawn(n);
    world.find("A")->addComponent<Watcher>();
    frame();
    journal().take();
    // D comes after A in creation order and is still waiting for its turn when A's callback
    // destroys it. The Watcher's action does the same to F, the last object, so the list changes
    // both in the middle and at its end.
    journal().once("A.destroy", [this](Component&) { world.destroy(*world.find("D")); });
    journal().once("A.w.destroy", [this](Component&) { world.destroy(*world.find("F")); });

    engine::Scene& two = world.createScene("Two");
    world.activateScene(two);
    Lines lines = journal().take();
    // Sorted because this test is about completeness, not order. The comparison still catches an
    // object that was skipped and one whose hooks ran twice.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Lines{"A.destroy", "A.disable", "A.w.destroy", "A.w.disable", "B.destroy", "B.disable",
                            "D.destroy", "D.disable", "E.destroy", "E.disable", "F.destroy", "F.disable"}));
    EXPECT_EQ(frame(), Lines{}) << "nothing of the old scene runs on";
    EXPECT_TRUE(world.objectsOf(two).empty());
}

// The pattern of a class-wide instance: a second copy removes itself in awake().
class SelfRemover : public coretest::Recorder {
public:
    void awake() override {
        // The base hook runs first so that the awake line is recorded before the object asks for
        // its own destruction.
        Recorder::awake();
        world().destroy(gameObject());
    }
};

TEST_F(LifecycleTest, AnObjectDestroyingItselfInAwakeBetweenFramesIsTornDownSafely) {
    spawn("A");
    GameObject& o = world.createObject("S");
    // Taken before the component is added, because the object is already gone when addComponent()
    // returns and `o` can no longer be used.
    engine::Ref<GameObject> ref(&o);
    o.addComponent<SelfRemover>();
    EXPECT_EQ(journal().take(), (Lines{"A.awake", "A.enable", "S.awake", "S.enable", "S.disable", "S.destroy"}))
        << "the destruction waits for addComponent to finish, then runs at once";
    EXPECT_FALSE(ref);
    // A had not had a frame yet when S was torn down. Its pending start must survive the removal
    // of another object from the same world.
    EXPECT_EQ(frame(), (Lines{"A.start", "A.fixed", "A.update", "A.late"}));
}

} // namespace
