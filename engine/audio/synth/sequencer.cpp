/*
 * Turns a beat-based sequence into timed notes for renderVoice, and note names into MIDI numbers
 * and frequencies. One generator seeded by the caller supplies timing, velocity and note seeds in
 * track and note order, so the same sequence and seed repeat the same performance.
 */
#include "engine/audio/synth/sequencer.h"

#include <cmath>

namespace engine::audio::synth {

double sequenceBeats(const Sequence& seq) { return static_cast<double>(seq.bars) * seq.beatsPerBar; }

double sequenceSeconds(const Sequence& seq) {
    return seq.bpm > 0.0 ? sequenceBeats(seq) * 60.0 / seq.bpm : 0.0;
}

// Each 12 semitones double the frequency: 69 gives 440 Hz and 57 gives 220 Hz.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Semitones count from C, and octave -1 starts at 0. "C#3" gives (3 + 1) * 12 + 1 = 49 and "Eb5"
// gives 72 + 3 = 75. Lower-case letters are refused, and the result is not limited to 0..127.
std::optional<int> noteFromName(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemis[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') { ++semitone; ++i; }
    else if (name[i] == 'b') { --semitone; ++i; }
    if (i >= name.size()) return std::nullopt;
    bool negative = false;
    if (name[i] == '-') { negative = true; ++i; }
    // Exactly one digit must remain. The length test comes first, so a name ending in "-" is
    // refused without reading past its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    int octave = name[i] - '0';
    if (negative) octave = -octave;
    return (octave + 1) * 12 + semitone;
}

void renderSequence(const Sequence& seq, std::span<float> out, int sampleRate, uint32_t seed,
                    const std::atomic<bool>* cancel) {
    if (out.empty() || seq.bpm <= 0.0) return;
    const double secondsPerBeat = 60.0 / seq.bpm;
    const double totalBeats = sequenceBeats(seq);
    Rng rng(seed);
    for (const Track& track : seq.tracks) {
        if (track.instrument >= seq.instruments.size()) continue;
        const VoiceParams& voice = seq.instruments[track.instrument];
        const double step = track.patternBeats > 0.0 ? track.patternBeats : totalBeats;
        // Rounds up so that a partial last pass is played: 16 beats with a 6-beat pattern give 3
        // passes, and the check on `beat` drops what lies beyond beat 16. The small subtraction
        // stops rounding error from adding a pass.
        const int repeats = static_cast<int>(std::ceil(totalBeats / step - 1e-9));
        for (int r = 0; r < repeats; ++r) {
            for (const SeqNote& note : track.notes) {
                if (cancel && cancel->load(std::memory_order_relaxed)) return;
                const double beat = note.beat + r * step;
                if (beat >= totalBeats - 1e-9) continue;
                double start = beat * secondsPerBeat;
                double velocity = note.velocity;
                if (seq.humanizeTime > 0.0) start += rng.bipolar() * seq.humanizeTime;
                if (seq.humanizeVelocity > 0.0) velocity *= 1.0 + rng.bipolar() * seq.humanizeVelocity;
                NoteOn on;
                on.freq = midiToHz(note.midi);
                on.gate = note.lengthBeats * secondsPerBeat;
                on.velocity = velocity * track.gain;
                on.startFrame = static_cast<int64_t>(std::llround(start * sampleRate));
                on.seed = rng.next();
                // Always wraps, so a note that timing spread moves before the start sounds at the
                // end of the loop.
                renderVoice(voice, on, out, sampleRate, true, cancel);
            }
        }
    }
}

} // namespace engine::audio::synth
