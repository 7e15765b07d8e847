/*
 * Turns the text of one animation file into clips and controllers, checking the values on the way.
 * parseAnimFile parses the JSON and runs the readers inside readChecked; readClip and
 * readController each take one list entry, and a broken rule goes to failData with the path of the
 * field. They share one DataPlace, updated as reading goes on, so that a message can name the clip
 * or controller at hand. A file is taken whole or not at all.
 */
#include "engine/anim/anim_file.h"

#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/data/json_reader.h"

namespace engine::anim {

namespace {

// In seconds, so a clip may last an hour at most.
constexpr double kMaxLength = 3600;
// Limits each list by itself (clips, tracks, keys, states, transitions), not their total.
constexpr std::size_t kMaxEntries = 4096;

// Counts from 0: at("clips", 2) gives "clips[2]", while the label readClip makes for the same
// entry counts from 1 and says #3.
std::string at(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The range is checked on the double, before narrowing to float can round the value across a
// limit.
float number(const Json& j, const std::string& field, double lo, double hi) {
    return static_cast<float>(asNumber(j, field, lo, hi));
}

glm::vec3 vec3(const Json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 3) failData(field, "a key's value must be [x, y, z]");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = number(j[static_cast<size_t>(i)], at(field, static_cast<size_t>(i)), -1e6, 1e6);
    return v;
}

// `length` as the file wrote it: a key at the very end (0.9 of a 0.9 s clip) must
// not be refused because the clip keeps its length as a float.
Track readTrack(JsonObject t, double length) {
    t.only({"path", "property", "keys"});
    Track track;
    track.path = t.string("path", "");
    // The cast holds only while the names stand in the order of the enum. The fallback -1 is no
    // property; the has check below refuses a track without one before the value is used.
    track.property = static_cast<TrackProperty>(
        t.enumeration("property", {"position", "rotation", "scale"}, -1));
    if (!t.has("property")) failData(t.field("property"), "missing (required)");
    const Json* keys = t.array("keys", kMaxEntries);
    if (!keys || keys->empty()) failData(t.field("keys"), "must be a non-empty list");
    // Lower than the lowest time allowed, so a first key at 0 counts as an increase.
    float previous = -1;
    for (size_t k = 0; k < keys->size(); ++k) {
        const std::string field = at(t.field("keys"), k);
        const Json& key = (*keys)[k];
        if (!key.is_array() || key.size() != 2) failData(field, "must be [time, [x, y, z]]");
        const float time = number(key[0], at(field, 0), 0, length);
        if (time <= previous) failData(at(field, 0), "times must increase");
        previous = time;
        const glm::vec3 v = vec3(key[1], at(field, 1));
        // Degrees become a quaternion once, at load, so sampling has no angles to convert.
        if (track.property == TrackProperty::Rotation)
            track.rotations.push_back({time, glm::quat(glm::radians(glm::vec3(v.x, v.y, v.z)))});
        else track.vectors.push_back({time, v});
    }
    return track;
}

std::shared_ptr<const AnimClip> readClip(JsonObject c, DataPlace& place, size_t index) {
    c.only({"name", "length", "wrap", "tracks"});
    auto clip = std::make_shared<AnimClip>();
    clip->name = c.requiredString("name", false);
    place.object = "clip \"" + clip->name + "\" (#" + std::to_string(index + 1) + ")";
    // The lower limit keeps every loaded clip's length above 0, which ClipMixer needs to wrap a
    // loop.
    const double length = c.requiredNumber("length", 1e-3, kMaxLength);
    clip->length = static_cast<float>(length);
    clip->wrap = static_cast<WrapMode>(c.enumeration("wrap", {"loop", "once", "clamp"}, 0));
    const Json* tracks = c.array("tracks", kMaxEntries);
    if (!tracks) failData(c.field("tracks"), "missing (required)");
    for (size_t i = 0; i < tracks->size(); ++i)
        clip->tracks.push_back(readTrack(JsonObject((*tracks)[i], at(c.field("tracks"), i)), length));
    return clip;
}

std::shared_ptr<const AnimatorController> readController(JsonObject c, DataPlace& place, size_t index) {
    c.only({"name", "default", "states", "transitions"});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = c.requiredString("name", false);
    place.object = "controller \"" + ctl->name + "\" (#" + std::to_string(index + 1) + ")";
    const Json* states = c.array("states", kMaxEntries);
    if (!states || states->empty()) failData(c.field("states"), "must be a non-empty list");
    for (size_t i = 0; i < states->size(); ++i) {
        JsonObject so((*states)[i], at(c.field("states"), i));
        so.only({"name", "clip", "speed"});
        ControllerState s;
        s.name = so.requiredString("name", false);
        // Not checked against the clips here, since the clip may come from another file; Animator
        // looks it up in the library.
        s.clip = so.requiredString("clip", false);
        s.speed = static_cast<float>(so.number("speed", s.speed, -100, 100));
        // Asked before the push, or the state would find itself.
        if (ctl->state(s.name)) failData(so.field("name"), "a second state named \"" + s.name + "\"");
        ctl->states.push_back(std::move(s));
    }
    // Without a "default" the first listed state is used; front() relies on the check for an empty
    // list above.
    ctl->defaultState = c.string("default", ctl->states.front().name, false);
    if (!ctl->state(ctl->defaultState))
        failData(c.field("default"), "names no state: \"" + ctl->defaultState + "\"");
    // Read after all the states, so a transition may name a state from anywhere in the list.
    // Animator::update dereferences the target state without a test and relies on the check of
    // "to" made here.
    if (const Json* ts = c.array("transitions", kMaxEntries)) {
        for (size_t i = 0; i < ts->size(); ++i) {
            JsonObject to((*ts)[i], at(c.field("transitions"), i));
            to.only({"from", "to", "trigger", "bool", "value", "duration"});
            ControllerTransition t;
            t.from = to.requiredString("from", false);
            t.to = to.requiredString("to", false);
            if (t.from != "*" && !ctl->state(t.from)) failData(to.field("from"), "names no state: \"" + t.from + "\"");
            if (!ctl->state(t.to)) failData(to.field("to"), "names no state: \"" + t.to + "\"");
            t.trigger = to.string("trigger", "", false);
            t.boolName = to.string("bool", "", false);
            t.boolValue = to.boolean("value", t.boolValue);
            if (t.trigger.empty() && t.boolName.empty())
                failData(to.path(), "needs a \"trigger\" or a \"bool\" condition (else it would fire every frame)");
            // 0 is allowed and switches at once, because ClipMixer::crossFade hands such a fade to
            // play.
            t.duration = static_cast<float>(to.number("duration", t.duration, 0, 60));
            ctl->transitions.push_back(std::move(t));
        }
    }
    return ctl;
}

} // namespace

// The pointer leads into the states vector, so it holds only until that vector changes or the
// controller is destroyed. An unknown name gives null.
const ControllerState* AnimatorController::state(std::string_view n) const {
    for (const ControllerState& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

AnimFileResult parseAnimFile(std::string_view json, std::string_view sourceName) {
    AnimFileResult result;
    DataPlace place{std::string(sourceName), {}, {}, {}};
    const std::optional<Json> root = parseJson(json, place.file, result.error);
    if (!root) return result;
    const bool ok = readChecked(place, result.error, [&] {
        JsonObject top(*root, "");
        top.only({"clips", "controllers"});
        // Catches a repeated clip name within this file only; between files ClipLibrary decides
        // which one stays.
        std::set<std::string, std::less<>> names;
        if (const Json* clips = top.array("clips", kMaxEntries)) {
            for (size_t i = 0; i < clips->size(); ++i) {
                auto clip = readClip(JsonObject((*clips)[i], at("clips", i)), place, i);
                if (!names.insert(clip->name).second) failData(at("clips", i) + ".name", "a second clip named \"" + clip->name + "\"");
                result.data.clips.push_back(std::move(clip));
            }
        }
        // Otherwise an error in the controllers list itself would be blamed on the last clip.
        place.object.clear();
        if (const Json* controllers = top.array("controllers", kMaxEntries))
            for (size_t i = 0; i < controllers->size(); ++i)
                result.data.controllers.push_back(
                    readController(JsonObject((*controllers)[i], at("controllers", i)), place, i));
    });
    // Entries read before the error are already in the result; dropping them keeps callers from
    // using half a file.
    if (!ok) result.data = {};
    return result;
}

} // namespace engine::anim
