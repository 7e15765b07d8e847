#pragma once
// An audio source on a scene object: plays a named clip (a sound recipe under
// content/sounds) with volume, pitch, looping and 3D settings, following its
// object's position. Wraps an audio::Source of the world's AudioService; with
// no audio service (logic-only tests) it keeps its play state alone so game
// code behaves the same.
#include <memory>
#include <string>

#include "engine/core/component_type.h"

namespace engine {

namespace audio {
class Source;
}

class AudioSource : public Component {
public:
    std::string clip;          // recipe name, e.g. "menu_music"
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0.0f; // 0 two-dimensional, 1 three-dimensional
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;

    AudioSource();
    ~AudioSource() override;

    void play();
    void pause();
    void stop();
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
    bool isPlaying() const;
    bool isPaused() const;
    // play() starts a stopped source, restarts a playing one and resumes a paused one.
    // How many times play() was called: lets tests tell what played.
    int playCount() const { return plays_; }

    void awake() override;
    void lateUpdate() override; // follows the object, applies field changes
    void onDestroy() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    void bind();
    // False while the clip is still rendering (the source then waits for it).
    bool ensureClip();
    bool awaitingClip_ = false;
    std::unique_ptr<audio::Source> source_;
    std::string boundClip_;
    enum class State { Stopped, Playing, Paused } state_ = State::Stopped;
    int plays_ = 0;
};

} // namespace engine
