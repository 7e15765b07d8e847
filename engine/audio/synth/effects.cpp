/*
 * Runs an echo or a reverb over a buffer of samples in place. applyEffect() picks the routine from
 * the variant's type; each routine builds its delay lines, clamps its levels and then mixes dry
 * and wet sample by sample. The delay lines are ring buffers whose slot is read before it is
 * overwritten, so a value comes back exactly one buffer length later.
 */
#include "engine/audio/synth/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine::audio::synth {

namespace {

void applyDelay(const DelayEffect& d, std::span<float> s, int rate) {
    // At least one slot is needed, since the loop reads line[pos] straight away. A time of 0.5 s
    // at 44100 Hz gives 22050 slots.
    const size_t len = std::max<size_t>(1, static_cast<size_t>(d.time * rate));
    std::vector<float> line(len, 0.0f);
    // Feedback stays below 1, so repeated echoes die away instead of building up.
    const float fb = static_cast<float>(std::clamp(d.feedback, 0.0, 0.95));
    const float mix = static_cast<float>(std::clamp(d.mix, 0.0, 1.0));
    const float damp = static_cast<float>(std::clamp(d.damping, 0.0, 1.0));
    float lp = 0.0f;
    size_t pos = 0;
    for (float& x : s) {
        // Each echo comes back darker, as sound off trees and water does:
        // the low-pass sits on the way out, so it also shapes the feedback.
        const float echoed = line[pos];
        lp = echoed + damp * (lp - echoed);
        // The line must take the dry x, so this comes before x is overwritten with the mix.
        line[pos] = x + lp * fb;
        x = x * (1.0f - mix) + lp * mix;
        pos = pos + 1 == len ? 0 : pos + 1;
    }
}

// A delay line that feeds its output back through a one-pole low-pass, so highs fade faster than
// lows. The output is the delayed sample alone; input is first heard one buffer length later.
class Comb {
public:
    Comb(size_t len, float feedback, float damp) : buf_(len, 0.0f), fb_(feedback), damp_(damp) {}
    float process(float x) {
        const float out = buf_[pos_];
        store_ = out * (1.0f - damp_) + store_ * damp_;
        buf_[pos_] = x + store_ * fb_;
        pos_ = pos_ + 1 == buf_.size() ? 0 : pos_ + 1;
        return out;
    }

private:
    std::vector<float> buf_;
    float fb_, damp_;
    float store_ = 0.0f;
    size_t pos_ = 0;
};

// Turns one pulse into a train of them, which thickens the combs' echoes. An input of 1 gives -1
// at once, then 1, 0.5, 0.25 and so on, one buffer length apart.
class AllPass {
public:
    explicit AllPass(size_t len) : buf_(len, 0.0f) {}
    float process(float x) {
        const float b = buf_[pos_];
        const float out = b - x;
        buf_[pos_] = x + b * 0.5f;
        pos_ = pos_ + 1 == buf_.size() ? 0 : pos_ + 1;
        return out;
    }

private:
    std::vector<float> buf_;
    size_t pos_ = 0;
};

void applyReverb(const ReverbEffect& r, std::span<float> s, int rate) {
    // Delay lengths of the classic public-domain room tuned at 44.1 kHz.
    static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllPasses{556, 441, 341, 225};
    // Lengths are in samples, so they scale with the rate to keep the same times: 1116 becomes 558
    // at 22050 Hz.
    const double scale = rate / 44100.0;
    // Maps room to a feedback of 0.7 to 0.98, always below 1 so the tail decays; a room of 0.7
    // gives 0.896.
    const float feedback = static_cast<float>(0.7 + 0.28 * std::clamp(r.room, 0.0, 1.0));
    const float damp = static_cast<float>(0.4 * std::clamp(r.damping, 0.0, 1.0));
    const float mix = static_cast<float>(std::clamp(r.mix, 0.0, 1.0));
    std::vector<Comb> combs;
    combs.reserve(kCombs.size());
    for (int n : kCombs) combs.emplace_back(static_cast<size_t>(n * scale), feedback, damp);
    std::vector<AllPass> passes;
    passes.reserve(kAllPasses.size());
    for (int n : kAllPasses) passes.emplace_back(static_cast<size_t>(n * scale));
    // The combs sum to a large gain; this keeps the wet signal near the dry level.
    constexpr float kInputGain = 0.015f * 2.0f;
    for (float& x : s) {
        const float in = x * kInputGain;
        float wet = 0.0f;
        // The combs run in parallel on the same input and are summed, while the all-passes run in
        // series, each fed by the one before.
        for (Comb& c : combs) wet += c.process(in);
        for (AllPass& a : passes) wet = a.process(wet);
        x = x * (1.0f - mix) + wet * mix;
    }
}

} // namespace

void applyEffect(const Effect& effect, std::span<float> samples, int sampleRate) {
    if (const auto* d = std::get_if<DelayEffect>(&effect)) applyDelay(*d, samples, sampleRate);
    else if (const auto* r = std::get_if<ReverbEffect>(&effect)) applyReverb(*r, samples, sampleRate);
}

} // namespace engine::audio::synth
