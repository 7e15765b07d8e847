// Loading scenes by name: at once or across frames, what replaces what, the
// progress an asynchronous load reports, and names that are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "scene_test_types.h"

namespace {

using engine::GameObject;
using scenetest::Marker;
using scenetest::markerJournal;
using scenetest::Probe;
using Lines = std::vector<std::string>;

// Gives each test a fresh world whose SceneManager reads scenes from a scratch folder. Tests load
// a scene, step the world with frame(), and compare what the components wrote to the shared marker
// journal. The journal lives outside the fixture, so it is emptied on both sides of a test to keep
// lines from leaking into the next one.
class SceneLoadingTest : public testing::Test {
protected:
    // The component types are registered before any test can ask for a load, since the scene files
    // refer to them by type name. The manager is kept as a plain pointer to what install()
    // returns, and the fixture does not delete it.
    SceneLoadingTest() {
        markerJournal().clear();
        scenetest::registerTypes(world.types());
        scenes = &engine::SceneManager::install(world, content.dir());
    }
    // This body runs before the members are destroyed, so anything the world writes while it is
    // torn down lands after this clear. The constructor's own clear covers that case for the next
    // test.
    ~SceneLoadingTest() override { markerJournal().clear(); }

    // A fixed step of 1/60 s, so tests count frames and do not depend on real time passing between
    // them.
    void frame() { world.step(1.0f / 60); }
    // Swapping with an empty vector both returns and drains the journal, so each call yields just
    // the lines written since the previous take. Call it and ignore the result to discard the
    // lines of a set-up step.
    Lines takeJournal() {
        Lines out;
        out.swap(markerJournal());
        return out;
    }
    // Dereferences both lookups unchecked, so the object must exist and carry a Marker. The
    // reference dies with the object: tests that keep it across a load must stop reading it once
    // the old scene is freed.
    Marker& marker(const char* object) { return *world.find(object)->getComponent<Marker>(); }
    // Falls back to "(none)" so that a test with no active scene fails on a readable comparison
    // and not on a null dereference.
    std::string activeName() const { return world.activeScene() ? world.activeScene()->name() : "(none)"; }

    // A scene of n objects with a Marker each, "Obj0" ... "Obj<n-1>", each a child of the one before
    // every fifth, so that building them takes real work and many frames.
    void writeBigScene(const std::string& name, int n) {
        std::string text = "{\"objects\": [";
        for (int i = 0; i < n; ++i) {
            if (i) text += ",";
            text += "{\"name\": \"Obj" + std::to_string(i) + "\"";
            // Indices divisible by five get no parent, which gives chains of five: Obj5 is a root,
            // Obj6 hangs under Obj5, Obj7 under Obj6, up to Obj9, and Obj10 starts the next chain.
            // A parent is always written earlier in the file than its child.
            if (i % 5) text += ", \"parent\": \"Obj" + std::to_string(i - 1) + "\"";
            // The count equals the object's index and the target names Obj0, so a test can tell
            // whether plain fields and cross-object references ended up on the right object. Obj0
            // refers to itself.
            text += ", \"components\": [{\"type\": \"Marker\"}, {\"type\": \"Probe\", \"fields\": {\"count\": " +
                    std::to_string(i) + ", \"target\": \"Obj0\"}}]}";
        }
        content.writeScene(name, text + "]}");
    }

    // Runs frames until the operation is done (the parser runs on its own thread:
    // while it has not reported, give it a moment between frames).
    template <class Each>
    int runUntilDone(const engine::AsyncOperation& op, Each each) {
        // The cap turns a load that hangs into a test failure. The count starts at 1, so the
        // returned value is the number of frames stepped, including the one that finished the
        // load.
        for (int frames = 1; frames <= 5000; ++frames) {
            const float before = op.progress();
            frame();
            // Called before the isDone() check, so the callback also sees the finishing frame.
            // Callbacks that read objects of the old scene must test isDone() themselves, because
            // those objects are torn down by then.
            each();
            if (op.isDone()) return frames;
            // Progress still at 0 on both sides of the frame means the parse has not reported yet.
            // Once building has begun there is no sleep, and frames run back to back.
            if (before == 0 && op.progress() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A non-fatal failure, because GoogleTest's fatal macros return void and cannot be used in
        // a function that returns an int.
        ADD_FAILURE() << "the load never finished";
        return -1;
    }

    scenetest::ScratchContent content; // before the world: its files outlive the loads
    engine::World world;
    engine::SceneManager* scenes = nullptr;
};

// Covers a load made between frames, which takes effect inside the call: the journal is checked
// right after loadScene() with no frame in between. Objects wake one after another, awake then
// enable, and an object marked to survive is left out of the teardown.
TEST_F(SceneLoadingTest, AnImmediateLoadReplacesTheSceneExceptObjectsMarkedToSurvive) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    EXPECT_EQ(activeName(), "Current");
    EXPECT_EQ(takeJournal(),
              (Lines{"Keeper.awake", "Keeper.enable", "Lamp.awake", "Lamp.enable", "Helper.awake", "Helper.enable"}));
    GameObject* keeper = world.find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // Lamp is a child of Keeper, so the path and the bare name must lead to the same object.
    EXPECT_EQ(world.find("Keeper/Lamp"), world.find("Lamp"));
    EXPECT_EQ(keeper->getComponent<Probe>()->buddy.get(), world.find("Helper")->getComponent<scenetest::Buddy>());
    // Runs what is still due after loading, such as start(), and drops its lines, so the next
    // journal holds just the replacement.
    frame();
    takeJournal();

    // The Ref turns false once its object is torn down, which the raw keeper pointer cannot show.
    // It is the handle to test after the load.
    engine::Ref<GameObject> keeperRef(keeper);
    world.dontDestroyOnLoad(*world.find("Helper"));
    ASSERT_TRUE(scenes->loadScene("Second"));
    // The old scene is disabled and destroyed completely before the first object of the new one
    // wakes. Helper has no lines here because surviving a load neither disables nor re-enables it.
    EXPECT_EQ(takeJournal(), (Lines{"Keeper.disable", "Keeper.destroy", "Lamp.disable", "Lamp.destroy",
                                    "Arrival.awake", "Arrival.enable", "Porch.awake", "Porch.enable"}));
    EXPECT_EQ(activeName(), "Second");
    EXPECT_FALSE(keeperRef);
    ASSERT_NE(world.find("Helper"), nullptr) << "marked to survive";
    EXPECT_EQ(world.find("Helper")->getComponent<scenetest::Buddy>()->count, 3);
    EXPECT_EQ(world.loadedScenes().size(), 2u) << "the new scene and the one of survivors";
    // A survivor must go on being stepped, not merely exist: one frame adds exactly one update.
    const int helperUpdates = marker("Helper").updates;
    frame();
    EXPECT_EQ(marker("Helper").updates, helperUpdates + 1);
}

// Inside a frame the same call only queues the load: it returns true while the old scene is still
// active. The swap comes after the updates and before Render, so Input sees "Current" and Render
// sees "Second" in one frame.
TEST_F(SceneLoadingTest, AnImmediateLoadAskedForDuringAFrameHappensInThatFramesSceneLoadPhase) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    frame();
    Marker& keeper = marker("Keeper");
    engine::Ref<Marker> keeperRef(&keeper);
    const int updatesBefore = keeper.updates;
    std::string seenAtRender;
    bool asked = false;
    world.addSystem(engine::FramePhase::Input, [&] {
        // The system stays registered and runs on each frame, so the flag keeps it to a single
        // request.
        if (asked) return;
        asked = true;
        EXPECT_TRUE(scenes->loadScene("Second"));
        EXPECT_EQ(activeName(), "Current") << "not yet";
    });
    // The -1 marks "not sampled yet". Only the first Render may read keeper, since the object is
    // freed at the end of that frame and a later read would touch released memory.
    int keeperUpdatesAtRender = -1;
    world.addSystem(engine::FramePhase::Render, [&] {
        seenAtRender = activeName();
        // Torn down by now but not yet freed (that is at the end of the frame).
        if (keeperUpdatesAtRender < 0) keeperUpdatesAtRender = keeper.updates;
    });
    frame();
    EXPECT_EQ(seenAtRender, "Second");
    EXPECT_EQ(keeperUpdatesAtRender, updatesBefore + 1) << "the old scene had this frame's updates before it went";
    EXPECT_FALSE(keeperRef);
    EXPECT_THAT(markerJournal(), testing::Contains("Arrival.awake"));
}

// A component of the scene being left that says when its memory goes.
class Leaver : public engine::Component {
public:
    // Must point at a live bool before the component is destroyed, because the destructor writes
    // through it without a check.
    bool* freed = nullptr;
    ~Leaver() override { *freed = true; }
};

// Loads a scene that replaces the task's own owner, then goes on using that owner in the same
// step. The parameters are references held in the coroutine's frame, so what they refer to has to
// outlive the step; the strings in seen record how far the body got.
engine::Task loadInFirstStep(engine::SceneManager& scenes, Leaver& self, const bool& freed, Lines& seen) {
    seen.push_back(scenes.loadScene("Second") ? "loaded" : "not loaded");
    seen.push_back(freed ? "owner freed while its task runs" : "owner still there");
    seen.push_back(self.gameObject().name()); // reads the owner after the load
    // Here the first step ends. By now the owner has been torn down, so the task must not be
    // resumed, and the line after this would show up as a fourth entry if it were.
    co_await engine::NextFrame{};
    seen.push_back("resumed after its owner went");
}

// startTask() runs the body up to its first co_await before returning. The load happens within
// that call, yet the owner's memory has to last until the step is over: freed is still false
// inside the step and already true when startTask() returns.
TEST_F(SceneLoadingTest, AnImmediateLoadFromATasksFirstStepFreesItsOwnerOnlyAfterTheStep) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    bool freed = false;
    Leaver& leaver = *world.createObject("Leaver").addComponent<Leaver>();
    leaver.freed = &freed;
    Lines seen;
    leaver.startTask(loadInFirstStep(*scenes, leaver, freed, seen)); // between frames: the load is at once
    EXPECT_EQ(seen, (Lines{"loaded", "owner still there", "Leaver"}));
    EXPECT_TRUE(freed) << "freed once the step is over";
    EXPECT_EQ(activeName(), "Second");
    frame();
    // Three entries and not four: the frame that would have resumed the task found nothing to
    // resume.
    EXPECT_EQ(seen.size(), 3u) << "the task ended with its owner";
}

// Follows one sliced load from request to activation by sampling after each frame, then checks the
// samples as a sequence. The old scene must stay active and updating until the last sample, and
// nothing of the new one may be findable before it.
TEST_F(SceneLoadingTest, AnAsynchronousLoadReportsProgressAcrossFramesAndIsDoneOnceActive) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    frame();
    writeBigScene("Many", 40);
    // Each of the 40 objects is handled twice, once to make it and once to fill it in, so 80 units
    // at 4 a frame take about 20 frames.
    scenes->setObjectsPerFrame(4);
    // Includes the three Markers of "Current" (Keeper, Lamp and Helper), which is why the final
    // count subtracts 3 before adding the 40 new ones.
    const int markersBefore = Marker::live;
    takeJournal();

    auto op = scenes->loadSceneAsync("Many");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->progress(), 0.0f) << "0 at the start";
    EXPECT_FALSE(op->isDone());

    struct Sample {
        float progress;
        bool done;
        std::string active;
        int keeperUpdates;
        bool builtFound;
    };
    std::vector<Sample> samples;
    // Belongs to the scene being replaced, so the sampler reads it only while the load is
    // unfinished and stores -1 in the last sample.
    Marker& keeper = marker("Keeper");
    runUntilDone(*op, [&] {
        const bool done = op->isDone();
        samples.push_back({op->progress(), done, activeName(), done ? -1 : keeper.updates,
                           world.find("Obj39") != nullptr});
    });
    ASSERT_GE(samples.size(), 3u);

    // Progress never goes back, and building takes many frames of real slices.
    std::set<float> building;
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_GE(samples[i].progress, samples[i - 1].progress) << i;
    // A set keeps distinct values, so frames that made no progress do not count. The bounds leave
    // out the parse (0) and the finished states (0.9 and 1.0).
    for (const Sample& s : samples)
        if (s.progress > 0 && s.progress < 0.9f) building.insert(s.progress);
    EXPECT_GE(building.size(), 10u) << "40 objects, 4 per frame, each made then filled in";

    // Full (0.9) for exactly one frame before the new scene is active; done only once it is.
    const Sample& last = samples.back();
    const Sample& beforeLast = samples[samples.size() - 2];
    EXPECT_TRUE(last.done);
    EXPECT_EQ(last.progress, 1.0f);
    EXPECT_EQ(last.active, "Many");
    EXPECT_EQ(beforeLast.progress, 0.9f);
    EXPECT_FALSE(beforeLast.done);
    // The two are the 0.9 sample and the final 1.0. A third would mean the built scene sat waiting
    // for an extra frame although activation was allowed.
    EXPECT_EQ(std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.progress >= 0.9f; }), 2);

    // Until then the current scene runs on, and the new one is invisible.
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        EXPECT_EQ(samples[i].active, "Current") << i;
        EXPECT_FALSE(samples[i].builtFound) << i;
        // The first sample has no predecessor to compare with. From the second on, one more Keeper
        // update per sample shows that no frame of the running scene was skipped.
        if (i) {
            EXPECT_EQ(samples[i].keeperUpdates, samples[i - 1].keeperUpdates + 1) << i;
        }
    }
    EXPECT_TRUE(last.builtFound);
    const Lines journal = takeJournal();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& l) { return l.ends_with(".awake"); }),
              40);
    EXPECT_THAT(journal, testing::Contains("Keeper.destroy"));
    frame(); // the replaced scene's objects are freed at the end of a frame
    EXPECT_EQ(Marker::live, markersBefore - 3 + 40);
    EXPECT_EQ(world.find("Obj7")->getComponent<Probe>()->target.get(), world.find("Obj0"));
    // 7 % 5 is 2, so Obj7 was written with a parent, the object just before it.
    EXPECT_EQ(world.find("Obj7")->transform().parent(), &world.find("Obj6")->transform());
}

// With waiting switched on, the frame after a request blocks until the parse is finished, so the
// frame count depends on the number of units alone. The same scene is loaded twice and must take
// the same number of frames both times.
TEST_F(SceneLoadingTest, WaitingForTheParseALoadTakesTheSameFramesHoweverLongTheParse) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    frame();
    // Big enough that its parse takes far longer than an empty frame.
    writeBigScene("Many", 3000);
    scenes->setObjectsPerFrame(1000);
    scenes->setWaitForParse(true);
    std::vector<int> frames;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        auto op = scenes->loadSceneAsync(load == 0 ? "Many" : "Current");
        frame();
        // Without the wait, a parse of 3000 objects could leave progress at 0 for several frames.
        EXPECT_GT(op->progress(), 0.0f) << "the first frame after the request has the parsed scene";
        int n = 1;
        while (!op->isDone() && n < 100) {
            frame();
            ++n;
        }
        EXPECT_TRUE(op->isDone());
        frames.push_back(n);
        if (load == 0) {
            EXPECT_EQ(activeName(), "Many");
        }
    }
    // Again, now that the files are in the page cache: the same count.
    auto again = scenes->loadSceneAsync("Many");
    // Starts at 0 because no frame has run since this request, while the loop above starts at 1
    // after its explicit frame. Both therefore count the total and can be compared.
    int n = 0;
    while (!again->isDone() && n < 100) {
        frame();
        ++n;
    }
    EXPECT_EQ(n, frames[0]);
}

// Waits (a frame at a time) until the load has reached `progress`.
#define RUN_UNTIL_PROGRESS(op, at)                                                      \
    for (int i = 0; i < 2000 && (op)->progress() < (at); ++i) {                         \
        frame();                                                                        \
        if ((op)->progress() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1)); \
    }

// Holding a load stops it at 0.9 with its objects built but not findable and not awake, for as
// long as the flag stays false. Releasing it in Input, which comes before SceneLoad, activates the
// scene in the same frame.
TEST_F(SceneLoadingTest, AHeldLoadWaitsBuiltUntilAllowedAndThenActivatesInThatFrame) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    frame();
    writeBigScene("Many", 40);
    scenes->setObjectsPerFrame(4);
    Marker& keeper = marker("Keeper");
    takeJournal();

    auto op = scenes->loadSceneAsync("Many");
    // Set before the first frame is stepped, since a finished load would otherwise activate itself
    // one frame after reaching 0.9.
    op->allowSceneActivation = false;
    RUN_UNTIL_PROGRESS(op, 0.9f);
    ASSERT_EQ(op->progress(), 0.9f) << "built";
    const int updates = keeper.updates;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(activeName(), "Current");
    EXPECT_EQ(keeper.updates, updates + 30) << "the current scene runs on while the next one waits";
    EXPECT_EQ(world.find("Obj0"), nullptr);
    EXPECT_TRUE(takeJournal().empty()) << "nothing of the waiting scene woke";

    // Allowed from inside a frame: active in that frame's SceneLoad phase.
    std::string atRender;
    world.addSystem(engine::FramePhase::Render, [&] { atRender = activeName(); });
    world.addSystem(engine::FramePhase::Input, [&] { op->allowSceneActivation = true; });
    frame();
    EXPECT_EQ(atRender, "Many");
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    const Lines journal = takeJournal();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& l) { return l.ends_with(".awake"); }),
              40);
    EXPECT_THAT(journal, testing::Contains("Keeper.destroy"));
}

// Allowing a held load early overrides the per-frame limit: at one unit a frame most of the 80
// units are still open, and a single frame has to build the rest, activate the scene, and run
// awake() and start() before drawing.
TEST_F(SceneLoadingTest, AHeldLoadAllowedBeforeItIsBuiltIsFinishedInThatFrame) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    frame();
    writeBigScene("Many", 40);
    scenes->setObjectsPerFrame(1);
    auto op = scenes->loadSceneAsync("Many");
    op->allowSceneActivation = false;
    RUN_UNTIL_PROGRESS(op, 0.2f);
    // Guards the premise. If the load were nearly built here, finishing it in one frame would
    // prove nothing.
    ASSERT_LT(op->progress(), 0.5f) << "a good part of it is still to build";
    takeJournal();

    long startsWhenDrawn = -1;
    world.addSystem(engine::FramePhase::Render, [&] {
        // Counts in the journal without draining it, so the same lines are still there for the
        // order checks below.
        startsWhenDrawn = std::count_if(markerJournal().begin(), markerJournal().end(),
                                        [](const std::string& l) { return l.ends_with(".start"); });
    });
    op->allowSceneActivation = true;
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(activeName(), "Many");
    EXPECT_EQ(startsWhenDrawn, 40) << "the frame that activates the scene draws it before its start()s ran";
    ASSERT_NE(world.find("Obj39"), nullptr);
    EXPECT_EQ(world.find("Obj39")->getComponent<Probe>()->count, 39) << "its fields are set";
    EXPECT_EQ(world.find("Obj7")->getComponent<Probe>()->target.get(), world.find("Obj0"));
    const Lines journal = takeJournal();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& l) { return l.ends_with(".awake"); }),
              40);
    // Every start() in the activating frame, after every awake(), before the frame is drawn.
    const auto is = [](const char* what) { return [what](const std::string& l) { return l.ends_with(what); }; };
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), is(".start")), 40)
        << "start() in the frame of the activation";
    // base() of a reverse iterator points one past the element found, so stepping back by one
    // gives the last awake() as a forward iterator that can be compared with the first start().
    const auto lastAwake = std::find_if(journal.rbegin(), journal.rend(), is(".awake")).base() - 1;
    EXPECT_LT(lastAwake, std::find_if(journal.begin(), journal.end(), is(".start"))) << "a start() before an awake()";
    frame();
    const Lines next = takeJournal();
    EXPECT_EQ(std::count_if(next.begin(), next.end(), [](const std::string& l) { return l.ends_with(".start"); }), 0)
        << "started twice";
}

// Six Warmed objects (levels 0..5) and a plain Marker between them.
void writeWarmScene(scenetest::ScratchContent& content) {
    // Each level equals the object's index, so a prepare line such as "W3.prepare 3" shows both
    // which object was prepared and that its field was already set. Plain goes in after W2 to have
    // a component without a prepare line in the middle.
    std::string text = "{\"objects\": [";
    for (int i = 0; i < 6; ++i) {
        text += std::string(i ? "," : "") + "{\"name\": \"W" + std::to_string(i) +
                "\", \"components\": [{\"type\": \"Warmed\", \"fields\": {\"level\": " + std::to_string(i) + "}}]}";
        if (i == 2) text += ",{\"name\": \"Plain\", \"components\": [{\"type\": \"Marker\"}]}";
    }
    content.writeScene("Warm", text + "]}");
}

TEST_F(SceneLoadingTest, ComponentsArePreparedOnceWithTheirFieldsBeforeAnythingOfTheirSceneWakes) {
    writeWarmScene(content);
    const Lines prepares = {"W0.prepare 0", "W1.prepare 1", "W2.prepare 2",
                            "W3.prepare 3", "W4.prepare 4", "W5.prepare 5"};
    const auto prepareLines = [](const Lines& j) {
        Lines out;
        for (const std::string& l : j)
            if (l.find(".prepare") != std::string::npos) out.push_back(l);
        return out;
    };
    // Index of the first awake line, or the journal's size when there is none. The sliced part
    // below relies on the second case to show that nothing woke in a frame.
    const auto firstWake = [](const Lines& j) {
        return std::find_if(j.begin(), j.end(), [](const std::string& l) { return l.ends_with(".awake"); }) - j.begin();
    };

    // At once: every prepare, then the awake/enable pairs in creation order.
    ASSERT_TRUE(scenes->loadScene("Warm"));
    Lines journal = takeJournal();
    EXPECT_EQ(prepareLines(journal), prepares);
    // The six prepare lines fill positions 0 to 5, so the first awake at 6 means all preparation
    // came before any waking.
    EXPECT_EQ(firstWake(journal), 6);
    EXPECT_EQ(std::vector<std::string>(journal.begin() + 6, journal.begin() + 10),
              (Lines{"W0.awake", "W0.enable", "W1.awake", "W1.enable"}));
    EXPECT_EQ(world.find("W4")->getComponent<scenetest::Warmed>()->prepared, 1);

    // Across frames, one unit a frame: at most one prepare a frame, the running
    // scene updating between them, and nothing woken until all are prepared.
    ASSERT_TRUE(scenes->loadScene("Current"));
    // Lets the start() calls of "Current" happen now, and the next line drops them. Left in, they
    // would be added to the seven starts expected at the end.
    frame();
    takeJournal();
    Marker& keeper = marker("Keeper");
    scenes->setObjectsPerFrame(1);
    auto op = scenes->loadSceneAsync("Warm");
    std::vector<size_t> preparesPerFrame;
    journal.clear();
    int keeperUpdates = keeper.updates;
    runUntilDone(*op, [&] {
        const Lines j = takeJournal();
        preparesPerFrame.push_back(prepareLines(j).size());
        if (!op->isDone()) {
            // The expected value is advanced by one on each unfinished frame, so a frame without a
            // Keeper update, or with two, fails at once.
            EXPECT_EQ(keeper.updates, ++keeperUpdates);
            EXPECT_EQ(firstWake(j), static_cast<std::ptrdiff_t>(j.size())) << "woken before the activation";
        }
        journal.insert(journal.end(), j.begin(), j.end());
    });
    EXPECT_EQ(prepareLines(journal), prepares);
    EXPECT_EQ(*std::max_element(preparesPerFrame.begin(), preparesPerFrame.end()), 1u) << "sliced";
    EXPECT_EQ(preparesPerFrame.back(), 0u) << "the activating frame prepares nothing";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(world.find("W" + std::to_string(i))->getComponent<scenetest::Warmed>()->prepared, 1);
    // Six W objects and Plain make seven.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& l) { return l.ends_with(".start"); }),
              7)
        << "started in the activating frame";
    frame();
    const Lines next = takeJournal();
    EXPECT_EQ(std::count_if(next.begin(), next.end(), [](const std::string& l) { return l.ends_with(".start"); }), 0);
}

// A prepare() with more to do than a frame holds asks to be called again: its
// parts come one a slice, in order, the next component waits for its last
// part, and nothing of the scene wakes before every part is done, whether
// the load runs across frames or at once.
TEST_F(SceneLoadingTest, APrepareThatAsksAgainGetsItsPartsBeforeTheNextAndBeforeAnythingWakes) {
    content.writeScene("Parts", R"({"objects": [
      {"name": "Big", "components": [{"type": "Piecewise", "fields": {"parts": 4}}]},
      {"name": "After", "components": [{"type": "Warmed", "fields": {"level": 7}}]}]})");
    const Lines preparation = {"Big.part 1", "Big.part 2", "Big.part 3", "Big.part 4", "After.prepare 7"};
    // Sorts the lines of Big and After into preparation and waking, and ignores other objects and
    // start(). Whatever is not awake or enable goes to prepared, so an unexpected line breaks the
    // exact comparison later and does not vanish.
    const auto split = [](const Lines& j, Lines& prepared, Lines& woken) {
        for (const std::string& l : j)
            if ((l.starts_with("Big.") || l.starts_with("After.")) && !l.ends_with(".start")) // not the scene it replaces
                (l.ends_with(".awake") || l.ends_with(".enable") ? woken : prepared).push_back(l);
    };
    for (const bool sliced : {true, false}) {
        SCOPED_TRACE(sliced ? "across frames" : "at once");
        ASSERT_TRUE(scenes->loadScene("Current"));
        frame();
        takeJournal();
        Lines prepared, woken;
        if (sliced) {
            scenes->setObjectsPerFrame(64); // room for everything: only the asking splits it
            auto op = scenes->loadSceneAsync("Parts");
            std::vector<Lines> perFrame;
            runUntilDone(*op, [&] {
                const Lines j = takeJournal();
                Lines p, w;
                split(j, p, w);
                if (!op->isDone()) {
                    EXPECT_TRUE(w.empty()) << "woken before every part was prepared";
                }
                // Kept per frame as well as joined: the joined list proves the order, and the
                // separate lists prove that two parts of Big did not share a frame.
                perFrame.push_back(p);
                prepared.insert(prepared.end(), p.begin(), p.end());
                woken.insert(woken.end(), w.begin(), w.end());
            });
            for (const Lines& p : perFrame)
                EXPECT_LE(std::count_if(p.begin(), p.end(), [](const std::string& l) { return l.starts_with("Big."); }), 1)
                    << "one part a frame";
        } else {
            ASSERT_TRUE(scenes->loadScene("Parts"));
            split(takeJournal(), prepared, woken);
        }
        EXPECT_EQ(prepared, preparation);
        EXPECT_EQ(woken, (Lines{"Big.awake", "Big.enable", "After.awake", "After.enable"}));
        EXPECT_EQ(world.find("Big")->getComponent<scenetest::Piecewise>()->done, 4);
    }
}

// A window's load stops a frame's slice once it has run its time (a unit
// begun always finishes): preparations longer than that come one a frame,
// however many units a frame allows. On a fixed time step only the count of
// units splits a load, so a run takes the same frames on any machine.
TEST_F(SceneLoadingTest, AWindowsLoadKeepsEachFramesSliceShortAFixedStepCountsUnitsOnly) {
    // Four objects whose preparation takes 3 ms each, long enough to use up a frame's time in the
    // window case.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 4; ++i)
        text += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                R"(", "components": [{"type": "Slow", "fields": {"ms": 3}}]})";
    content.writeScene("Slow", text + "]}");
    for (const bool fixedStep : {false, true}) {
        SCOPED_TRACE(fixedStep ? "fixed time step" : "window");
        ASSERT_TRUE(scenes->loadScene("Current"));
        frame();
        takeJournal();
        scenes->setObjectsPerFrame(64);
        // This switch selects the mode under test. With 64 units allowed, the count alone would
        // let all four preparations into one frame, so a split can only come from the time limit.
        scenes->setWaitForParse(fixedStep);
        auto op = scenes->loadSceneAsync("Slow");
        size_t most = 0, total = 0;
        runUntilDone(*op, [&] {
            const Lines j = takeJournal();
            const size_t n = static_cast<size_t>(
                std::count_if(j.begin(), j.end(), [](const std::string& l) { return l.ends_with(".prepare"); }));
            most = std::max(most, n);
            total += n;
        });
        EXPECT_EQ(total, 4u);
        // On a fixed step all four land in one frame. In a window, the first one uses up the slice
        // and the next waits for the following frame.
        EXPECT_EQ(most, fixedStep ? 4u : 1u);
    }
}

// A request made during a load is not queued. The caller receives the operation already running,
// one line is logged, and "Second" stays unloaded even after "Many" is done, until it is asked for
// again.
TEST_F(SceneLoadingTest, ASecondRequestWhileLoadingGetsTheOperationInFlight) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    writeBigScene("Many", 10);
    auto first = scenes->loadSceneAsync("Many");
    engine::LogCapture log;
    auto second = scenes->loadSceneAsync("Second");
    EXPECT_EQ(second, first);
    EXPECT_EQ(log.count("scene \"Second\" not loaded: \"Many\" is already loading"), 1u);
    runUntilDone(*first, [] {});
    EXPECT_FALSE(first->failed());
    EXPECT_EQ(activeName(), "Many");
    EXPECT_EQ(world.find("Arrival"), nullptr);

    auto third = scenes->loadSceneAsync("Second"); // once done, a new request is served
    EXPECT_NE(third, first);
    runUntilDone(*third, [] {});
    EXPECT_EQ(activeName(), "Second");
}

// Unlike a second asynchronous request, an immediate load wins over the one in flight. The
// abandoned operation ends as both done and failed, so code waiting on isDone() is released and
// can tell that its scene did not arrive.
TEST_F(SceneLoadingTest, AnImmediateLoadOverridesAnAsynchronousOneInFlight) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    writeBigScene("Many", 30);
    scenes->setObjectsPerFrame(2);
    const int markersBefore = Marker::live;
    auto op = scenes->loadSceneAsync("Many");
    for (int i = 0; i < 200 && op->progress() < 0.3f; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Makes sure there are half-built objects to throw away; otherwise the count of live Markers
    // below would not test their removal.
    ASSERT_GT(op->progress(), 0.1f) << "some of it is built";
    engine::LogCapture log;
    ASSERT_TRUE(scenes->loadScene("Second"));
    EXPECT_TRUE(log.contains("scene \"Many\" load abandoned for \"Second\""));
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(activeName(), "Second");
    // Freeing happens at the end of a frame, so the live count is right only after this step. It
    // then loses the 3 of "Current" and gains Arrival and Porch.
    frame();
    EXPECT_EQ(world.find("Obj0"), nullptr);
    EXPECT_EQ(Marker::live, markersBefore - 3 + 2) << "the half-built scene is gone, Second's two are here";
}

TEST_F(SceneLoadingTest, AnUnknownSceneIsLoggedAndTheCurrentSceneKeepsRunning) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    frame();
    Marker& keeper = marker("Keeper");
    takeJournal();
    engine::LogCapture log;

    EXPECT_FALSE(scenes->sceneExists("Nope"));
    EXPECT_TRUE(scenes->sceneExists("Current"));
    EXPECT_FALSE(scenes->loadScene("Nope"));
    EXPECT_EQ(log.count("scene \"Nope\" could not be loaded: there is no scene named \"Nope\" (" + content.dir() +
                        "/scenes/Nope.json: no such file)"),
              1u);
    // A refused request still returns an operation, already done and failed with no frame stepped,
    // so callers can treat it like any other.
    auto op = scenes->loadSceneAsync("Nope");
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_THAT(op->error(), testing::HasSubstr("there is no scene named \"Nope\""));
    // One from loadScene() and one from loadSceneAsync(). Asking sceneExists() logs nothing.
    EXPECT_EQ(log.lines().size(), 2u) << "one line per request";
    EXPECT_FALSE(scenes->loading());

    const int updates = keeper.updates;
    frame();
    frame();
    EXPECT_EQ(keeper.updates, updates + 2);
    EXPECT_EQ(activeName(), "Current");
    // Two frames of plain updates write no journal lines, so an empty journal means the refused
    // loads neither tore down nor woke anything.
    EXPECT_EQ(takeJournal(), Lines{});
}

TEST_F(SceneLoadingTest, NamesThatCouldReachOutsideTheScenesFolderAreRefused) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    // Files these names would reach if they were used as paths.
    content.writeFile("Current.json", "{\"objects\": []}");
    // This file sits inside the scenes folder under exactly the name asked for, so the refusal
    // must come from the leading dot and not from a missing file.
    content.writeScene(".Current", "{\"objects\": []}");
    const std::string names[] = {"../Current", "scenes/../Current", "../scenes/Current", "..", ".Current",
                                 "Current/",   "/etc/passwd",       "",                  " Current", "a\\b",
                                 std::string(200, 'a')};
    for (const std::string& name : names) {
        SCOPED_TRACE("\"" + name + "\"");
        // A new capture for each name, so the count of two covers this name's loadScene() and
        // loadSceneAsync() alone.
        engine::LogCapture log;
        EXPECT_FALSE(scenes->sceneExists(name));
        EXPECT_FALSE(scenes->loadScene(name));
        auto op = scenes->loadSceneAsync(name);
        EXPECT_TRUE(op->failed());
        EXPECT_EQ(log.count("scene \"" + name + "\" could not be loaded: there is no scene named \"" + name + "\""),
                  2u);
    }
    EXPECT_EQ(activeName(), "Current");
    EXPECT_NE(world.find("Keeper"), nullptr);
}

} // namespace
