#pragma once
// Private to engine/audio: the state behind AudioSystem and the voice
// operations that Source and AudioSystem share. Each operation works on a
// device voice when the voice has one and on the simulated state otherwise,
// so the two paths cannot drift apart in what callers see.
//
// Owns: see AudioSystem.
// Callers must not: include this outside engine/audio's .cpp files.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/voice_state.h"

namespace engine::audio {

class Source;

struct PooledVoice {
    VoiceState voice;
    Source* owner = nullptr;    // nullptr: free
    float scale = 1.0f;         // the one-shot's volume scale
    uint64_t serial = 0;        // start order, for stealing the oldest
};

struct AudioSystem::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    bool floatBuffers = false;
    bool leaveDevice = false; // destruction leaves the device and context to the end of the process

    double clock = 0.0;
    Listener listener;
    AudioObserver* observer = nullptr;
    std::vector<Source*> sources;
    std::vector<PooledVoice> pool;
    uint64_t serial = 0;
    std::deque<std::unique_ptr<Clip>> clips;
    uint32_t nextSourceId = 1;
    uint32_t nextClipId = 1;
    bool voiceShortageLogged = false;

    bool live() const { return context != nullptr; }

    void createVoice(VoiceState& v, std::string_view forWhom);
    void deleteVoice(VoiceState& v);
    void bind(VoiceState& v, const Clip* clip);
    void restart(VoiceState& v);   // from the beginning
    void resume(VoiceState& v);    // only if paused
    void pause(VoiceState& v);     // only if playing
    void stop(VoiceState& v);
    PlayState state(const VoiceState& v) const;
    double time(const VoiceState& v) const;
    void set(VoiceState& v, float gain, float pitch, const float dir[3], bool loop);
    // Moves a simulated voice on; true when a non-looping clip just ended.
    bool advance(VoiceState& v, double dt);

    void emit(const AudioEvent& e) const {
        if (observer) observer->onAudioEvent(e);
    }
};

} // namespace engine::audio
