/*
 * Renders one note by adding it to a buffer that may already hold others. For each frame the
 * oscillators are summed at the gliding pitch, shaped by the formants and then the filter, and
 * multiplied by envelope and tremolo. The random state starts from the note's seed, so the voice
 * depends only on its arguments. Position in the buffer and time within the note are kept apart,
 * which lets a tail wrap without disturbing its envelope.
 */
#include "engine/audio/synth/voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio::synth {

double voiceLength(const VoiceParams& voice, double gate) { return envelopeLength(voice.env, gate); }

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Coefficients are held between updates to save work; 16 frames are about 0.36 ms at 44100 Hz.
constexpr int kControlStep = 16; // frames between filter coefficient updates

// Exponential move from a to b as x goes 0..1 (pitches and cutoffs are heard
// on a log scale, so this sounds like an even sweep).
double expLerp(double a, double b, double x) {
    // A ratio needs two positive ends, so any other pair is blended linearly.
    if (a <= 0.0 || b <= 0.0) return a + (b - a) * x;
    return a * std::pow(b / a, std::clamp(x, 0.0, 1.0));
}

} // namespace

void renderVoice(const VoiceParams& v, const NoteOn& note, std::span<float> out, int sampleRate,
                 bool wrap, const std::atomic<bool>* cancel) {
    if (out.empty() || sampleRate <= 0) return;
    const double rate = sampleRate;
    const double gate = std::max(note.gate, 0.0);
    const double length = voiceLength(v, gate);
    const int64_t frames = static_cast<int64_t>(std::ceil(length * rate));
    const int64_t n = static_cast<int64_t>(out.size());
    // A pitch fixed in the voice wins over that of the note, so a drum sounds the same whatever
    // note triggers it.
    const double baseFreq = v.freq > 0.0 ? v.freq : note.freq;
    const double glideTime = v.glideTime > 0.0 ? v.glideTime : std::max(gate, 1e-6);
    const double sweepTime = v.sweepTime > 0.0 ? v.sweepTime : std::max(length, 1e-6);

    Rng rng(note.seed);
    const int unison = std::clamp(v.unison, 1, 16);
    std::vector<Oscillator> oscs;
    std::vector<double> detune;
    oscs.reserve(static_cast<size_t>(unison));
    for (int i = 0; i < unison; ++i) {
        // Spreads the voices evenly from -1 to 1: three voices get -1, 0 and 1, so a detune of 8
        // cents puts them at -8, 0 and +8. A single voice is handled apart to avoid dividing by
        // zero.
        const double spread = unison == 1 ? 0.0 : (2.0 * i / (unison - 1) - 1.0);
        detune.push_back(std::pow(2.0, spread * v.detuneCents / 1200.0));
        // Unison voices start at scattered phases so they do not sum into a spike.
        oscs.emplace_back(v.wave, rng.next(), unison == 1 ? 0.0 : rng.uniform());
        oscs.back().setPulseWidth(v.pulseWidth);
    }
    // Voices with unrelated phases add in power, not amplitude, so the sum is divided by the
    // square root: four voices are scaled by 0.5.
    const double unisonGain = 1.0 / std::sqrt(static_cast<double>(unison));

    std::vector<Biquad> formants(v.formants.size());
    Biquad filter;
    const double level = v.gain * note.velocity;

    for (int64_t i = 0; i < frames; ++i) {
        // Looks at the flag every 4096 frames, about 93 ms of sound at 44100 Hz, so even a long
        // note stops soon.
        if ((i & 4095) == 0 && cancel && cancel->load(std::memory_order_relaxed)) return;
        int64_t idx = note.startFrame + i;
        if (wrap) {
            // The remainder keeps the sign of idx, so negatives need the correction: with n = 100,
            // -30 becomes 70. A tail longer than the buffer goes round several times and adds to
            // itself.
            idx %= n;
            if (idx < 0) idx += n;
        } else if (idx >= n) {
            break;
        } else if (idx < 0) {
            continue; // started before the buffer: only its later part lands
        }
        const double t = i / rate;
        if (i % kControlStep == 0) {
            const double sweep = t / sweepTime;
            for (size_t f = 0; f < formants.size(); ++f) {
                const Formant& fm = v.formants[f];
                const double c = fm.freqEnd > 0.0 ? expLerp(fm.freq, fm.freqEnd, sweep) : fm.freq;
                formants[f].set(FilterType::BandPass, c, fm.q, rate);
            }
            if (v.filter) {
                const FilterSettings& fs = *v.filter;
                const double c = fs.cutoffEnd > 0.0 ? expLerp(fs.cutoff, fs.cutoffEnd, sweep) : fs.cutoff;
                filter.set(fs.type, c, fs.q, rate);
            }
        }
        double freq = expLerp(baseFreq, baseFreq * v.glideRatio, t / glideTime);
        if (v.vibrato.rate > 0.0 && v.vibrato.depth != 0.0) {
            // Depth is in semitones and swings evenly by ratio: a depth of 12 moves between half
            // and double the pitch.
            freq *= std::pow(2.0, v.vibrato.depth / 12.0 * std::sin(kTwoPi * v.vibrato.rate * t));
        }
        double x = 0.0;
        for (int u = 0; u < unison; ++u) x += oscs[static_cast<size_t>(u)].next(freq * detune[static_cast<size_t>(u)], rate);
        x *= unisonGain;
        // The formants run side by side on the same input, and their weighted sum replaces the
        // plain oscillator signal.
        if (!formants.empty()) {
            double sum = 0.0;
            for (size_t f = 0; f < formants.size(); ++f) {
                sum += formants[f].process(static_cast<float>(x)) * v.formants[f].gain;
            }
            x = sum;
        }
        if (v.filter) x = filter.process(static_cast<float>(x));
        // The envelope is applied after the filters, so their ringing fades with the note.
        double amp = envelopeAt(v.env, t, gate) * level;
        if (v.tremolo.rate > 0.0 && v.tremolo.depth > 0.0) {
            const double depth = std::clamp(v.tremolo.depth, 0.0, 1.0);
            // Starts at full level and only dips: with a depth of 0.4 the factor falls to 0.6 half
            // a cycle later.
            amp *= 1.0 - depth * (0.5 - 0.5 * std::cos(kTwoPi * v.tremolo.rate * t));
        }
        out[static_cast<size_t>(idx)] += static_cast<float>(x * amp);
    }
}

} // namespace engine::audio::synth
