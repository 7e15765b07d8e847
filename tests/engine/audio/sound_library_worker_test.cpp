// The sound library's worker: renders ahead of need off the main thread and
// hands the samples back through the main-thread queue. Runs under
// ThreadSanitizer in CI (label "threads").
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/synth/recipe.h"
#include "engine/audio/synth/render.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;
using namespace engine::audio;

namespace {

// Twelve seconds of layered notes: long enough that a test sees it mid-render.
constexpr const char* kLongRecipe =
    R"({"length": 12, "layers": [{"wave": "saw", "freq": 220, "duration": 0.5, "unison": {"voices": 7, "detune": 0.2},
        "repeat": {"count": 24, "interval": 0.5}}], "effects": [{"type": "reverb"}]})";

class SoundWorkerTest : public ::testing::Test {
protected:
    SoundWorkerTest()
        : dir(fs::path(REEDWATER_TEST_BIN_DIR) /
              ("worker_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          system(AudioOptions{false, {}, 4}), queue(std::make_shared<engine::MainThreadQueue>()) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        write("beep", R"({"length": 0.2, "layers": [{"wave": "sine", "freq": 880, "duration": 0.1}]})");
        write("broken", R"({"length": 0.2, "layers": [{"wave": "kazoo", "freq": 880, "duration": 0.1}]})");
        write("long", kLongRecipe);
    }
    ~SoundWorkerTest() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }
    HandBack handBack() {
        return [q = queue](std::function<void()> work) { q->post(std::move(work)); };
    }
    // Drains the queue as a main loop would until `name` is made (bounded).
    void drainUntilMade(SoundLibrary& lib, const std::string& name) {
        for (int i = 0; i < 20000 && lib.rendering(name); ++i) {
            queue->drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    fs::path dir;
    AudioSystem system;
    std::shared_ptr<engine::MainThreadQueue> queue;
    engine::LogCapture log;
};

TEST_F(SoundWorkerTest, APrefetchedSoundArrivesThroughTheQueue) {
    SoundLibrary lib(system, dir, handBack());
    lib.prefetch("beep");
    EXPECT_TRUE(lib.rendering("beep"));
    drainUntilMade(lib, "beep");
    ASSERT_FALSE(lib.rendering("beep")) << "the hand-back never made the clip";
    fs::remove(dir / "beep.json"); // made: no second read or render
    const Clip* c = lib.clip("beep");
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->seconds(), 0.2, 1e-4);
    lib.prefetch("beep"); // made already: nothing starts
    EXPECT_FALSE(lib.rendering("beep"));
    EXPECT_EQ(lib.clip("beep"), c);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundWorkerTest, AskingBeforeTheHandBackWaitsAndTheLateHandBackChangesNothing) {
    SoundLibrary lib(system, dir, handBack());
    lib.prefetch("long");
    lib.prefetch("beep"); // queued behind the long one
    const Clip* beep = lib.clip("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(beep->seconds(), 0.2, 1e-4);
    const Clip* long_ = lib.clip("long");
    ASSERT_NE(long_, nullptr);
    EXPECT_NEAR(long_->seconds(), 12.0, 1e-3);
    // The worker's hand-backs are still queued; they find the clips made.
    for (int i = 0; i < 50; ++i) {
        queue->drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(lib.clip("beep"), beep);
    EXPECT_EQ(lib.clip("long"), long_);
}

TEST_F(SoundWorkerTest, ABadRecipeIsLoggedOnceAtPrefetchAndNeverRendered) {
    SoundLibrary lib(system, dir, handBack());
    lib.prefetch("broken");
    lib.prefetch("../beep");
    EXPECT_FALSE(lib.rendering("broken"));
    EXPECT_EQ(lib.clip("broken"), nullptr);
    EXPECT_EQ(lib.clip("../beep"), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("unknown oscillator"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("not a sound name"), std::string::npos) << log.lines()[1];
}

TEST_F(SoundWorkerTest, HeldRendersWaitForTheStartYetAClipWantedMeanwhileIsMade) {
    write("chirp", R"({"length": 0.1, "layers": [{"wave": "square", "freq": 440, "duration": 0.05}]})");
    SoundLibrary lib(system, dir, handBack());
    lib.holdRenders();
    lib.prefetch("beep");
    lib.prefetch("chirp");
    for (int i = 0; i < 50; ++i) {
        queue->drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(lib.rendering("beep")) << "a held render was made";
    EXPECT_TRUE(lib.rendering("chirp"));
    // Wanted before the start: made now, not left waiting for a worker that never runs.
    const Clip* beep = lib.clip("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(beep->seconds(), 0.2, 1e-4);
    lib.startRenders();
    drainUntilMade(lib, "chirp");
    ASSERT_FALSE(lib.rendering("chirp")) << "the start did not reach the queued render";
    fs::remove(dir / "chirp.json");
    ASSERT_NE(lib.clip("chirp"), nullptr);
    EXPECT_NEAR(lib.clip("chirp")->seconds(), 0.1, 1e-4);
    EXPECT_EQ(lib.clip("beep"), beep);
}

TEST_F(SoundWorkerTest, WithoutAHandBackPrefetchLeavesTheRenderToClip) {
    SoundLibrary lib(system, dir);
    lib.prefetch("beep");
    EXPECT_FALSE(lib.rendering("beep"));
    EXPECT_NE(lib.clip("beep"), nullptr);
}

TEST_F(SoundWorkerTest, DestroyingTheLibraryMidRenderStopsTheWorkerAndLaterHandBacksDoNothing) {
    {
        SoundLibrary lib(system, dir, handBack());
        lib.prefetch("beep");
        lib.prefetch("long");
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the worker is into "long" by now
    } // joins: the long render is cancelled between notes
    EXPECT_NO_FATAL_FAILURE(queue->drain()); // a queued hand-back for "beep" finds no library
}

TEST(SynthCancel, ARenderAskedToStopReturnsNoSamples) {
    const synth::RecipeResult r = synth::parseRecipe(kLongRecipe, "long.json");
    ASSERT_TRUE(r.ok()) << r.error;
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(synth::renderRecipe(*r.recipe, &cancel).samples.empty());
    cancel = false;
    EXPECT_EQ(synth::renderRecipe(*r.recipe, &cancel).samples.size(), 12u * 44100u);
}

// A source that wakes in a scene starts its clip rendering at once, and the
// world's main-thread queue brings it back: the first play does not render.
TEST_F(SoundWorkerTest, AWakingSourceStartsItsClipAndTheWorldsQueueFinishesIt) {
    engine::World world;
    engine::registerAudioComponents(world.types());
    engine::AudioService& audio = engine::AudioService::install(world, dir.string(), AudioOptions{false, {}, 4});
    engine::GameObject& music = world.createObject("Music");
    music.setActive(false); // fields first, as a scene file sets them, then the wake
    auto* source = music.addComponent<engine::AudioSource>();
    source->clip = "beep";
    music.setActive(true);
    EXPECT_TRUE(audio.library().rendering("beep")) << "the wake did not start the render";
    for (int i = 0; i < 20000 && audio.library().rendering("beep"); ++i) {
        world.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(audio.library().rendering("beep"));
    fs::remove(dir / "beep.json");
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NE(audio.library().clip("beep"), nullptr);
}

// A source that wakes before the first frame (the splash's, loaded before
// the main loop) renders from the second frame on: the first is drawn
// without the synthesis beside it. It still arrives through the queue.
TEST_F(SoundWorkerTest, ASourceWokenBeforeTheFirstFrameRendersFromTheSecond) {
    engine::World world;
    engine::registerAudioComponents(world.types());
    engine::AudioService& audio = engine::AudioService::install(world, dir.string(), AudioOptions{false, {}, 4});
    engine::GameObject& music = world.createObject("Music");
    music.setActive(false);
    music.addComponent<engine::AudioSource>()->clip = "beep";
    music.setActive(true);
    world.step(1.0f / 60.0f);
    // A render started with the first frame would be done (a beep takes a
    // millisecond or so) and handed back at the start of the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(audio.library().rendering("beep")) << "the render ran beside the first frame";
    for (int i = 0; i < 20000 && audio.library().rendering("beep"); ++i) {
        world.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(audio.library().rendering("beep")) << "the render never started";
}

// Playing a source whose clip is still rendering does not wait for it: the
// source counts as playing at once and really starts when the clip arrives;
// one stopped meanwhile stays silent.
TEST_F(SoundWorkerTest, APlayBeforeTheClipArrivesStartsItLaterInsteadOfWaiting) {
    engine::World world;
    engine::registerAudioComponents(world.types());
    engine::AudioService& audio = engine::AudioService::install(world, dir.string(), AudioOptions{false, {}, 4});
    auto makeSource = [&](const char* name) {
        engine::GameObject& o = world.createObject(name);
        o.setActive(false);
        auto* source = o.addComponent<engine::AudioSource>();
        source->clip = "long";
        source->loop = true;
        o.setActive(true);
        return source;
    };
    engine::AudioSource* music = makeSource("Music");
    engine::AudioSource* stopped = makeSource("Stopped");
    music->play();
    stopped->play();
    EXPECT_TRUE(audio.library().rendering("long")) << "play() waited for the render";
    EXPECT_TRUE(music->isPlaying());
    stopped->stop();
    EXPECT_FALSE(stopped->isPlaying());
    for (int i = 0; i < 20000 && audio.library().rendering("long"); ++i) {
        world.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(audio.library().rendering("long"));
    world.step(1.0f / 60.0f); // the late update binds the clip and starts it
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
}

} // namespace
