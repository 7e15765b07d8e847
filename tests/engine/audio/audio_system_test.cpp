/*
 * Checks how an audio system obtains, holds and gives up the OpenAL device, and that clips,
 * sources, the clock and the listener keep their rules. The current context belongs to the whole
 * process and one system at a time holds the device, so the tests lean on scope: a system must be
 * destroyed before the next can open it. Where log lines matter, the capture is created before the
 * system, because the constructor already writes to the log. Tests that need a device expect
 * OpenAL Soft's null driver, and the others run silently.
 */
#include "engine/audio/audio_system.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/source.h"
#include "engine/log/log.h"

using namespace engine::audio;

namespace {

TEST(AudioSystem, MissingDeviceMeansOneLogLineAndSilentPlay) {
    engine::LogCapture log;
    AudioOptions o;
    o.deviceName = "no such audio device";
    AudioSystem system(o);
    EXPECT_FALSE(system.hasDevice());
    // Stops the test here if the log is empty, since the next line reads its first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "audio: no audio device (cannot open \"no such audio device\"), playing silently");

    // The game carries on: clips, sources and their state all work.
    const Clip* clip = system.createClip("music", engine::audio::testing::tone(3.0));
    ASSERT_NE(clip, nullptr);
    Source src(system, "music");
    src.setClip(clip);
    src.setLoop(true);
    src.play();
    // With no device, playback follows the time passed to update: 4.0 s into a looping 3.0 s clip
    // wraps round to 1.0 s.
    system.update(4.0);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 1.0, 1e-9);
    src.playOneShot(clip);
    // One-shots are counted apart from the looping clip, and no update has run since to finish
    // this one.
    EXPECT_EQ(src.oneShotsPlaying(), 1);
    EXPECT_EQ(log.lines().size(), 1u) << "only the one line, ever";
}

TEST(AudioSystem, HeadlessAsksForNoDevice) {
    engine::LogCapture log;
    AudioSystem system(AudioOptions{false, {}, 16});
    EXPECT_FALSE(system.hasDevice());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"audio: device disabled, playing silently"});
}

TEST(AudioSystem, NullDeviceOpensQuietlyAndClosesCleanly) {
    // Opened by the system itself, or ahead on another thread and taken.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "opened ahead" : "opened by the system");
        engine::LogCapture log;
        {
            // A null opening makes the system open the device itself, so both rounds must end in
            // the same state.
            AudioSystem system({}, ahead ? openDeviceAhead({}) : nullptr);
            ASSERT_TRUE(system.hasDevice()) << "run with ALSOFT_DRIVERS=null";
            EXPECT_FALSE(system.deviceName().empty());
            EXPECT_NE(alcGetCurrentContext(), nullptr);
            EXPECT_TRUE(log.lines().empty());
        }
        // Closed: a new one can open the device again.
        AudioSystem again;
        EXPECT_TRUE(again.hasDevice());
    }
}

// An opening is taken once: a second system given the same one plays
// silently and says why. None is made for a system that wants no device.
TEST(AudioSystem, AnOpeningAheadIsTakenOnceOrClosed) {
    engine::LogCapture log;
    // The shared pointer outlives the first system, so the second is handed a spent opening and
    // not null, which would let it open the device afresh.
    const std::shared_ptr<DeviceOpening> opening = openDeviceAhead({});
    {
        AudioSystem first({}, opening);
        ASSERT_TRUE(first.hasDevice());
    }
    // The first system is gone by now, so the refusal comes from the spent opening and not from a
    // device still in use.
    AudioSystem second({}, opening);
    EXPECT_FALSE(second.hasDevice());
    EXPECT_TRUE(log.contains("taken by another audio system"));
    AudioOptions silent;
    silent.openDevice = false;
    EXPECT_EQ(openDeviceAhead(silent), nullptr);
}

// At a process's end the device may be left to the kernel: destroying the
// system then leaves its context current and the device open; otherwise
// both are closed.
TEST(AudioSystem, ADeviceLeftToTheProcessEndStaysOpenAfterTheSystemGoes) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left to the process's end" : "closed");
        {
            AudioSystem system;
            ASSERT_TRUE(system.hasDevice()) << "run with ALSOFT_DRIVERS=null";
            // Has to be called while the system lives, as its destructor at the end of this block
            // acts on it.
            if (leave) system.leaveDeviceToProcessEnd();
        }
        ALCcontext* left = alcGetCurrentContext();
        EXPECT_EQ(left != nullptr, leave);
        if (!left) continue;
        // Asked while the context still exists, because the context is the test's only way to
        // reach the device.
        ALCdevice* device = alcGetContextsDevice(left);
        EXPECT_NE(device, nullptr);
        // This test's own end of the process, so the tests after it open the device again.
        alcMakeContextCurrent(nullptr);
        // The order matters to OpenAL: a context must stop being current before it is destroyed,
        // and a device closes only once its contexts are gone.
        alcDestroyContext(left);
        if (device) alcCloseDevice(device);
    }
}

TEST(AudioSystem, SecondSystemDoesNotStealTheDevice) {
    engine::LogCapture log;
    AudioSystem first;
    ASSERT_TRUE(first.hasDevice());
    // Built while the first is still alive, which is what makes it go without.
    AudioSystem second;
    EXPECT_FALSE(second.hasDevice());
    EXPECT_TRUE(first.hasDevice());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"audio: another audio system holds the device, playing silently"});
}

// One clip that must be refused, with the exact log line expected for it.
struct BadClip {
    const char* what;
    engine::audio::synth::Pcm pcm;
    const char* message;
};

TEST(AudioSystem, BadClipsAreRefusedByName) {
    // Runs with and without a device, since the refusal and its wording must not depend on having
    // one.
    for (bool device : {true, false}) {
        AudioSystem system(AudioOptions{device, {}, 4});
        engine::audio::synth::Pcm empty;
        // Holds 2205 real samples (0.1 s at 22050), so the rate is its only fault.
        engine::audio::synth::Pcm odd = engine::audio::testing::tone(0.1, 440.0, 22050);
        const BadClip cases[] = {
            {"empty", empty, "audio: clip \"bad\": no samples"},
            {"22 kHz", odd, "audio: clip \"bad\": sample rate 22050 (expected 44100 or 48000)"},
        };
        for (const BadClip& c : cases) {
            // A fresh capture for each case keeps the earlier case's line out of the exact
            // comparison.
            engine::LogCapture log;
            EXPECT_EQ(system.createClip("bad", c.pcm), nullptr) << c.what;
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.message}) << c.what;
        }
    }
}

TEST(AudioSystem, ClipFormatsAndRates) {
    AudioSystem system;
    ASSERT_TRUE(system.hasDevice());
    const Clip* f = system.createClip("f", engine::audio::testing::tone(0.5, 440.0, 48000),
                                      engine::audio::synth::SampleFormat::Float32);
    const Clip* i = system.createClip("i", engine::audio::testing::tone(0.5, 440.0, 44100));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(f->sampleRate(), 48000);
    // OpenAL never gives a real buffer the name 0, so this shows the samples reached the device.
    EXPECT_NE(f->deviceBuffer(), 0u);
    // The length follows the clip's own rate: 24000 samples at 48000 a second make 0.5 s.
    EXPECT_NEAR(f->seconds(), 0.5, 1e-6);
    Source src(system, "s");
    src.setClip(f);
    src.play();
    EXPECT_TRUE(src.isPlaying());
}

TEST(AudioSystem, ClockAdvancesOnlyForward) {
    AudioSystem system(AudioOptions{false, {}, 4});
    system.update(0.25);
    system.update(-1.0);
    system.update(std::nan(""));
    system.update(0.5);
    // The negative and NaN steps add nothing, leaving 0.25 + 0.5. A NaN let through would stick in
    // the sum for good.
    EXPECT_DOUBLE_EQ(system.clock(), 0.75);
}

TEST(Listener, RefusesDegenerateOrientation) {
    Listener l;
    EXPECT_TRUE(l.setOrientation({1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(l.forward(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(l.up(), glm::vec3(0.0f, 1.0f, 0.0f)); // normalised
    EXPECT_FALSE(l.setOrientation({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    // Both vectors have length, but they are parallel, so they fix no sideways direction.
    EXPECT_FALSE(l.setOrientation({0.0f, 1.0f, 0.0f}, {0.0f, 3.0f, 0.0f}));
    // A refused call changes nothing: the forward set by the first call is still there.
    EXPECT_EQ(l.forward(), glm::vec3(1.0f, 0.0f, 0.0f));
    l.setVolume(7.0f);
    // Volume is capped at 1, so 7 is stored as 1.
    EXPECT_EQ(l.volume(), 1.0f);
}

} // namespace
