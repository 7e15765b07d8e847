#pragma once
// ClipMixer: plays clips on one object's transform hierarchy, with fades
// between them and layers above one another. It is the pose engine under
// both the Animation component (clips by name) and the Animator (a state
// machine); neither component does its own sampling.
//
// Each clip added becomes a state: time, speed, weight, layer, playing. Every
// advance() moves the playing states' clocks by the frame's seconds times
// their speed, moves fading weights towards their targets, ends what has
// faded out or run out (wrap Once), and writes the blended pose:
//   - within a layer, the playing states' weights are shares of that layer
//     (normalised when they add up to more than 1);
//   - a higher layer is laid over the result of the lower ones with its
//     total weight (capped at 1), channel by channel: what a higher layer
//     does not animate stays as the lower layers left it;
//   - a transform channel no playing state animates is left untouched, so a
//     stopped mixer leaves the last pose in place.
// Layer 0 starts from the pose the transforms had when the mixer bound them.
//
// Owns: its states and the bindings of tracks to transforms (resolved once,
// by path, when a state is added). Callers must not: destroy the bound
// transforms' objects while the mixer lives without calling unbind() (the
// components that own a mixer live on the root object, and children are
// destroyed with it).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"

namespace engine {
class Transform;
}

namespace engine::anim {

class ClipMixer {
public:
    explicit ClipMixer(Transform& root) : root_(&root) {}

    // Adds (or replaces) the state for a clip; a track whose path names no
    // child is left out, once, with a log line naming the clip and the path.
    void add(std::shared_ptr<const AnimClip> clip);
    bool has(std::string_view name) const { return find(name) >= 0; }
    const AnimClip* clip(std::string_view name) const;

    // Plays at full weight at once; the other states of its layer stop. A
    // state that is already playing keeps its time. False for an unknown name.
    bool play(std::string_view name);
    // Fades this state in over `seconds` and the others of its layer out.
    bool crossFade(std::string_view name, float seconds);
    // Stops every state (their times go back to 0; the pose stays).
    void stopAll();
    void stop(std::string_view name);
    bool isPlaying(std::string_view name) const;
    bool anyPlaying() const;

    void setSpeed(std::string_view name, float speed);
    void setLayer(std::string_view name, int layer);
    void setWrap(std::string_view name, WrapMode wrap);
    float time(std::string_view name) const;
    float weight(std::string_view name) const;

    // Advances by `seconds` (scaled frame time) and writes the pose.
    void advance(float seconds);

private:
    struct Binding {
        size_t track;
        size_t channel;
    };
    struct State {
        std::shared_ptr<const AnimClip> clip;
        WrapMode wrap = WrapMode::Loop;
        std::vector<Binding> bindings;
        float time = 0;
        float speed = 1;
        float weight = 0;
        float targetWeight = 0;
        float fadeRate = 0; // weight per second; 0 while not fading
        int layer = 0;
        bool playing = false;
    };
    struct Channel {
        Transform* transform;
        TrackProperty property;
        glm::vec3 restVector;
        glm::quat restRotation;
    };

    int find(std::string_view name) const;
    size_t channelFor(Transform& t, TrackProperty p);
    void startState(State& s);
    void writePose();

    struct Sum {
        glm::vec3 vector{0.0f};
        glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
        float weight = 0;
    };
    struct Scratch {
        std::vector<glm::vec3> vectors;
        std::vector<glm::quat> rotations;
        std::vector<char> touched;
        std::vector<Sum> sums;
    };

    Transform* root_;
    std::vector<State> states_;
    std::vector<Channel> channels_;
    Scratch scratch_;
};

} // namespace engine::anim
