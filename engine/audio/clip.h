#pragma once
// A clip: one rendered sound, uploaded once to the device as a mono buffer.
// Clips are made by AudioSystem::createClip (usually through SoundLibrary)
// and live exactly as long as the AudioSystem that made them.
//
// Owns: the clip's device buffer (through its AudioSystem).
// Callers must not: keep a Clip pointer past its AudioSystem, or build one
// themselves.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/audio/audio_types.h"

namespace engine::audio {

class Clip {
public:
    ClipId id() const { return id_; }
    std::string_view name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; }
    double seconds() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }

    // The device buffer (0 without a device); for engine/audio's own use.
    unsigned int deviceBuffer() const { return buffer_; }
    const void* owner() const { return owner_; }

    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

private:
    friend class AudioSystem;
    Clip(ClipId id, std::string name, int sampleRate, size_t frames, const void* owner)
        : id_(id), name_(std::move(name)), sampleRate_(sampleRate), frames_(frames), owner_(owner) {}

    ClipId id_;
    std::string name_;
    int sampleRate_;
    size_t frames_;
    const void* owner_;       // the AudioSystem state that made it
    unsigned int buffer_ = 0; // device buffer; 0 without a device
};

} // namespace engine::audio
