#pragma once
// Animation data files (content/anims/*.json): clips and animator
// controllers. One file may hold both; names are unique across all files.
//
//   { "clips": [ { "name": "duck_paddle", "length": 1.2, "wrap": "loop",
//       "tracks": [ { "path": "Body", "property": "rotation",
//                     "keys": [ [0, [0, 0, 0]], [0.6, [0, 0, 6]], [1.2, [0, 0, 0]] ] } ] } ],
//     "controllers": [ { "name": "dog", "default": "Idle",
//       "states": [ { "name": "Idle", "clip": "dog_idle" }, { "name": "Run", "clip": "dog_run", "speed": 1.5 } ],
//       "transitions": [ { "from": "*", "to": "Run", "trigger": "Run", "duration": 0.15 },
//                        { "from": "Run", "to": "Idle", "bool": "moving", "value": false } ] } ] }
//
// "wrap" is "loop", "once" or "clamp" (default loop); "property" is
// "position", "rotation" (Euler degrees) or "scale"; keys are [time, [x, y, z]]
// with times from 0 to the length, in increasing order. A transition's "from"
// is a state name or "*" (any state); its conditions are a trigger, a bool
// parameter with the value it must have, or both; "duration" is the
// cross-fade in seconds (default 0.1).
//
// Errors never throw: the result carries one message naming the file, the
// clip or controller, and the field.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"

namespace engine::anim {

struct ControllerState {
    std::string name;
    std::string clip;
    float speed = 1;
};

struct ControllerTransition {
    std::string from; // state name, or "*" for any state
    std::string to;
    std::string trigger;   // empty: no trigger needed
    std::string boolName;  // empty: no parameter needed
    bool boolValue = true;
    float duration = 0.1f;
};

struct AnimatorController {
    std::string name;
    std::string defaultState;
    std::vector<ControllerState> states;
    std::vector<ControllerTransition> transitions;

    const ControllerState* state(std::string_view n) const;
};

struct AnimFileData {
    std::vector<std::shared_ptr<const AnimClip>> clips;
    std::vector<std::shared_ptr<const AnimatorController>> controllers;
};

struct AnimFileResult {
    AnimFileData data;
    std::string error; // empty on success
    explicit operator bool() const { return error.empty(); }
};

AnimFileResult parseAnimFile(std::string_view json, std::string_view sourceName);

} // namespace engine::anim
