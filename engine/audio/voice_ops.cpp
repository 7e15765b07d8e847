// Voice operations shared by Source and AudioSystem: each one drives the
// device voice when there is one and the simulated state otherwise.
#include <cmath>

#include "engine/audio/clip.h"
#include "engine/audio/system_impl.h"
#include "engine/log/log.h"

namespace engine::audio {

// Resets v first, so after any early return it has device 0 and the other operations take their
// simulated branch. v must not hold a device voice on entry, because its name would be forgotten
// without being deleted.
void AudioSystem::Impl::createVoice(VoiceState& v, std::string_view forWhom) {
    v = VoiceState{};
    if (!live()) return;
    // Reading the error also clears it, so the check below sees the outcome of alGenSources and
    // not of an earlier call.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) {
        if (!voiceShortageLogged) {
            engine::logLine("audio: no device voice left for " + std::string(forWhom) + "; it plays silently");
            voiceShortageLogged = true;
        }
        return;
    }
    // Distance, panning and Doppler are worked out by us (spatial.h); the
    // device only places the sound around a listener at the origin.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    // The default maximum gain is 1, which would cap any amplification asked for through set().
    alSourcef(id, AL_MAX_GAIN, 4.0f);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    v.device = id;
}

// Without a live context the device name is just forgotten. A second call finds device 0 and only
// resets the state again.
void AudioSystem::Impl::deleteVoice(VoiceState& v) {
    if (v.device != 0 && live()) {
        alSourceStop(v.device);
        alSourcei(v.device, AL_BUFFER, 0);
        alDeleteSources(1, &v.device);
    }
    v = VoiceState{};
}

void AudioSystem::Impl::bind(VoiceState& v, const Clip* clip) {
    // OpenAL refuses to change the buffer of a playing or paused source, so the voice must stop
    // first. This also returns the simulated time to 0 for the new clip.
    stop(v);
    v.clip = clip;
    if (v.device != 0) alSourcei(v.device, AL_BUFFER, clip ? static_cast<ALint>(clip->deviceBuffer()) : 0);
}

void AudioSystem::Impl::restart(VoiceState& v) {
    if (!v.clip) return;
    if (v.device != 0) {
        // Playing a paused source would continue it from where it was; rewinding first makes it
        // start at 0.
        alSourceRewind(v.device);
        alSourcePlay(v.device);
        return;
    }
    v.simState = PlayState::Playing;
    v.simTime = 0.0;
}

void AudioSystem::Impl::resume(VoiceState& v) {
    // alSourcePlay would start a stopped source and restart a playing one, so only a paused voice
    // may get past here.
    if (state(v) != PlayState::Paused) return;
    if (v.device != 0) alSourcePlay(v.device);
    else v.simState = PlayState::Playing;
}

void AudioSystem::Impl::pause(VoiceState& v) {
    if (state(v) != PlayState::Playing) return;
    if (v.device != 0) alSourcePause(v.device);
    else v.simState = PlayState::Paused;
}

void AudioSystem::Impl::stop(VoiceState& v) {
    if (v.device != 0) alSourceStop(v.device);
    v.simState = PlayState::Stopped;
    v.simTime = 0.0;
}

PlayState AudioSystem::Impl::state(const VoiceState& v) const {
    if (v.device == 0) return v.simState;
    // A source that has not been played yet, or was just rewound, is in AL_INITIAL, which falls
    // through to Stopped.
    ALint s = AL_STOPPED;
    alGetSourcei(v.device, AL_SOURCE_STATE, &s);
    if (s == AL_PLAYING) return PlayState::Playing;
    if (s == AL_PAUSED) return PlayState::Paused;
    return PlayState::Stopped;
}

double AudioSystem::Impl::time(const VoiceState& v) const {
    if (v.device == 0) return v.simState == PlayState::Stopped ? 0.0 : v.simTime;
    if (state(v) == PlayState::Stopped) return 0.0;
    ALfloat t = 0.0f;
    alGetSourcef(v.device, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSystem::Impl::set(VoiceState& v, float gain, float pitch, const float dir[3], bool loop) {
    // Pitch and loop are kept for advance(), which needs them to move simulated time. Gain and
    // direction matter only to a device, so a simulated voice drops them.
    v.pitch = pitch;
    v.loop = loop;
    if (v.device == 0) return;
    alSourcef(v.device, AL_GAIN, gain);
    alSourcef(v.device, AL_PITCH, pitch);
    alSource3f(v.device, AL_POSITION, dir[0], dir[1], dir[2]);
    alSourcei(v.device, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool AudioSystem::Impl::advance(VoiceState& v, double dt) {
    if (v.device != 0 || v.simState != PlayState::Playing || !v.clip) return false;
    const double length = v.clip->seconds();
    // Pitch scales the speed through the clip: at pitch 2, a dt of 0.1 moves 0.2 seconds.
    v.simTime += dt * v.pitch;
    if (v.simTime < length) return false;
    if (v.loop && length > 0.0) {
        // The overshoot carries into the next round, even across several loops: in a 2.0 second
        // clip, 2.2 becomes 0.2. A looping clip of zero length skips this, since fmod by 0 gives
        // NaN, and ends instead.
        v.simTime = std::fmod(v.simTime, length);
        return false;
    }
    v.simState = PlayState::Stopped;
    v.simTime = 0.0;
    return true;
}

} // namespace engine::audio
