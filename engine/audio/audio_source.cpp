#include "engine/audio/audio_source.h"

#include "engine/audio/audio_service.h"
#include "engine/audio/source.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("dopplerLevel", &AudioSource::dopplerLevel)
        .method("Play", &AudioSource::play)
        .method("Pause", &AudioSource::pause)
        .method("Stop", &AudioSource::stop);
}

void AudioSource::bind() {
    if (source_) return;
    AudioService* s = world().service<AudioService>();
    if (!s) return;
    source_ = std::make_unique<audio::Source>(s->system(), gameObject().name());
}

bool AudioSource::ensureClip() {
    // The clip is bound on first play; it has been rendering on the sound
    // library's worker since the source woke. Not made yet: wait for it in
    // lateUpdate rather than in this frame.
    awaitingClip_ = false;
    if (!source_ || clip.empty() || boundClip_ == clip) return true;
    AudioService* s = world().service<AudioService>();
    if (s->library().rendering(clip)) {
        awaitingClip_ = true;
        return false;
    }
    source_->setClip(s->library().clip(clip));
    boundClip_ = clip;
    return true;
}

void AudioSource::awake() {
    bind();
    // Start the clip rendering off the main thread now: music takes over a
    // second to synthesize, and would stall the frame that first plays it.
    if (source_ && !clip.empty()) world().service<AudioService>()->library().prefetch(clip);
    lateUpdate();
    if (playOnAwake) play();
}

void AudioSource::lateUpdate() {
    if (!source_) return;
    if (awaitingClip_ && ensureClip() && state_ == State::Playing) {
        lateUpdate();
        source_->play();
        return;
    }
    source_->setVolume(volume);
    source_->setPitch(pitch);
    source_->setLoop(loop);
    source_->setSpatialBlend(spatialBlend);
    source_->setMinDistance(minDistance);
    source_->setMaxDistance(maxDistance > minDistance ? maxDistance : minDistance + 0.01f);
    source_->setDopplerLevel(dopplerLevel);
    source_->setPosition(transform().position());
}

void AudioSource::play() {
    bind();
    ++plays_;
    state_ = State::Playing;
    if (source_ && ensureClip()) {
        lateUpdate();
        source_->play(); // a paused source resumes: paused music goes on where it stopped
    }
}

void AudioSource::pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    if (source_) source_->pause();
}

void AudioSource::stop() {
    state_ = State::Stopped;
    if (source_) source_->stop();
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    bind();
    if (!source_) return;
    AudioService* s = world().service<AudioService>();
    if (const audio::Clip* c = s->library().clip(clipName)) source_->playOneShot(c, volumeScale);
}

bool AudioSource::isPlaying() const {
    if (awaitingClip_) return state_ == State::Playing; // starts when its clip arrives
    if (source_) return source_->isPlaying();
    return state_ == State::Playing;
}

bool AudioSource::isPaused() const {
    if (awaitingClip_) return state_ == State::Paused;
    if (source_) return source_->state() == audio::PlayState::Paused;
    return state_ == State::Paused;
}

void AudioSource::onDestroy() { source_.reset(); }

} // namespace engine
