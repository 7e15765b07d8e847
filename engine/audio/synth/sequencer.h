#pragma once
// The note sequencer for music loops: instruments (voices) played by tracks
// of notes placed on a beat grid. The loop length is exactly bars x beats
// per bar at the tempo, and every note's tail that rings past the end is
// wrapped onto the start, so the loop repeats without a seam.
//
// Owns: the sequence description (plain data).
// Callers must not: place a note at or beyond the loop's last beat unless the
// track repeats a shorter pattern (the parser refuses such notes).
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/synth/voice.h"

namespace engine::audio::synth {

struct SeqNote {
    double beat = 0.0;          // start, in beats from the loop start (or pattern start)
    double lengthBeats = 1.0;   // gate, in beats
    int midi = 69;              // pitch as a MIDI note number (69 = A4 = 440 Hz)
    double velocity = 1.0;
};

struct Track {
    size_t instrument = 0;      // index into Sequence::instruments
    double gain = 1.0;
    double patternBeats = 0.0;  // > 0: the notes form a pattern repeated every this many beats
    std::vector<SeqNote> notes;
};

struct Sequence {
    double bpm = 120.0;
    int beatsPerBar = 4;
    int bars = 4;
    double humanizeTime = 0.0;      // seconds of random timing spread per note
    double humanizeVelocity = 0.0;  // random velocity spread per note, 0..1
    std::vector<VoiceParams> instruments;
    std::vector<Track> tracks;
};

double sequenceSeconds(const Sequence& seq);
double sequenceBeats(const Sequence& seq);

// Adds the whole sequence into `out` (which should hold sequenceSeconds() of
// frames), wrapping tails onto the start. Stops between notes once `cancel` is true.
void renderSequence(const Sequence& seq, std::span<float> out, int sampleRate, uint32_t seed,
                    const std::atomic<bool>* cancel = nullptr);

double midiToHz(double midi);
// "A4", "C#3", "Eb5", "G-1"; nothing for anything else.
std::optional<int> noteFromName(std::string_view name);

} // namespace engine::audio::synth
