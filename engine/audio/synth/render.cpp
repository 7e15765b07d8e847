#include "engine/audio/synth/render.h"

#include <algorithm>
#include <cmath>

namespace engine::audio::synth {

namespace {

constexpr double kOneShotFadeOut = 0.005; // seconds

// A null pointer means the render cannot be cancelled. Relaxed order is enough because the flag
// guards no other data.
bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

void renderLayers(const Recipe& r, std::span<float> out, const std::atomic<bool>* cancel) {
    // The seed is altered so that the layers draw other random numbers than renderSequence, which
    // uses r.seed directly.
    Rng rng(r.seed ^ 0x5bd1e995u);
    for (const Layer& layer : r.layers) {
        VoiceParams voice = layer.voice;
        const double baseFreq = layer.voice.freq;
        for (int k = 0; k < layer.repeat.count; ++k) {
            if (cancelled(cancel)) return;
            double start = layer.start + k * layer.repeat.interval;
            if (layer.repeat.timeJitter > 0.0) start += rng.bipolar() * layer.repeat.timeJitter;
            // In a one-shot, jitter must not push the start before the buffer, which would cut off
            // the attack. In a loop a negative start wraps to the end.
            if (!r.loop) start = std::max(start, 0.0);
            double gain = 1.0;
            if (layer.repeat.gainJitter > 0.0) gain = std::max(0.0, 1.0 + rng.bipolar() * layer.repeat.gainJitter);
            // Reset for each repeat so that jitter does not build up. With 440 Hz and a jitter of
            // 0.05, every repeat stays within 418 to 462 Hz.
            voice.freq = baseFreq;
            if (layer.repeat.pitchJitter > 0.0) voice.freq *= 1.0 + rng.bipolar() * layer.repeat.pitchJitter;
            NoteOn on;
            on.freq = voice.freq;
            on.gate = layer.duration;
            on.velocity = gain;
            on.startFrame = static_cast<int64_t>(std::llround(start * r.sampleRate));
            on.seed = rng.next();
            // Skipped only after the random draws, so a repeat past the end uses up as many
            // numbers as an audible one and later sounds keep theirs.
            if (!r.loop && on.startFrame >= static_cast<int64_t>(out.size())) continue;
            renderVoice(voice, on, out, r.sampleRate, r.loop, cancel);
        }
    }
}

void applyEffects(const Recipe& r, std::vector<float>& samples, const std::atomic<bool>* cancel) {
    // A cancelled render (the library closing while the music renders) must
    // not first lay out three periods of a long loop: tens of megabytes
    // touched only to be thrown away, with the program's exit waiting on it.
    if (r.effects.empty() || cancelled(cancel)) return;
    if (!r.loop) {
        for (const Effect& e : r.effects)
            if (!cancelled(cancel)) applyEffect(e, samples, r.sampleRate);
        return;
    }
    // A loop runs its effects over three periods and keeps the last: by then
    // the echoes and reverb entering the period are those that leave it.
    const size_t n = samples.size();
    std::vector<float> periods(n * 3);
    for (size_t p = 0; p < 3; ++p) std::copy(samples.begin(), samples.end(), periods.begin() + p * n);
    for (const Effect& e : r.effects)
        if (!cancelled(cancel)) applyEffect(e, periods, r.sampleRate);
    std::copy(periods.begin() + 2 * n, periods.end(), samples.begin());
}

void finish(const Recipe& r, std::vector<float>& s) {
    if (s.empty()) return;
    if (r.loop) {
        // A constant shift keeps the loop seamless, unlike a filter that
        // would start from rest.
        double mean = 0.0;
        for (float x : s) mean += x;
        mean /= static_cast<double>(s.size());
        for (float& x : s) x -= static_cast<float>(mean);
    } else {
        DcBlocker dc(r.sampleRate);
        for (float& x : s) x = dc.process(x);
        const size_t fade = std::min(s.size(), static_cast<size_t>(kOneShotFadeOut * r.sampleRate));
        for (size_t i = 0; i < fade; ++i) {
            // Walks backwards from the last sample, which is multiplied by 0. At 44100 Hz the fade
            // covers 220 frames, and its first one keeps 219/220 of its level.
            s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    float peak = 0.0f;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    // Silence is left alone, which avoids a division by zero. Quiet mixes are raised as well: a
    // peak of 0.25 with a target of 0.9 is scaled by 3.6.
    if (peak > 0.0f) {
        const float scale = static_cast<float>(r.peak) / peak;
        for (float& x : s) x *= scale;
    }
}

} // namespace

Pcm renderRecipe(const Recipe& r, const std::atomic<bool>* cancel) {
    Pcm pcm;
    pcm.sampleRate = r.sampleRate;
    const size_t frames = static_cast<size_t>(std::llround(r.length * r.sampleRate));
    // At least one frame is kept, even if the length rounds to none.
    pcm.samples.assign(std::max<size_t>(frames, 1), 0.0f);
    if (r.sequence) renderSequence(*r.sequence, pcm.samples, r.sampleRate, r.seed, cancel);
    renderLayers(r, pcm.samples, cancel);
    applyEffects(r, pcm.samples, cancel);
    if (cancelled(cancel)) {
        pcm.samples.clear();
        return pcm;
    }
    finish(r, pcm.samples);
    return pcm;
}

} // namespace engine::audio::synth
