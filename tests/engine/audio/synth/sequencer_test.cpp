/*
 * Renders small sequences into a buffer exactly one loop long and checks where in time the sound
 * falls. Each test takes the same two-bar, one-instrument sequence, adds its own track and then
 * measures stretches of the output. Timing, pattern repeats and the wrap at the loop's end are
 * covered this way. Note names and the conversion from MIDI to Hz are checked directly.
 */
#include "engine/audio/synth/sequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/audio/synth/pcm.h"
#include "../audio_test_util.h"

using namespace engine::audio::synth;

namespace {

using engine::audio::testing::kRate;

// Returns a sequence without tracks, which the caller adds. With a 2 ms attack and full sustain, a
// note is at full level almost at once, and only the release differs between tests.
Sequence oneInstrument(double release) {
    Sequence s;
    s.bpm = 120.0; // half a second per beat
    s.beatsPerBar = 4;
    s.bars = 2;    // 4 seconds
    VoiceParams v;
    v.wave = Waveform::Sine;
    v.env = Adsr{0.002, 0.0, 1.0, release};
    s.instruments.push_back(v);
    return s;
}

size_t firstSound(const std::vector<float>& s, float threshold = 1e-4f) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) > threshold) return i;
    }
    // The size stands for silence throughout, which puts the onset at the loop's end and fails the
    // timing check.
    return s.size();
}

TEST(Sequencer, LoopLengthIsBarsTimesBeatsAtTheTempo) {
    Sequence s = oneInstrument(0.01);
    EXPECT_DOUBLE_EQ(sequenceSeconds(s), 4.0);
    s.bpm = 90.0;
    s.beatsPerBar = 3;
    s.bars = 5;
    // 5 bars of 3 beats are 15 beats, each 60 / 90 of a second: 10 seconds.
    EXPECT_DOUBLE_EQ(sequenceSeconds(s), 10.0);
}

TEST(Sequencer, NotesStartOnTheirBeat) {
    Sequence s = oneInstrument(0.01);
    s.tracks.push_back(Track{0, 1.0, 0.0, {SeqNote{1.5, 0.5, 69, 1.0}}});
    std::vector<float> out(static_cast<size_t>(sequenceSeconds(s) * kRate), 0.0f);
    renderSequence(s, out, kRate, 1);
    const double onset = static_cast<double>(firstSound(out)) / kRate;
    // Beat 1.5 at half a second per beat is 0.75 s.
    EXPECT_NEAR(onset, 0.75, 0.002);
    // A4 is 440 Hz, heard for its quarter of a second.
    const std::span<const float> note(out.data() + static_cast<size_t>(0.76 * kRate), static_cast<size_t>(0.2 * kRate));
    // The window of 0.2 s lies inside the note, and 440 * 0.2 = 88.
    EXPECT_NEAR(static_cast<double>(risingZeroCrossings(note)), 88.0, 2.0);
}

TEST(Sequencer, PatternRepeatsAcrossTheLoop) {
    Sequence s = oneInstrument(0.01);
    s.tracks.push_back(Track{0, 1.0, 1.0, {SeqNote{0.0, 0.1, 81, 1.0}}}); // one note per beat
    std::vector<float> out(static_cast<size_t>(sequenceSeconds(s) * kRate), 0.0f);
    renderSequence(s, out, kRate, 1);
    const auto at = [&](double from, double to) {
        return std::span<const float>(out.data() + static_cast<size_t>(from * kRate),
                                      static_cast<size_t>((to - from) * kRate));
    };
    for (int beat = 0; beat < 8; ++beat) {
        const double t = beat * 0.5;
        // The note is held for 0.1 beat, 0.05 s, so this window sees only the full level.
        EXPECT_GT(measure(at(t + 0.005, t + 0.045)).rms, 0.5f) << "beat " << beat;
        // With the 0.01 s release the note is over 0.06 s after its beat. From 0.07 s on the
        // buffer must still hold its initial zeros.
        EXPECT_EQ(measure(at(t + 0.07, t + 0.49)).peak, 0.0f) << "beat " << beat;
    }
}

TEST(Sequencer, LastNoteRingsIntoTheStartSeamlessly) {
    Sequence s = oneInstrument(1.0);
    // Beat 7 starts at 3.5 s and the note is held until 4.0 s, exactly the loop's end. Its whole
    // release therefore falls past the end and can only be heard at the start.
    s.tracks.push_back(Track{0, 1.0, 0.0, {SeqNote{7.0, 1.0, 57, 1.0}}}); // last beat, long release
    std::vector<float> out(static_cast<size_t>(sequenceSeconds(s) * kRate), 0.0f);
    renderSequence(s, out, kRate, 1);
    EXPECT_GT(measure(std::span<const float>(out.data(), kRate / 10)).rms, 0.2f);
    float maxStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i) maxStep = std::max(maxStep, std::fabs(out[i] - out[i - 1]));
    // The step across the seam may be no larger than the largest step between neighbours inside
    // the loop.
    EXPECT_LE(std::fabs(out.front() - out.back()), maxStep);
}

struct NoteName {
    const char* name;
    // Empty means that the name must be refused.
    std::optional<int> midi;
};

class NoteNames : public ::testing::TestWithParam<NoteName> {};

TEST_P(NoteNames, Parse) {
    EXPECT_EQ(noteFromName(GetParam().name), GetParam().midi) << GetParam().name;
}

// Octaves start at C and C4 is 60, so B-1 is 11 and G9 is 127, the highest MIDI note. A flat
// lowers by one: E5 is 76, Eb5 is 75.
INSTANTIATE_TEST_SUITE_P(Table, NoteNames,
                         ::testing::Values(NoteName{"A4", 69}, NoteName{"C4", 60}, NoteName{"C#3", 49},
                                           NoteName{"Eb5", 75}, NoteName{"B-1", 11}, NoteName{"G9", 127},
                                           NoteName{"H4", std::nullopt}, NoteName{"A", std::nullopt},
                                           NoteName{"A10", std::nullopt}, NoteName{"c4", std::nullopt},
                                           NoteName{"A#", std::nullopt}, NoteName{"", std::nullopt}));

TEST(Sequencer, MidiToHz) {
    EXPECT_DOUBLE_EQ(midiToHz(69), 440.0);
    EXPECT_DOUBLE_EQ(midiToHz(81), 880.0);
    // Nine semitones below A4: 440 * 2^(-9/12).
    EXPECT_NEAR(midiToHz(60), 261.6256, 1e-3);
}

} // namespace
