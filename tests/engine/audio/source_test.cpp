/*
 * Exercises Source and AudioSystem together: play states, one-shots, clamping, the numbers sent to
 * the mix, and the ends of clips. A PlayHistory registered as the system's observer records
 * events, so tests can check what happened and in which order as well as the final state. The
 * parameterised tests hold to what is true on both paths, while SilentPlayback checks exact times,
 * which only a clock driven by update() can give. The last test waits in real time for a clip to
 * end on a device.
 */
#include "engine/audio/source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/play_history.h"
#include "engine/log/log.h"

using namespace engine::audio;
using engine::audio::testing::Mode;

namespace {

// Every source test runs twice: on OpenAL Soft's null device (the real
// device path, silent) and with no device at all (the simulated path).
class SourceTest : public ::testing::TestWithParam<Mode> {
protected:
    SourceTest() : system(engine::audio::testing::optionsFor(GetParam())) {
        // Registered before anything plays, so records()[0] is the first event a test causes.
        system.setObserver(&history);
        // Thirty seconds outlasts the tests, so on the null device, where real time passes, this
        // clip does not end by itself halfway through one.
        longClip = system.createClip("long", engine::audio::testing::tone(30.0));
        shortClip = system.createClip("short", engine::audio::testing::tone(0.5));
    }

    bool device() const { return GetParam() == Mode::NullDevice; }

    engine::LogCapture log;
    AudioSystem system;
    PlayHistory history;
    const Clip* longClip = nullptr;
    const Clip* shortClip = nullptr;
};

TEST_P(SourceTest, OpensTheDeviceItWasAskedFor) {
    EXPECT_EQ(system.hasDevice(), device());
    EXPECT_EQ(system.deviceName().empty(), !device());
    ASSERT_NE(longClip, nullptr);
    EXPECT_EQ(longClip->name(), "long");
    EXPECT_NEAR(longClip->seconds(), 30.0, 1e-6);
    EXPECT_NE(longClip->id(), shortClip->id());
}

enum class Act { Play, Pause, Unpause, Stop };

struct Step {
    Act act;
    PlayState expect;
};

// One script for a fresh source. The acts run in order and the state is checked after each, so an
// expected value depends on all the acts before it.
struct StateCase {
    const char* what;
    bool withClip;
    std::vector<Step> steps;
};

// Play from Paused resumes and Play from Playing restarts, but both end in Playing, so this table
// cannot tell them apart. The playback time in SilentPlayback does.
const std::vector<StateCase> kStateCases = {
    {"play pause resume stop", true,
     {{Act::Play, PlayState::Playing}, {Act::Pause, PlayState::Paused}, {Act::Play, PlayState::Playing},
      {Act::Stop, PlayState::Stopped}}},
    {"unpause resumes, pause twice holds", true,
     {{Act::Play, PlayState::Playing}, {Act::Pause, PlayState::Paused}, {Act::Pause, PlayState::Paused},
      {Act::Unpause, PlayState::Playing}}},
    {"nothing to pause or unpause when stopped", true,
     {{Act::Pause, PlayState::Stopped}, {Act::Unpause, PlayState::Stopped}, {Act::Stop, PlayState::Stopped}}},
    {"stop from paused", true,
     {{Act::Play, PlayState::Playing}, {Act::Pause, PlayState::Paused}, {Act::Stop, PlayState::Stopped},
      {Act::Unpause, PlayState::Stopped}}},
    {"play again restarts", true, {{Act::Play, PlayState::Playing}, {Act::Play, PlayState::Playing}}},
    {"no clip never plays", false, {{Act::Play, PlayState::Stopped}, {Act::Unpause, PlayState::Stopped}}},
};

TEST_P(SourceTest, StateMachine) {
    for (const StateCase& c : kStateCases) {
        SCOPED_TRACE(c.what);
        Source src(system, "src");
        if (c.withClip) src.setClip(longClip);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i].act) {
            case Act::Play: src.play(); break;
            case Act::Pause: src.pause(); break;
            case Act::Unpause: src.unpause(); break;
            case Act::Stop: src.stop(); break;
            }
            EXPECT_EQ(src.state(), c.steps[i].expect) << "step " << i;
            EXPECT_EQ(src.isPlaying(), c.steps[i].expect == PlayState::Playing) << "step " << i;
            if (c.steps[i].expect == PlayState::Stopped) {
                // Stopped also means rewound, whether the source was stopped, never started or has
                // no clip.
                EXPECT_EQ(src.time(), 0.0) << "step " << i;
            }
        }
    }
}

TEST_P(SourceTest, TimeStaysWithinTheClip) {
    Source src(system, "music");
    src.setClip(longClip);
    src.setLoop(true);
    src.play();
    // On the null device the mixer moves the position, not the 0.1 passed here, so only the range
    // is checked.
    system.update(0.1);
    EXPECT_GE(src.time(), 0.0);
    EXPECT_LT(src.time(), longClip->seconds());
    src.pause();
    const double paused = src.time();
    system.update(0.5);
    // Exact equality is right even on the device: a paused position must not move at all.
    EXPECT_DOUBLE_EQ(src.time(), paused);
}

TEST_P(SourceTest, SettingAnotherClipStops) {
    Source src(system, "s");
    src.setClip(longClip);
    src.play();
    src.setClip(shortClip);
    EXPECT_EQ(src.state(), PlayState::Stopped);
    EXPECT_EQ(src.clip(), shortClip);
    // The play, then the stop. The stop must carry the old clip's name, so it has to be recorded
    // before the new clip takes its place.
    ASSERT_EQ(history.records().size(), 2u) << history.describe();
    EXPECT_EQ(history.records()[1].kind, AudioEventKind::Stop);
    EXPECT_EQ(history.records()[1].clipName, "long");
}

TEST_P(SourceTest, OneShotsOverlapAndStopWithTheirSource) {
    Source src(system, "gun");
    src.setVolume(0.5f);
    src.playOneShot(longClip, 0.5f);
    src.playOneShot(longClip);
    src.playOneShot(shortClip, 2.0f);
    EXPECT_EQ(src.oneShotsPlaying(), 3);
    EXPECT_EQ(system.oneShotsPlaying(), 3);
    EXPECT_FALSE(src.isPlaying()); // its own clip is not playing
    ASSERT_EQ(history.count(AudioEventKind::OneShot, "gun"), 3u);
    // The source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25. The third gives 0.5 *
    // 2.0 = 1.0, so a scale above 1 is not cut to 1 before multiplying, which would give 0.5.
    EXPECT_FLOAT_EQ(history.records()[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(history.records()[2].volume, 1.0f);
    EXPECT_EQ(history.records()[2].clipName, "short");

    src.pause();
    // Paused one-shots do not count as playing, but they keep their place: unpause() brings all
    // three back, whereas stop() drops them.
    EXPECT_EQ(src.oneShotsPlaying(), 0);
    src.unpause();
    EXPECT_EQ(src.oneShotsPlaying(), 3);
    src.stop();
    EXPECT_EQ(src.oneShotsPlaying(), 0);
    EXPECT_EQ(system.oneShotsPlaying(), 0);
}

TEST_P(SourceTest, OneShotsOfOtherSourcesAreLeftAlone) {
    Source a(system, "a");
    Source b(system, "b");
    a.playOneShot(longClip);
    b.playOneShot(longClip);
    // The voices come from one pool in the system, so stopping has to pick out those started by
    // this source.
    a.stop();
    EXPECT_EQ(a.oneShotsPlaying(), 0);
    EXPECT_EQ(b.oneShotsPlaying(), 1);
}

TEST_P(SourceTest, FullPoolCutsTheOldestOneShot) {
    Source src(system, "s");
    const int voices = system.oneShotVoices();
    // Three more than the pool holds. Every one still starts and is recorded, so earlier ones must
    // give up their voices and the number playing stays at the pool's size.
    for (int i = 0; i < voices + 3; ++i) src.playOneShot(longClip);
    EXPECT_EQ(src.oneShotsPlaying(), voices);
    EXPECT_EQ(history.count(AudioEventKind::OneShot), static_cast<size_t>(voices + 3));
}

TEST_P(SourceTest, DestroyingAPlayingSourceRecordsItsStop) {
    {
        // The inner scope destroys the source while its clip and a one-shot are both playing. Its
        // destructor has to give back the voice and record the stop as the last event.
        Source src(system, "doomed");
        src.setClip(longClip);
        src.play();
        src.playOneShot(longClip);
    }
    EXPECT_EQ(system.oneShotsPlaying(), 0);
    ASSERT_FALSE(history.records().empty());
    EXPECT_EQ(history.records().back().kind, AudioEventKind::Stop);
    EXPECT_EQ(history.records().back().sourceName, "doomed");
}

TEST_P(SourceTest, ValuesAreClamped) {
    Source src(system, "s");
    src.setVolume(3.0f);
    EXPECT_EQ(src.volume(), 1.0f);
    src.setVolume(-1.0f);
    EXPECT_EQ(src.volume(), 0.0f);
    src.setPitch(0.0f);
    // Zero is raised to something positive rather than kept, so a playing clip still moves
    // forward.
    EXPECT_GT(src.pitch(), 0.0f);
    src.setSpatialBlend(2.0f);
    EXPECT_EQ(src.spatialBlend(), 1.0f);
    src.setMinDistance(10.0f);
    src.setMaxDistance(5.0f);
    // A maximum below the minimum (5 against 10) is not taken as given: the roll-off needs a range
    // to fall over.
    EXPECT_GT(src.maxDistance(), src.minDistance());
    src.setPosition({1.0f, 2.0f, 3.0f});
    // One NaN component refuses the whole vector, so the zeros beside it are not taken either.
    src.setPosition({std::nanf(""), 0.0f, 0.0f});
    EXPECT_EQ(src.position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// Mixing numbers are ours on both paths, so they are the same with or without a device.
TEST_P(SourceTest, RollOffBlendAndMasterVolumeReachTheMix) {
    Source src(system, "duck");
    src.setClip(longClip);
    src.setVolume(0.8f);
    src.setMinDistance(10.0f);
    src.setMaxDistance(30.0f);
    src.setPosition({0.0f, 0.0f, -20.0f}); // half way
    src.play();
    EXPECT_FLOAT_EQ(src.effectiveGain(), 0.8f);        // 2D by default: no roll-off
    src.setSpatialBlend(1.0f);
    // The distance is 20 in a range of 10 to 30, so the roll-off is (30 - 20) / (30 - 10) = 0.5
    // and the gain 0.8 * 0.5 = 0.4. At blend 0.5 the roll-off is halfway between 1 and 0.5, so 0.8
    // * 0.75 = 0.6.
    EXPECT_FLOAT_EQ(src.effectiveGain(), 0.4f);
    src.setSpatialBlend(0.5f);
    EXPECT_FLOAT_EQ(src.effectiveGain(), 0.6f);
    src.setSpatialBlend(1.0f);
    system.listener().setPosition({0.0f, 0.0f, -40.0f}); // now 20 away the other side
    system.listener().setVolume(0.5f);
    // A step of zero seconds lets the listener's change reach the source without adding playback
    // time. The gain is then 0.8 * 0.5 roll-off * 0.5 master = 0.2.
    system.update(0.0);
    EXPECT_FLOAT_EQ(src.effectiveGain(), 0.2f);
    system.listener().setPosition({0.0f, 0.0f, 100.0f}); // beyond max distance
    system.update(0.0);
    EXPECT_FLOAT_EQ(src.effectiveGain(), 0.0f);
}

TEST_P(SourceTest, DopplerRaisesAnApproachingSource) {
    Source src(system, "plane");
    src.setClip(longClip);
    src.setSpatialBlend(1.0f);
    src.setPosition({0.0f, 0.0f, -50.0f});
    src.setVelocity({0.0f, 0.0f, 30.0f}); // towards the listener at the origin
    src.play();
    system.update(0.0);
    const float approaching = src.effectivePitch();
    // Approaching at 30 gives 343.3 / (343.3 - 30), about 1.096. Receding gives 343.3 / 373.3,
    // about 0.92, which the source's own pitch of 2 then multiplies to about 1.84.
    EXPECT_GT(approaching, 1.05f);
    src.setDopplerLevel(0.0f);
    EXPECT_FLOAT_EQ(src.effectivePitch(), 1.0f);
    src.setDopplerLevel(1.0f);
    src.setVelocity({0.0f, 0.0f, -30.0f});
    EXPECT_LT(src.effectivePitch(), 0.95f);
    src.setPitch(2.0f);
    EXPECT_NEAR(src.effectivePitch(), 2.0f * 343.3f / (343.3f + 30.0f), 1e-4f);
}

TEST_P(SourceTest, ClipOfAnotherSystemIsRefused) {
    AudioSystem other(AudioOptions{false, {}, 4});
    const Clip* foreign = other.createClip("foreign", engine::audio::testing::tone(1.0));
    ASSERT_NE(foreign, nullptr);
    Source src(system, "s");
    // Creating the systems may already have logged, so start afresh: the two refusals below must
    // give one line each.
    log.clear();
    src.setClip(foreign);
    src.playOneShot(foreign);
    EXPECT_EQ(src.clip(), nullptr);
    EXPECT_EQ(src.oneShotsPlaying(), 0);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("clip \"foreign\" belongs to another audio system"));
}

INSTANTIATE_TEST_SUITE_P(Modes, SourceTest, ::testing::Values(Mode::NullDevice, Mode::NoDevice),
                         [](const auto& info) { return engine::audio::testing::modeName(info.param); });

// Without a device, playback time is driven by update() and so is exact.
class SilentPlayback : public ::testing::Test {
protected:
    SilentPlayback() : system(AudioOptions{false, {}, 8}) {
        system.setObserver(&history);
        clip = system.createClip("two_seconds", engine::audio::testing::tone(2.0));
    }
    engine::LogCapture log;
    AudioSystem system;
    PlayHistory history;
    const Clip* clip = nullptr;
};

TEST_F(SilentPlayback, TimeFollowsUpdatesPausesAndPitch) {
    Source src(system, "s");
    src.setClip(clip);
    src.play();
    // The position moves by the step times the pitch, and only while playing: 0.5, then nothing
    // during the pause, then 0.75, then 0.25 * 2 more for 1.25.
    system.update(0.5);
    EXPECT_DOUBLE_EQ(src.time(), 0.5);
    src.pause();
    system.update(1.0);
    EXPECT_DOUBLE_EQ(src.time(), 0.5);
    src.play(); // resumes
    system.update(0.25);
    EXPECT_DOUBLE_EQ(src.time(), 0.75);
    src.setPitch(2.0f);
    system.update(0.25);
    EXPECT_DOUBLE_EQ(src.time(), 1.25);
    src.play(); // restarts
    EXPECT_DOUBLE_EQ(src.time(), 0.0);
}

TEST_F(SilentPlayback, ClipEndsOrLoops) {
    Source once(system, "once");
    Source looped(system, "looped");
    once.setClip(clip);
    looped.setClip(clip);
    looped.setLoop(true);
    once.play();
    looped.play();
    // The updates add up to 2.5 s over a 2 s clip, so "once" ends in the second and "looped" wraps
    // round to 2.5 - 2 = 0.5.
    system.update(1.5);
    system.update(1.0);
    EXPECT_EQ(once.state(), PlayState::Stopped);
    EXPECT_EQ(once.time(), 0.0);
    EXPECT_EQ(looped.state(), PlayState::Playing);
    EXPECT_NEAR(looped.time(), 0.5, 1e-9);
    ASSERT_EQ(history.count(AudioEventKind::End, "once"), 1u);
    EXPECT_DOUBLE_EQ(history.times(AudioEventKind::End, "once")[0], 2.5); // noticed at the update it ended in
    EXPECT_EQ(history.count(AudioEventKind::End, "looped"), 0u);
}

TEST_F(SilentPlayback, OneShotsEndAndFreeTheirVoices) {
    Source src(system, "s");
    src.playOneShot(clip);
    system.update(1.0);
    src.playOneShot(clip);
    EXPECT_EQ(src.oneShotsPlaying(), 2);
    // At 2.5 s the first one-shot is past its 2 s, while the second, started at 1.0, is only 1.5 s
    // in. One more second finishes that too.
    system.update(1.5); // the first has ended
    EXPECT_EQ(src.oneShotsPlaying(), 1);
    system.update(1.0);
    EXPECT_EQ(system.oneShotsPlaying(), 0);
}

TEST_F(SilentPlayback, SourcesOutlivingTheSystemAreInert) {
    auto sys = std::make_unique<AudioSystem>(AudioOptions{false, {}, 4});
    const Clip* c = sys->createClip("c", engine::audio::testing::tone(1.0));
    Source src(*sys, "orphan");
    src.setClip(c);
    src.play();
    // The source is still playing when its system goes. It must end up Stopped, and later calls
    // must do nothing rather than reach for the system.
    sys.reset();
    src.play();
    src.pause();
    src.stop();
    src.playOneShot(nullptr);
    EXPECT_EQ(src.state(), PlayState::Stopped);
    EXPECT_EQ(src.oneShotsPlaying(), 0);
}

// On the null device a short clip really ends; update() notices and records it.
TEST(NullDevice, ClipPlaysToItsEnd) {
    engine::LogCapture log;
    AudioSystem system;
    ASSERT_TRUE(system.hasDevice()) << "run with ALSOFT_DRIVERS=null";
    PlayHistory history;
    system.setObserver(&history);
    const Clip* blip = system.createClip("blip", engine::audio::testing::tone(0.05));
    Source src(system, "s");
    src.setClip(blip);
    src.play();
    // Bounded wait for the device's mixer; this checks the end is noticed, not how fast.
    for (int i = 0; i < 500 && history.count(AudioEventKind::End) == 0; ++i) {
        // The end is recorded from inside update(), so the wait has to keep calling it. 500 rounds
        // of 10 ms allow at least five seconds for a 0.05 s clip.
        system.update(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(history.count(AudioEventKind::End, "s"), 1u) << history.describe();
    EXPECT_EQ(src.state(), PlayState::Stopped);
}

} // namespace
