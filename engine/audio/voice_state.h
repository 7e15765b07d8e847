#pragma once
// One voice as the audio system drives it: a device source (or none, when
// silent) with the clip bound to it, and the simulated play state and time
// that stand in for the device when there is none.
//
// Owns: nothing by itself; the AudioSystem creates and deletes device voices.
// Callers must not: use this outside engine/audio; it is the shared
// private state of Source and AudioSystem.
#include "engine/audio/audio_types.h"

namespace engine::audio {

class Clip;

struct VoiceState {
    unsigned int device = 0;            // OpenAL source name; 0 = simulated
    const Clip* clip = nullptr;
    PlayState simState = PlayState::Stopped;
    double simTime = 0.0;               // seconds into the clip
    bool loop = false;
    float pitch = 1.0f;                 // effective, for simulated time
};

} // namespace engine::audio
