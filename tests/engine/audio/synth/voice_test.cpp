/*
 * Renders single notes into a one or two second buffer and measures level and pitch in chosen time
 * windows. The base is a plain sine with almost no attack or release, so each test changes only
 * the setting it is about. Pitch, gate and release, notes that overlap either end of the buffer,
 * the stop flag, tremolo and formants are covered. Buffers start at zero, so an exact zero in a
 * window means the voice wrote no sound there.
 */
#include "engine/audio/synth/voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <vector>

#include "engine/audio/synth/pcm.h"
#include "../audio_test_util.h"

using namespace engine::audio::synth;

namespace {

using engine::audio::testing::kRate;

// Returns a view of the samples from one time up to, but not including, the other, in seconds. It
// copies nothing, so s must outlive it, and the range has to lie inside the buffer.
std::span<const float> window(const std::vector<float>& s, double from, double to) {
    const size_t a = static_cast<size_t>(from * kRate);
    const size_t b = static_cast<size_t>(to * kRate);
    return std::span<const float>(s).subspan(a, b - a);
}

VoiceParams plainSine() {
    VoiceParams v;
    v.wave = Waveform::Sine;
    // 1 ms of attack and release with full sustain: the level is constant while the gate is open,
    // with an RMS of about 0.707.
    v.env = Adsr{0.001, 0.0, 1.0, 0.001};
    return v;
}

TEST(Voice, PitchGlidesFromStartToEnd) {
    VoiceParams v = plainSine();
    v.freq = 400.0;
    v.glideRatio = 2.0;           // to 800 Hz
    v.glideTime = 0.5;
    std::vector<float> out(kRate, 0.0f);
    NoteOn on;
    // The gate covers the whole buffer, so the release can't cut into the later window.
    on.gate = 1.0;
    renderVoice(v, on, out, kRate, false);
    // The first tenth of a second is still near 400 Hz; after the glide it holds 800 Hz.
    EXPECT_NEAR(static_cast<double>(risingZeroCrossings(window(out, 0.0, 0.1))), 41.0, 4.0);
    // 0.3 s at a steady 800 Hz is 240 cycles.
    EXPECT_NEAR(static_cast<double>(risingZeroCrossings(window(out, 0.6, 0.9))), 240.0, 2.0);
}

TEST(Voice, AVoiceToldToStopAddsNothingMoreAndOneNotToldSoundsAsWithoutTheFlag) {
    VoiceParams v = plainSine();
    v.freq = 220.0;
    NoteOn on;
    on.gate = 2.0; // a long note: the kind a quitting program would wait for
    std::vector<float> plain(2 * kRate, 0.0f), go(2 * kRate, 0.0f), stop(2 * kRate, 0.0f);
    renderVoice(v, on, plain, kRate, false);
    const std::atomic<bool> no{false}, yes{true};
    renderVoice(v, on, go, kRate, false, &no);
    // Compared exactly: passing a flag that stays false must not change a single sample.
    EXPECT_TRUE(go == plain);
    // The flag is already set when rendering begins, so not even the start of the note may appear.
    renderVoice(v, on, stop, kRate, false, &yes);
    EXPECT_TRUE(std::all_of(stop.begin(), stop.end(), [](float x) { return x == 0.0f; }));
}

TEST(Voice, UsesTheNotePitchUnlessFixed) {
    VoiceParams v = plainSine();
    std::vector<float> out(kRate, 0.0f);
    NoteOn on;
    on.freq = 300.0;
    on.gate = 1.0;
    renderVoice(v, on, out, kRate, false);
    EXPECT_NEAR(static_cast<double>(risingZeroCrossings(out)), 300.0, 2.0);
    // Cleared so that the second count sees only the second note, even if a voice is mixed onto
    // what the buffer holds.
    std::fill(out.begin(), out.end(), 0.0f);
    // The note still asks for 300 Hz; the voice's own frequency has to win.
    v.freq = 500.0;
    renderVoice(v, on, out, kRate, false);
    EXPECT_NEAR(static_cast<double>(risingZeroCrossings(out)), 500.0, 2.0);
}

TEST(Voice, SoundsForGatePlusReleaseThenSilent) {
    VoiceParams v = plainSine();
    v.freq = 440.0;
    v.env.release = 0.2;
    std::vector<float> out(kRate, 0.0f);
    NoteOn on;
    on.gate = 0.3;
    // The note starts at 0.1 s, is held for 0.3 s until 0.4 s and is released until 0.6 s. The
    // windows below follow these times, and the last starts 10 ms late as a margin.
    on.startFrame = kRate / 10;
    renderVoice(v, on, out, kRate, false);
    EXPECT_EQ(measure(window(out, 0.0, 0.1)).peak, 0.0f);          // before note-on
    EXPECT_GT(measure(window(out, 0.1, 0.4)).rms, 0.6f);           // held
    EXPECT_GT(measure(window(out, 0.4, 0.5)).rms, 0.05f);          // releasing
    EXPECT_EQ(measure(window(out, 0.61, 1.0)).peak, 0.0f);         // done
}

TEST(Voice, TailWrapsOntoTheStartOnlyWhenAsked) {
    VoiceParams v = plainSine();
    v.freq = 440.0;
    v.env.release = 0.3;
    NoteOn on;
    on.gate = 0.2;
    // Starting at 0.9 s, the note is held until 1.1 s and fades until 1.4 s. When wrapped, the
    // first 0.1 s of the buffer is therefore still at full level.
    on.startFrame = kRate - kRate / 10; // 0.1 s before the end
    std::vector<float> cut(kRate, 0.0f), wrapped(kRate, 0.0f);
    renderVoice(v, on, cut, kRate, false);
    renderVoice(v, on, wrapped, kRate, true);
    // Without wrapping, what runs past the end is dropped and the start stays untouched.
    EXPECT_EQ(measure(window(cut, 0.0, 0.3)).peak, 0.0f);
    EXPECT_GT(measure(window(wrapped, 0.0, 0.1)).rms, 0.5f);
    // The seam is continuous: the sample after the last is the first.
    EXPECT_LT(std::fabs(wrapped.front() - wrapped.back()), 0.07f);
}

TEST(Voice, NoteStartedBeforeTheBufferLandsOnlyItsLaterPart) {
    VoiceParams v = plainSine();
    v.freq = 440.0;
    NoteOn on;
    on.gate = 0.3;
    // The start frame may be negative. This note began 0.1 s before the buffer, so of its 0.3 s
    // gate only 0.2 s is left, and it ends near 0.2 s.
    on.startFrame = -kRate / 10;
    std::vector<float> out(kRate, 0.0f);
    renderVoice(v, on, out, kRate, false);
    EXPECT_GT(measure(window(out, 0.0, 0.19)).rms, 0.6f);
    EXPECT_EQ(measure(window(out, 0.21, 1.0)).peak, 0.0f);
}

TEST(Voice, TremoloDipsTheLevelAtItsRate) {
    VoiceParams v = plainSine();
    v.freq = 1000.0;
    // Ten dips a second at full depth: a cycle lasts 0.1 s, so the level is full at 0.1 and 0.2 s
    // and lowest at 0.15 s.
    v.tremolo = Modulation{10.0, 1.0};
    std::vector<float> out(kRate, 0.0f);
    NoteOn on;
    on.gate = 1.0;
    renderVoice(v, on, out, kRate, false);
    // Full depth: full level at each cycle's start (no dip at the onset),
    // silent half way through.
    EXPECT_GT(measure(window(out, 0.098, 0.102)).peak, 0.95f);
    // Each 4 ms window holds four cycles of the 1000 Hz tone, enough for its peak to show the
    // tremolo's level at that moment.
    EXPECT_LT(measure(window(out, 0.148, 0.152)).peak, 0.05f);
    EXPECT_GT(measure(window(out, 0.198, 0.202)).peak, 0.95f);
}

TEST(Voice, FormantBankPassesItsBandsOnly) {
    VoiceParams v;
    v.wave = Waveform::Noise;
    v.env = Adsr{0.001, 0.0, 1.0, 0.001};
    v.formants = {Formant{1000.0, 0.0, 8.0, 1.0}};
    std::vector<float> formed(kRate, 0.0f);
    NoteOn on;
    on.gate = 1.0;
    renderVoice(v, on, formed, kRate, false);
    v.formants.clear();
    std::vector<float> raw(kRate, 0.0f);
    // Same note and same voice apart from the formants, so the ratio of the two levels is due to
    // the formant alone.
    renderVoice(v, on, raw, kRate, false);
    // A narrow band of white noise carries a small share of its power...
    EXPECT_LT(measure(formed).rms, measure(raw).rms * 0.3f);
    // ...and most of what is left sits around the formant.
    const auto shareNear = [&](double centre) {
        // A new probe for each call, so no filter state carries over from one frequency to the
        // next.
        Biquad probe;
        probe.set(FilterType::BandPass, centre, 2.0, kRate);
        std::vector<float> band(formed.size());
        for (size_t i = 0; i < band.size(); ++i) band[i] = probe.process(formed[i]);
        // A ratio of RMS levels, not of power: 0.8 here means about 64% of the power.
        return measure(band).rms / measure(formed).rms;
    };
    EXPECT_GT(shareNear(1000.0), 0.8f);
    EXPECT_LT(shareNear(4000.0), 0.3f);
}

} // namespace
