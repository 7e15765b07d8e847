#include "engine/anim/anim_file.h"

#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/json_limits.h"

namespace engine::anim {

namespace {

using Json = nlohmann::json;

constexpr size_t kMaxAnimFileBytes = 4u * 1024u * 1024u;
constexpr int kMaxAnimDepth = 12;
constexpr double kMaxLength = 3600;

struct Failure {
    std::string message;
};
[[noreturn]] void fail(std::string m) { throw Failure{std::move(m)}; }

const Json& member(const Json& o, const char* field, const std::string& where) {
    if (!o.is_object()) fail(where + ": must be an object");
    const auto it = o.find(field);
    if (it == o.end()) fail(where + ": field '" + field + "' is missing");
    return *it;
}

std::string text(const Json& o, const char* field, const std::string& where) {
    const Json& j = member(o, field, where);
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        fail(where + ": field '" + field + "' must be a non-empty text");
    return j.get<std::string>();
}

float number(const Json& j, const std::string& where, const char* field, double lo, double hi) {
    if (!j.is_number()) fail(where + ": field '" + field + "' must be a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        fail(where + ": field '" + field + "' must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<float>(v);
}

void onlyFields(const Json& o, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) fail(where + ": unknown field '" + it.key() + "'");
    }
}

glm::vec3 vec3(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) fail(where + ": a key's value must be [x, y, z]");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = number(j[static_cast<size_t>(i)], where, "value", -1e6, 1e6);
    return v;
}

Track readTrack(const Json& t, float length, const std::string& where) {
    onlyFields(t, {"path", "property", "keys"}, where);
    Track track;
    if (t.contains("path")) {
        if (!t["path"].is_string()) fail(where + ": field 'path' must be a text");
        track.path = t["path"].get<std::string>();
    }
    const std::string property = text(t, "property", where);
    if (property == "position") track.property = TrackProperty::Position;
    else if (property == "rotation") track.property = TrackProperty::Rotation;
    else if (property == "scale") track.property = TrackProperty::Scale;
    else fail(where + ": field 'property' must be position, rotation or scale, not '" + property + "'");
    const Json& keys = member(t, "keys", where);
    if (!keys.is_array() || keys.empty()) fail(where + ": field 'keys' must be a non-empty list");
    float previous = -1;
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string at = where + ", key " + std::to_string(k + 1);
        const Json& key = keys[k];
        if (!key.is_array() || key.size() != 2) fail(at + ": must be [time, [x, y, z]]");
        const float time = number(key[0], at, "time", 0, length);
        if (time <= previous) fail(at + ": times must increase");
        previous = time;
        const glm::vec3 v = vec3(key[1], at);
        if (track.property == TrackProperty::Rotation)
            track.rotations.push_back({time, glm::quat(glm::radians(glm::vec3(v.x, v.y, v.z)))});
        else track.vectors.push_back({time, v});
    }
    return track;
}

std::shared_ptr<const AnimClip> readClip(const Json& c, const std::string& where) {
    onlyFields(c, {"name", "length", "wrap", "tracks"}, where);
    auto clip = std::make_shared<AnimClip>();
    clip->name = text(c, "name", where);
    const std::string at = where + " '" + clip->name + "'";
    clip->length = number(member(c, "length", at), at, "length", 1e-3, kMaxLength);
    if (c.contains("wrap")) {
        const std::string wrap = text(c, "wrap", at);
        if (wrap == "loop") clip->wrap = WrapMode::Loop;
        else if (wrap == "once") clip->wrap = WrapMode::Once;
        else if (wrap == "clamp") clip->wrap = WrapMode::Clamp;
        else fail(at + ": field 'wrap' must be loop, once or clamp, not '" + wrap + "'");
    }
    const Json& tracks = member(c, "tracks", at);
    if (!tracks.is_array()) fail(at + ": field 'tracks' must be a list");
    for (size_t i = 0; i < tracks.size(); ++i)
        clip->tracks.push_back(readTrack(tracks[i], clip->length, at + ", track " + std::to_string(i + 1)));
    return clip;
}

std::shared_ptr<const AnimatorController> readController(const Json& c, const std::string& where) {
    onlyFields(c, {"name", "default", "states", "transitions"}, where);
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = text(c, "name", where);
    const std::string at = where + " '" + ctl->name + "'";
    const Json& states = member(c, "states", at);
    if (!states.is_array() || states.empty()) fail(at + ": field 'states' must be a non-empty list");
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string sat = at + ", state " + std::to_string(i + 1);
        onlyFields(states[i], {"name", "clip", "speed"}, sat);
        ControllerState s;
        s.name = text(states[i], "name", sat);
        s.clip = text(states[i], "clip", sat);
        if (states[i].contains("speed")) s.speed = number(states[i]["speed"], sat, "speed", -100, 100);
        if (ctl->state(s.name)) fail(sat + ": a second state named '" + s.name + "'");
        ctl->states.push_back(std::move(s));
    }
    ctl->defaultState = c.contains("default") ? text(c, "default", at) : ctl->states.front().name;
    if (!ctl->state(ctl->defaultState)) fail(at + ": field 'default' names no state: '" + ctl->defaultState + "'");
    if (c.contains("transitions")) {
        const Json& ts = c["transitions"];
        if (!ts.is_array()) fail(at + ": field 'transitions' must be a list");
        for (size_t i = 0; i < ts.size(); ++i) {
            const std::string tat = at + ", transition " + std::to_string(i + 1);
            onlyFields(ts[i], {"from", "to", "trigger", "bool", "value", "duration"}, tat);
            ControllerTransition t;
            t.from = text(ts[i], "from", tat);
            t.to = text(ts[i], "to", tat);
            if (t.from != "*" && !ctl->state(t.from)) fail(tat + ": field 'from' names no state: '" + t.from + "'");
            if (!ctl->state(t.to)) fail(tat + ": field 'to' names no state: '" + t.to + "'");
            if (ts[i].contains("trigger")) t.trigger = text(ts[i], "trigger", tat);
            if (ts[i].contains("bool")) t.boolName = text(ts[i], "bool", tat);
            if (ts[i].contains("value")) {
                if (!ts[i]["value"].is_boolean()) fail(tat + ": field 'value' must be true or false");
                t.boolValue = ts[i]["value"].get<bool>();
            }
            if (t.trigger.empty() && t.boolName.empty())
                fail(tat + ": needs a 'trigger' or a 'bool' condition (else it would fire every frame)");
            if (ts[i].contains("duration")) t.duration = number(ts[i]["duration"], tat, "duration", 0, 60);
            ctl->transitions.push_back(std::move(t));
        }
    }
    return ctl;
}

} // namespace

const ControllerState* AnimatorController::state(std::string_view n) const {
    for (const ControllerState& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

AnimFileResult parseAnimFile(std::string_view json, std::string_view sourceName) {
    AnimFileResult result;
    const std::string file(sourceName);
    if (std::string limits = checkJsonLimits(json, kMaxAnimFileBytes, kMaxAnimDepth); !limits.empty()) {
        result.error = file + ": " + limits;
        return result;
    }
    try {
        const Json root = Json::parse(json);
        if (!root.is_object()) fail(file + ": must be an object with 'clips' and/or 'controllers'");
        onlyFields(root, {"clips", "controllers"}, file);
        std::set<std::string, std::less<>> names;
        if (root.contains("clips")) {
            if (!root["clips"].is_array()) fail(file + ": field 'clips' must be a list");
            for (size_t i = 0; i < root["clips"].size(); ++i) {
                auto clip = readClip(root["clips"][i], file + ", clip " + std::to_string(i + 1));
                if (!names.insert(clip->name).second) fail(file + ": a second clip named '" + clip->name + "'");
                result.data.clips.push_back(std::move(clip));
            }
        }
        if (root.contains("controllers")) {
            if (!root["controllers"].is_array()) fail(file + ": field 'controllers' must be a list");
            for (size_t i = 0; i < root["controllers"].size(); ++i)
                result.data.controllers.push_back(
                    readController(root["controllers"][i], file + ", controller " + std::to_string(i + 1)));
        }
    } catch (const Failure& f) {
        result.error = f.message;
        result.data = {};
    } catch (const nlohmann::json::exception& e) {
        result.error = file + ": " + e.what();
        result.data = {};
    }
    return result;
}

} // namespace engine::anim
