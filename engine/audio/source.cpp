/*
 * Turns a source's settings into gain, pitch and direction for its own voice and the pool voices
 * it has borrowed, and reports playback changes as events. The mix setters store a value and call
 * applyMix(), which runs computeMix() against the listener's pose; tick() repeats that while the
 * source is in use, so listener movement is heard. sounding_ records that the main voice was
 * started, which lets notice() tell a clip that ran out from one that was stopped. play(),
 * pause(), unpause() and stop() run notice() first, so a pending End event precedes their own.
 * After detach() clears sys_, playback calls return at once.
 */
#include "engine/audio/source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/system_impl.h"
#include "engine/log/log.h"

namespace engine::audio {

namespace {
// std::clamp lets a NaN through, because comparisons with it are false, so the setters swap
// non-finite input for the current value before clamping.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

Source::Source(AudioSystem& system, std::string name) : sys_(system.impl_.get()), name_(std::move(name)) {
    AudioSystem::Impl& s = *sys_;
    id_ = SourceId{s.nextSourceId++};
    // Taken before the push, so it is this source's own slot; the destructor uses it to leave the
    // registry without a search.
    registryIndex_ = s.sources.size();
    s.sources.push_back(this);
    s.createVoice(main_, name_.empty() ? "a source" : "source \"" + name_ + "\"");
}

Source::~Source() {
    if (!sys_) return;
    // The End and Stop events go out while sys_ and the voice still exist, so both calls must come
    // before deleteVoice().
    notice();
    stop();
    AudioSystem::Impl& s = *sys_;
    s.deleteVoice(main_);
    // Swap-remove from the registry.
    Source* last = s.sources.back();
    // With three sources, removing slot 0 moves slot 2 there and sets its index to 0. If this
    // source is itself the last, the assignments change nothing and the pop removes it.
    s.sources[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    s.sources.pop_back();
}

// Gives up the voices and the registry slot without sending events, unlike stop(). The erase
// shifts later entries down, so the indices are renumbered.
void Source::detach() {
    if (!sys_) return;
    AudioSystem::Impl& s = *sys_;
    for (PooledVoice& p : s.pool) {
        if (p.owner == this) {
            s.stop(p.voice);
            p.owner = nullptr;
        }
    }
    s.deleteVoice(main_);
    std::erase(s.sources, this);
    for (size_t i = 0; i < s.sources.size(); ++i) s.sources[i]->registryIndex_ = i;
    sys_ = nullptr;
    sounding_ = false;
}

void Source::emit(AudioEventKind kind, const Clip* clip, float volume) const {
    if (!sys_ || !sys_->observer) return;
    AudioEvent e;
    e.kind = kind;
    e.source = id_;
    e.sourceName = name_;
    if (clip) {
        e.clip = clip->id();
        e.clipName = clip->name();
    }
    e.clock = sys_->clock;
    e.volume = volume;
    sys_->emit(e);
}

// A main voice found Stopped while sounding_ is set has run out by itself, because stop() and
// setClip() clear the flag. Clearing it here gives one End per start. A paused voice is not
// Stopped and keeps the flag.
void Source::notice() {
    if (!sys_ || !sounding_) return;
    if (sys_->state(main_) == PlayState::Stopped) {
        sounding_ = false;
        emit(AudioEventKind::End, clip_, volume_);
    }
}

void Source::applyMix() {
    if (!sys_) return;
    AudioSystem::Impl& s = *sys_;
    const MixParams m = computeMix(spatial_, s.listener.pose());
    const float master = s.listener.volume();
    effGain_ = volume_ * m.attenuation * master;
    // Each factor has its own range, so the product is clamped again: pitch 4 with a Doppler
    // factor of 3 would give 12 and becomes 8.
    effPitch_ = std::clamp(pitch_ * m.dopplerPitch, 1.0f / 64.0f, 8.0f);
    const float dir[3] = {m.listenerSpace.x, m.listenerSpace.y, m.listenerSpace.z};
    s.set(main_, effGain_, effPitch_, dir, loop_);
    for (PooledVoice& p : s.pool) {
        // One-shots share the source's pitch and direction, scale its gain by their own factor,
        // and do not loop even when the source does.
        if (p.owner == this) s.set(p.voice, effGain_ * p.scale, effPitch_, dir, false);
    }
}

// An idle source skips the mix, so effectiveGain() keeps its last value until a setter or a play
// refreshes it. A pool voice counts as in use while this source owns it, even once its sound has
// ended.
void Source::tick(double dt) {
    if (!sys_) return;
    sys_->advance(main_, dt);
    notice();
    bool active = sys_->state(main_) != PlayState::Stopped;
    for (const PooledVoice& p : sys_->pool) active = active || p.owner == this;
    if (active) applyMix();
}

void Source::setClip(const Clip* clip) {
    // Setting the current clip again returns here, so playback goes on undisturbed.
    if (!sys_ || clip == clip_) return;
    if (clip && clip->owner() != sys_) {
        engine::logLine("audio: source \"" + name_ + "\": clip \"" + std::string(clip->name()) +
                        "\" belongs to another audio system; ignored");
        return;
    }
    notice();
    // The Stop event has to name the old clip, so it is sent before clip_ changes. One-shots are
    // left playing.
    if (sys_->state(main_) != PlayState::Stopped) {
        sys_->stop(main_);
        sounding_ = false;
        emit(AudioEventKind::Stop, clip_, volume_);
    }
    clip_ = clip;
    sys_->bind(main_, clip);
}

void Source::setVolume(float volume) {
    volume_ = std::clamp(finiteOr(volume, volume_), 0.0f, 1.0f);
    applyMix();
}

void Source::setPitch(float pitch) {
    pitch_ = std::clamp(finiteOr(pitch, pitch_), 1.0f / 64.0f, 8.0f);
    applyMix();
}

void Source::setLoop(bool loop) {
    loop_ = loop;
    applyMix();
}

void Source::setSpatialBlend(float blend) {
    spatial_.spatialBlend = std::clamp(finiteOr(blend, spatial_.spatialBlend), 0.0f, 1.0f);
    applyMix();
}

void Source::setMinDistance(float distance) {
    spatial_.minDistance = std::max(0.0f, finiteOr(distance, spatial_.minDistance));
    // Raising the minimum pushes the maximum up to keep the range non-empty: 600 against a maximum
    // of 500 makes it 600.01. Lowering the minimum later does not bring the maximum back.
    spatial_.maxDistance = std::max(spatial_.maxDistance, spatial_.minDistance + 0.01f);
    applyMix();
}

void Source::setMaxDistance(float distance) {
    // The minimum wins here: asking for 0.5 with a minimum of 1 gives 1.01.
    spatial_.maxDistance = std::max(spatial_.minDistance + 0.01f, finiteOr(distance, spatial_.maxDistance));
    applyMix();
}

void Source::setDopplerLevel(float level) {
    spatial_.dopplerLevel = std::clamp(finiteOr(level, spatial_.dopplerLevel), 0.0f, 5.0f);
    applyMix();
}

void Source::setPosition(glm::vec3 position) {
    // One bad component rejects the whole vector; a NaN would otherwise spread into distance, gain
    // and direction.
    if (!finite(position)) return;
    spatial_.position = position;
    applyMix();
}

void Source::setVelocity(glm::vec3 velocity) {
    if (!finite(velocity)) return;
    spatial_.velocity = velocity;
    applyMix();
}

void Source::play() {
    if (!sys_ || !clip_) return;
    notice();
    AudioSystem::Impl& s = *sys_;
    if (s.state(main_) == PlayState::Paused) {
        // This path also resumes paused one-shots and reports Resume instead of Play.
        unpause();
        return;
    }
    // The mix is set before the restart so the sound starts with current values.
    applyMix();
    s.restart(main_);
    sounding_ = true;
    emit(AudioEventKind::Play, clip_, volume_);
}

void Source::unpause() {
    if (!sys_) return;
    notice();
    AudioSystem::Impl& s = *sys_;
    bool resumed = false;
    if (s.state(main_) == PlayState::Paused) {
        applyMix();
        s.resume(main_);
        sounding_ = true;
        resumed = true;
    }
    for (PooledVoice& p : s.pool) {
        if (p.owner == this && s.state(p.voice) == PlayState::Paused) {
            s.resume(p.voice);
            resumed = true;
        }
    }
    // One event covers the main voice and the one-shots together, so clip_ may be null when it was
    // one-shots that resumed.
    if (resumed) emit(AudioEventKind::Resume, clip_, volume_);
}

void Source::pause() {
    if (!sys_) return;
    notice();
    AudioSystem::Impl& s = *sys_;
    bool paused = false;
    if (s.state(main_) == PlayState::Playing) {
        s.pause(main_);
        paused = true;
    }
    for (PooledVoice& p : s.pool) {
        if (p.owner == this && s.state(p.voice) == PlayState::Playing) {
            s.pause(p.voice);
            paused = true;
        }
    }
    if (paused) emit(AudioEventKind::Pause, clip_, volume_);
}

void Source::stop() {
    if (!sys_) return;
    notice();
    AudioSystem::Impl& s = *sys_;
    bool stopped = false;
    if (s.state(main_) != PlayState::Stopped) {
        s.stop(main_);
        stopped = true;
    }
    sounding_ = false;
    for (PooledVoice& p : s.pool) {
        if (p.owner != this) continue;
        if (s.state(p.voice) != PlayState::Stopped) stopped = true;
        s.stop(p.voice);
        // Dropping ownership frees the voice for other sources and takes it out of this source's
        // later mixes.
        p.owner = nullptr;
    }
    if (stopped) emit(AudioEventKind::Stop, clip_, volume_);
}

void Source::playOneShot(const Clip* clip, float volumeScale) {
    if (!sys_ || !clip) return;
    if (clip->owner() != sys_) {
        engine::logLine("audio: source \"" + name_ + "\": clip \"" + std::string(clip->name()) +
                        "\" belongs to another audio system; ignored");
        return;
    }
    AudioSystem::Impl& s = *sys_;
    // A free voice, else one whose sound has ended, else the oldest.
    PooledVoice* chosen = nullptr;
    for (PooledVoice& p : s.pool) {
        // A paused one-shot is neither free nor ended, so it counts as busy.
        if (!p.owner || s.state(p.voice) == PlayState::Stopped) {
            chosen = &p;
            break;
        }
    }
    if (!chosen) {
        // Serials grow with each one-shot, so the smallest is the oldest, whichever source owns
        // it: of 7, 5 and 9, the voice with 5 is taken.
        chosen = &*std::min_element(s.pool.begin(), s.pool.end(),
                                    [](const PooledVoice& a, const PooledVoice& b) { return a.serial < b.serial; });
    }
    // Owner and scale must be set before applyMix(), which finds the voice by its owner. The
    // restart comes last, so the sound begins with its own gain.
    chosen->owner = this;
    chosen->scale = std::clamp(finiteOr(volumeScale, 1.0f), 0.0f, 4.0f);
    chosen->serial = ++s.serial;
    s.bind(chosen->voice, clip);
    applyMix();
    s.restart(chosen->voice);
    emit(AudioEventKind::OneShot, clip, volume_ * chosen->scale);
}

PlayState Source::state() const { return sys_ ? sys_->state(main_) : PlayState::Stopped; }

double Source::time() const { return sys_ ? sys_->time(main_) : 0.0; }

int Source::oneShotsPlaying() const {
    if (!sys_) return 0;
    int n = 0;
    for (const PooledVoice& p : sys_->pool) {
        // Ownership outlasts the sound, so the voice's state has to be checked as well.
        if (p.owner == this && sys_->state(p.voice) == PlayState::Playing) ++n;
    }
    return n;
}

} // namespace engine::audio
