/*
 * Turns calls by clip name into calls on one ClipMixer, which holds the playback state and writes
 * the pose. The first call that needs the mixer builds it from `clips`; from then on update()
 * advances it by the scaled frame time. Starting a clip goes through known(), which refuses
 * missing names. Stopping, and asking for time, weight or playing, leave an unbuilt mixer unbuilt.
 */
#include "engine/anim/animation.h"

#include "engine/anim/clip_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips).field("clip", &Animation::clip).field("playAutomatically",
                                                                             &Animation::playAutomatically);
}

// `clips` is read only while the mixer is being built, so later edits to the list have no effect;
// addClip() does reach an existing mixer.
anim::ClipMixer& Animation::mixer() const {
    if (mixer_) return *mixer_;
    mixer_ = std::make_unique<anim::ClipMixer>(transform());
    anim::ClipLibrary* library = world().service<anim::ClipLibrary>();
    for (const std::string& name : clips) {
        if (!library) break;
        if (auto c = library->clip(name)) mixer_->add(std::move(c));
    }
    return *mixer_;
}

void Animation::addClip(std::shared_ptr<const anim::AnimClip> c) {
    if (c) mixer().add(std::move(c));
}

bool Animation::known(std::string_view name) const {
    if (mixer().has(name)) return true;
    // emplace() reports an insertion only for a name not refused before, so a play() repeated
    // every frame logs once.
    if (refused_.emplace(name).second)
        logLine("animation: '" + gameObject().name() + "' has no clip named '" + std::string(name) + "'");
    return false;
}

void Animation::prepare() {
    if (auto* library = world().service<anim::ClipLibrary>()) library->load();
}

void Animation::start() {
    if (playAutomatically && !clip.empty()) play(clip);
}

void Animation::update() {
    if (mixer_) mixer_->advance(world().time().deltaTime);
}

bool Animation::play(std::string_view name) { return known(name) && mixer().play(name); }
bool Animation::crossFade(std::string_view name, float fadeSeconds) {
    return known(name) && mixer().crossFade(name, fadeSeconds);
}
void Animation::stop() {
    if (mixer_) mixer_->stopAll();
}
void Animation::stop(std::string_view name) {
    if (mixer_) mixer_->stop(name);
}
bool Animation::isPlaying(std::string_view name) const { return mixer_ && mixer_->isPlaying(name); }
bool Animation::isPlaying() const { return mixer_ && mixer_->anyPlaying(); }
float Animation::length(std::string_view name) const {
    if (!known(name)) return 0;
    // known() has just found the name in the mixer, so there is a clip to read.
    return mixer().clip(name)->length;
}
void Animation::setSpeed(std::string_view name, float speed) { mixer().setSpeed(name, speed); }
void Animation::setLayer(std::string_view name, int layer) { mixer().setLayer(name, layer); }
void Animation::setWrap(std::string_view name, anim::WrapMode wrap) { mixer().setWrap(name, wrap); }
float Animation::time(std::string_view name) const { return mixer_ ? mixer_->time(name) : 0.0f; }
float Animation::weight(std::string_view name) const { return mixer_ ? mixer_->weight(name) : 0.0f; }

} // namespace engine
