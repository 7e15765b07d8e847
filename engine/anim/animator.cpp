/*
 * Runs a state machine that picks which clip a ClipMixer plays. ensure() resolves the controller,
 * fills the mixer and enters the default state; update() then tests transitions against the stored
 * bools and triggers, enters at most one new state, and advances the mixer. Parameters live apart
 * from the controller, so they may be set before it is resolved and survive setController().
 */
#include "engine/anim/animator.h"

#include "engine/anim/clip_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Animator::describe(TypeBuilder<Animator>& t) { t.field("controller", &Animator::controller); }

// A null `c` falls back to the name in `controller`, because ensure() looks that up whenever data_
// is empty.
void Animator::setController(std::shared_ptr<const anim::AnimatorController> c) {
    data_ = std::move(c);
    mixer_.reset();
    current_.clear();
    ready_ = false;
    ensure();
}

void Animator::ensure() {
    if (ready_) return;
    // Set before the lookup, so a failed one is not repeated every frame.
    ready_ = true;
    anim::ClipLibrary* library = world().service<anim::ClipLibrary>();
    if (!data_ && !controller.empty()) {
        if (library) data_ = library->controller(controller);
        else logLine("animation: '" + gameObject().name() + "' has an Animator but the world has no clip library");
    }
    if (!data_) return;
    mixer_ = std::make_unique<anim::ClipMixer>(transform());
    for (const anim::ControllerState& s : data_->states) {
        if (mixer_->has(s.clip)) continue;
        if (auto c = library ? library->clip(s.clip) : nullptr) mixer_->add(std::move(c));
    }
    if (const anim::ControllerState* first = data_->state(data_->defaultState)) enter(*first, 0);
}

void Animator::enter(const anim::ControllerState& state, float fade) {
    current_ = state.name;
    if (!mixer_->has(state.clip)) return; // the state exists without motion; the clip's absence was logged
    // States naming the same clip share one mixer state, so the speed is set again on each entry.
    mixer_->setSpeed(state.clip, state.speed);
    mixer_->crossFade(state.clip, fade);
}

void Animator::prepare() {
    if (auto* library = world().service<anim::ClipLibrary>()) library->load();
}

void Animator::start() { ensure(); }

void Animator::update() {
    ensure();
    if (!data_) return;
    for (const anim::ControllerTransition& t : data_->transitions) {
        if (t.from != "*" && t.from != current_) continue;
        // Without this, a "*" transition held by a bool alone would be taken again every frame and
        // keep later ones from being reached.
        if (t.from == "*" && t.to == current_) continue;
        if (!t.trigger.empty() && !triggers_.count(t.trigger)) continue;
        if (!t.boolName.empty() && getBool(t.boolName) != t.boolValue) continue;
        if (!t.trigger.empty()) triggers_.erase(triggers_.find(t.trigger));
        enter(*data_->state(t.to), t.duration);
        // enter() has changed current_, so going on could chain a second transition in the same
        // frame.
        break;
    }
    mixer_->advance(world().time().deltaTime);
}

void Animator::setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
// A bool never set reads as false, so a condition wanting false holds from the start.
bool Animator::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void Animator::setTrigger(std::string_view name) { triggers_.emplace(name); }
void Animator::resetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

} // namespace engine
