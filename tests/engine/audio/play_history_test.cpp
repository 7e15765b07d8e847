/*
 * Attaches a PlayHistory to an audio system as its observer and checks which events it records.
 * Calls on a Source change its state, the system reports each real change to the observer, and the
 * history stores it with names, ids, volume and the audio clock. Time moves only through update,
 * so the expected clock values are exact sums of the steps. Calls that change nothing, or that
 * come after the observer is detached, must leave no record. The whole suite runs once with the
 * null device and once with none.
 */
#include "engine/audio/play_history.h"

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/source.h"
#include "engine/log/log.h"

using namespace engine::audio;
using engine::audio::testing::Mode;

namespace {

// Members are built in the order declared: the log first, so it captures what the system's
// constructor writes, and the history before the constructor body hands out its address.
class History : public ::testing::TestWithParam<Mode> {
protected:
    History() : system(engine::audio::testing::optionsFor(GetParam())) { system.setObserver(&history); }
    engine::LogCapture log;
    AudioSystem system;
    PlayHistory history;
};

// A menu session as the game's tests will see it: which sources played
// which clips, and when by the audio clock.
TEST_P(History, RecordsWhichSourcesPlayedWhatAndWhen) {
    // At 20 s the music neither ends nor wraps within the 4 s this test plays through.
    const Clip* music = system.createClip("menu_music", engine::audio::testing::tone(20.0));
    const Clip* click = system.createClip("button_click", engine::audio::testing::tone(0.1));
    Source menuMusic(system, "menuMusic");
    Source buttonClickSound(system, "buttonClickSound");
    menuMusic.setClip(music);
    menuMusic.setLoop(true);
    menuMusic.setVolume(0.6f);
    buttonClickSound.setClip(click);

    menuMusic.play();
    system.update(1.5);
    buttonClickSound.playOneShot(click, 0.5f);
    // The 0.1 s click runs out during this step. Its end adds no record, as the list of five
    // expected events shows.
    system.update(0.5);
    menuMusic.pause();
    system.update(1.0);
    // Play on a paused source is recorded as Resume, not Play, which is why only one Play is
    // counted below.
    menuMusic.play();
    system.update(1.0);
    menuMusic.stop();

    struct Want {
        AudioEventKind kind;
        const char* source;
        const char* clip;
        double clock;
    };
    const Want want[] = {
        {AudioEventKind::Play, "menuMusic", "menu_music", 0.0},
        {AudioEventKind::OneShot, "buttonClickSound", "button_click", 1.5},
        {AudioEventKind::Pause, "menuMusic", "menu_music", 2.0},
        {AudioEventKind::Resume, "menuMusic", "menu_music", 3.0},
        {AudioEventKind::Stop, "menuMusic", "menu_music", 4.0},
    };
    const auto& got = history.records();
    // This must stop the test on a mismatch, because the loop uses the size of got to index want.
    ASSERT_EQ(got.size(), std::size(want)) << history.describe();
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].sourceName, want[i].source);
        EXPECT_EQ(got[i].clipName, want[i].clip);
        EXPECT_DOUBLE_EQ(got[i].clock, want[i].clock);
    }
    EXPECT_EQ(got[0].source, menuMusic.id());
    EXPECT_EQ(got[1].clip, click->id());
    EXPECT_FLOAT_EQ(got[0].volume, 0.6f);
    // For a one-shot the record carries the 0.5 passed to the call.
    EXPECT_FLOAT_EQ(got[1].volume, 0.5f);

    EXPECT_EQ(history.count(AudioEventKind::Play), 1u);
    // Of the five records, four belong to the music: play, pause, resume and stop.
    EXPECT_EQ(history.of("menuMusic").size(), 4u);
    EXPECT_EQ(history.times(AudioEventKind::OneShot, "buttonClickSound"), std::vector<double>{1.5});
    // Cuts the text at the first newline to compare one line: clock, kind, source, clip and
    // volume.
    EXPECT_EQ(history.describe().substr(0, history.describe().find('\n')), "0.000 play menuMusic menu_music 0.60");
}

TEST_P(History, CallsThatChangeNothingRecordNothing) {
    const Clip* clip = system.createClip("c", engine::audio::testing::tone(5.0));
    Source src(system, "s");
    src.pause();
    src.unpause();
    src.stop();
    src.play(); // no clip yet
    src.setClip(clip);
    src.play();
    src.play(); // a restart is a new play
    // The source is already playing, so there is nothing to resume and nothing to record.
    src.unpause();
    EXPECT_EQ(history.count(AudioEventKind::Play, "s"), 2u) << history.describe();
    EXPECT_EQ(history.records().size(), 2u) << history.describe();
}

TEST_P(History, DetachedObserverHearsNothing) {
    const Clip* clip = system.createClip("c", engine::audio::testing::tone(5.0));
    Source src(system, "s");
    src.setClip(clip);
    // A null observer detaches the history. The source can still play; nobody is told.
    system.setObserver(nullptr);
    src.play();
    EXPECT_TRUE(history.records().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, History, ::testing::Values(Mode::NullDevice, Mode::NoDevice),
                         [](const auto& info) { return engine::audio::testing::modeName(info.param); });

} // namespace
