#pragma once
// An audio source: a sound emitter with a clip, volume, pitch and looping,
// placed in the world (position, velocity) with a spatial blend from 2D
// (0: no roll-off, no panning) to 3D (1), linear roll-off between its
// minimum and maximum distance, and a Doppler level. Besides its own clip it
// fires overlapping one-shots that borrow voices from the system's pool.
//
// Play semantics: play() on a stopped source starts at the beginning, on a
// playing source restarts, and on a paused one resumes (as unpause()).
// pause() and stop() also pause and stop the source's one-shots. Setting a
// different clip stops the source. Nothing here allocates per play.
//
// Owns: its own device voice and its settings.
// Callers must not: outlive the AudioSystem they were made with (if they do,
// every call becomes a no-op), or use a source from another thread.
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "engine/audio/audio_types.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/audio/spatial.h"
#include "engine/audio/voice_state.h"

namespace engine::audio {

class Source {
public:
    explicit Source(AudioSystem& system, std::string name = {});
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    SourceId id() const { return id_; }
    std::string_view name() const { return name_; }

    void setClip(const Clip* clip);
    const Clip* clip() const { return clip_; }

    void setVolume(float volume);          // 0..1
    float volume() const { return volume_; }
    void setPitch(float pitch);            // 1/64..8 (playback speed)
    float pitch() const { return pitch_; }
    void setLoop(bool loop);
    bool loop() const { return loop_; }

    void setSpatialBlend(float blend);     // 0..1
    float spatialBlend() const { return spatial_.spatialBlend; }
    void setMinDistance(float distance);   // >= 0
    float minDistance() const { return spatial_.minDistance; }
    void setMaxDistance(float distance);   // > minDistance
    float maxDistance() const { return spatial_.maxDistance; }
    void setDopplerLevel(float level);     // 0..5
    float dopplerLevel() const { return spatial_.dopplerLevel; }
    void setPosition(glm::vec3 position);
    glm::vec3 position() const { return spatial_.position; }
    void setVelocity(glm::vec3 velocity);
    glm::vec3 velocity() const { return spatial_.velocity; }

    void play();
    void pause();
    void unpause();
    void stop();
    // Plays `clip` once on a pooled voice, overlapping whatever else plays,
    // at volume x volumeScale (0..4). With every voice busy, the oldest
    // one-shot is cut off.
    void playOneShot(const Clip* clip, float volumeScale = 1.0f);

    PlayState state() const;
    bool isPlaying() const { return state() == PlayState::Playing; }
    double time() const;                   // seconds into the clip; 0 when stopped
    int oneShotsPlaying() const;           // this source's one-shots playing now (not paused)

    // What the mixer was last given for this source: gain after volume,
    // roll-off and master volume; pitch after Doppler.
    float effectiveGain() const { return effGain_; }
    float effectivePitch() const { return effPitch_; }

private:
    friend class AudioSystem;
    friend struct AudioSystem::Impl;

    void detach();            // the system is going away
    void tick(double dt);     // per-frame work, from AudioSystem::update
    void applyMix();          // hands gain, pitch and direction to every voice of this source
    void notice();            // reports a clip that ended since the last look
    void emit(AudioEventKind kind, const Clip* clip, float volume) const;

    AudioSystem::Impl* sys_ = nullptr;
    SourceId id_;
    std::string name_;
    size_t registryIndex_ = 0;
    const Clip* clip_ = nullptr;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    SpatialParams spatial_;
    VoiceState main_;
    bool sounding_ = false;   // main voice playing as far as the history knows
    float effGain_ = 1.0f;
    float effPitch_ = 1.0f;
};

} // namespace engine::audio
