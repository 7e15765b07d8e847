#pragma once
// Animator: a parameter-driven state machine over clips. The `controller`
// (a name in the world's ClipLibrary) lists states, each playing one clip,
// and transitions between them on a trigger, a bool parameter, or both.
//
// Each frame, before the pose is advanced, the first transition (in the
// controller's order) whose source is the current state or "*" and whose
// conditions hold is taken: its trigger is consumed and the new state's clip
// is cross-faded in over the transition's duration. A "*" transition into
// the state that is already current is not taken (its trigger stays set
// until a state change uses it or resetTrigger clears it). At most one
// transition per frame. The clock is scaled time.
//
// Without a controller (unknown name: one log line) the animator stays in no
// state: currentStateName() is empty and parameters are kept but do nothing.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/anim_file.h"
#include "engine/anim/clip_mixer.h"
#include "engine/core/component_type.h"

namespace engine {

class Animator : public Component {
public:
    std::string controller; // controller name in the ClipLibrary

    static void describe(TypeBuilder<Animator>& t);
    void prepare() override; // the clip library's files read ahead
    void start() override;
    void update() override;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // The current state on layer 0 (the only layer controllers have).
    const std::string& currentStateName() const { return current_; }
    bool isInState(std::string_view name) const { return current_ == name; }

    // Uses a controller made in code (tests, tools) instead of `controller`.
    void setController(std::shared_ptr<const anim::AnimatorController> c);

private:
    void ensure();
    void enter(const anim::ControllerState& state, float fade);

    std::shared_ptr<const anim::AnimatorController> data_;
    std::unique_ptr<anim::ClipMixer> mixer_;
    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_;
    std::string current_;
    bool ready_ = false;
};

} // namespace engine
