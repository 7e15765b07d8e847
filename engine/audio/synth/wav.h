#pragma once
// Writes mono PCM as a 16-bit WAV file, for listening to and measuring the
// synthesized sounds with ordinary tools.
//
// Owns: nothing.
// Callers must not: expect float precision in the file (samples are
// clamped to [-1, 1] and rounded to 16 bits).
#include <filesystem>
#include <string>

#include "engine/audio/synth/pcm.h"

namespace engine::audio::synth {

// Returns false with `error` set when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const Pcm& pcm, std::string& error);

} // namespace engine::audio::synth
