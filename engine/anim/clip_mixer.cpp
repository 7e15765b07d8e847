/*
 * Plays clips on a transform and its descendants and blends those that overlap. add turns each
 * track into a binding to a channel, one transform and property, shared by all the clips that move
 * it. play, crossFade and the stops only change the times, weights and flags of the states, though
 * play also writes the pose. advance then moves times and weights on, has writePose blend the
 * layers from lowest to highest, and retires what has ended.
 */
#include "engine/anim/clip_mixer.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/core/game_object.h"

namespace engine::anim {

// Targets are looked up now, so the children must exist before the clip is added. A clip with a
// known name replaces the old state whole, which also resets its speed, layer and playback.
void ClipMixer::add(std::shared_ptr<const AnimClip> clip) {
    if (!clip) return;
    State s;
    s.wrap = clip->wrap;
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        const Track& track = clip->tracks[i];
        Transform* target = track.path.empty() ? root_ : root_->find(track.path);
        if (!target) {
            engine::logLine("animation: clip '" + clip->name + "' animates '" + track.path +
                            "', which is not below '" + std::string(root_->gameObject().name()) + "'; that track is left out");
            continue;
        }
        // The binding keeps the track's index in the clip, as left-out tracks make the two lists
        // differ in length.
        s.bindings.push_back({i, channelFor(*target, track.property)});
    }
    // Moved only after the loop, which still reads the tracks through clip; from here on the name
    // is reached through s.clip.
    s.clip = std::move(clip);
    const int existing = find(s.clip->name);
    if (existing >= 0) states_[static_cast<size_t>(existing)] = std::move(s);
    else states_.push_back(std::move(s));
}

// The rest pose is read when a channel is first made and then kept, so clips added later do not
// take an animated pose for the rest. Channels are never removed, which keeps the indexes in the
// bindings valid. The transform is held by plain pointer and must outlive its use here.
size_t ClipMixer::channelFor(Transform& t, TrackProperty p) {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].transform == &t && channels_[i].property == p) return i;
    Channel c{&t, p, p == TrackProperty::Scale ? t.localScale() : t.localPosition(), t.localRotation()};
    channels_.push_back(c);
    return channels_.size() - 1;
}

int ClipMixer::find(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].clip->name == name) return static_cast<int>(i);
    return -1;
}

const AnimClip* ClipMixer::clip(std::string_view name) const {
    const int i = find(name);
    return i < 0 ? nullptr : states_[static_cast<size_t>(i)].clip.get();
}

// Rewinds only a stopped clip: playing one that already runs, or is fading out, carries on from
// its present time.
void ClipMixer::startState(State& s) {
    if (!s.playing) s.time = 0;
    s.playing = true;
}

// Stops the other clips of the same layer at once and leaves other layers alone.
bool ClipMixer::play(std::string_view name) {
    const int i = find(name);
    if (i < 0) return false;
    State& chosen = states_[static_cast<size_t>(i)];
    for (State& s : states_)
        if (&s != &chosen && s.layer == chosen.layer) {
            s.playing = false;
            s.weight = s.targetWeight = s.fadeRate = 0;
            s.time = 0;
        }
    startState(chosen);
    chosen.weight = chosen.targetWeight = 1;
    chosen.fadeRate = 0;
    // Written now, so the first pose shows without waiting for the next advance.
    writePose();
    return true;
}

bool ClipMixer::crossFade(std::string_view name, float seconds) {
    // Written this way round so that a NaN goes to play as well as 0 and negative values.
    if (!(seconds > 0)) return play(name);
    const int i = find(name);
    if (i < 0) return false;
    State& chosen = states_[static_cast<size_t>(i)];
    // Weight per second for a full fade: 0.25 s gives 4, so a step of 0.05 s moves the weight by
    // 0.2 and five steps complete it. A clip already at weight 0.5 gets there in half the time.
    const float rate = 1.0f / seconds;
    for (State& s : states_) {
        if (s.layer != chosen.layer) continue;
        if (&s == &chosen) {
            startState(s);
            s.targetWeight = 1;
        } else if (s.playing) {
            // It keeps playing while it fades; advance stops it when its weight reaches 0.
            s.targetWeight = 0;
        }
        s.fadeRate = rate;
    }
    return true;
}

// Writes no pose, so the objects stay as the last one left them rather than going back to rest.
void ClipMixer::stopAll() {
    for (State& s : states_) {
        s.playing = false;
        s.time = s.weight = s.targetWeight = s.fadeRate = 0;
    }
}

void ClipMixer::stop(std::string_view name) {
    const int i = find(name);
    if (i < 0) return;
    State& s = states_[static_cast<size_t>(i)];
    s.playing = false;
    s.time = s.weight = s.targetWeight = s.fadeRate = 0;
}

bool ClipMixer::isPlaying(std::string_view name) const {
    const int i = find(name);
    return i >= 0 && states_[static_cast<size_t>(i)].playing;
}

bool ClipMixer::anyPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

void ClipMixer::setSpeed(std::string_view name, float speed) {
    if (const int i = find(name); i >= 0) states_[static_cast<size_t>(i)].speed = speed;
}
void ClipMixer::setLayer(std::string_view name, int layer) {
    if (const int i = find(name); i >= 0) states_[static_cast<size_t>(i)].layer = layer;
}
void ClipMixer::setWrap(std::string_view name, WrapMode wrap) {
    if (const int i = find(name); i >= 0) states_[static_cast<size_t>(i)].wrap = wrap;
}
float ClipMixer::time(std::string_view name) const {
    const int i = find(name);
    return i < 0 ? 0.0f : states_[static_cast<size_t>(i)].time;
}
float ClipMixer::weight(std::string_view name) const {
    const int i = find(name);
    return i < 0 ? 0.0f : states_[static_cast<size_t>(i)].weight;
}

// The order matters: times and weights first, then the pose, and only then the clips that ended
// are stopped, so that their last frame is still shown.
void ClipMixer::advance(float seconds) {
    bool any = false;
    for (State& s : states_) {
        if (!s.playing) continue;
        s.time += seconds * s.speed;
        const float length = s.clip->length;
        if (s.wrap == WrapMode::Loop) {
            if (length > 0 && (s.time >= length || s.time < 0)) {
                // With a length of 1.2, time 1.3 becomes 0.1. fmod keeps the sign, so -0.1 from a
                // negative speed stays -0.1 and the next line makes it 1.1.
                s.time = std::fmod(s.time, length);
                if (s.time < 0) s.time += length;
            }
        } else if (s.time >= length) {
            // Once and Clamp are both held at the end here; the ranOut test below tells them
            // apart.
            s.time = length;
        }
        if (s.fadeRate > 0) {
            const float step = s.fadeRate * seconds;
            if (s.weight < s.targetWeight) s.weight = std::min(s.targetWeight, s.weight + step);
            else s.weight = std::max(s.targetWeight, s.weight - step);
            // Exact comparison works because min and max return the target itself once the step
            // reaches it.
            if (s.weight == s.targetWeight) s.fadeRate = 0;
        }
        any = true;
    }
    // With nothing playing the transforms are not written, so other code can move them.
    if (!any) return;
    writePose();
    // What ended this frame: faded out, or a Once clip past its end (its last pose was written above).
    for (State& s : states_) {
        if (!s.playing) continue;
        // Both are tested because a clip just starting to fade in may also have weight 0, but its
        // target is 1.
        const bool fadedOut = s.targetWeight == 0 && s.weight == 0;
        const bool ranOut = s.wrap == WrapMode::Once && s.time >= s.clip->length;
        if (fadedOut || ranOut) {
            s.playing = false;
            s.time = s.weight = s.targetWeight = s.fadeRate = 0;
        }
    }
}

void ClipMixer::writePose() {
    // Scratch kept between frames: a playing duck allocates nothing per frame.
    std::vector<glm::vec3>& vectors = scratch_.vectors;
    std::vector<glm::quat>& rotations = scratch_.rotations;
    std::vector<char>& touched = scratch_.touched;
    std::vector<Sum>& sums = scratch_.sums;
    vectors.resize(channels_.size());
    rotations.resize(channels_.size());
    sums.resize(channels_.size());
    touched.assign(channels_.size(), 0);
    // Each pose is built up from rest, not from the transform's present value, so blends do not
    // pile up from frame to frame.
    for (size_t c = 0; c < channels_.size(); ++c) {
        vectors[c] = channels_[c].restVector;
        rotations[c] = channels_[c].restRotation;
    }
    // Both start at 0, so the loop below covers layer 0 and whatever lies between it and the
    // outermost layers; layers without weight are skipped.
    int lowest = 0, highest = 0;
    for (const State& s : states_) {
        lowest = std::min(lowest, s.layer);
        highest = std::max(highest, s.layer);
    }
    for (int layer = lowest; layer <= highest; ++layer) {
        float layerWeight = 0;
        for (const State& s : states_)
            if (s.playing && s.layer == layer) layerWeight += s.weight;
        if (!(layerWeight > 0)) continue;
        // Sums belong to one layer; the result of the layers below is already in vectors and
        // rotations.
        std::fill(sums.begin(), sums.end(), Sum{});
        for (const State& s : states_) {
            if (!s.playing || s.layer != layer || !(s.weight > 0)) continue;
            for (const Binding& b : s.bindings) {
                const Track& track = s.clip->tracks[b.track];
                Sum& sum = sums[b.channel];
                if (track.property == TrackProperty::Rotation) {
                    glm::quat q = track.sampleRotation(s.time);
                    // Keep every rotation in one hemisphere so the weighted sum does not cancel out.
                    if (sum.weight > 0 && glm::dot(sum.rotation, q) < 0) q = -q;
                    sum.rotation += q * s.weight;
                } else {
                    sum.vector += track.sampleVector(s.time) * s.weight;
                }
                sum.weight += s.weight;
            }
        }
        for (size_t c = 0; c < channels_.size(); ++c) {
            const Sum& sum = sums[c];
            // No playing clip of this layer moves the channel, so the lower pose passes through
            // unchanged.
            if (!(sum.weight > 0)) continue;
            // A state's weight is its share of the layer (normalised when the shares add up to more
            // than 1); what is missing up to 1 lets the lower pose show through.
            const float share = std::min(1.0f, sum.weight / std::max(1.0f, layerWeight));
            if (channels_[c].property == TrackProperty::Rotation) {
                // A weighted sum of quaternions is not of unit length, and slerp needs one that
                // is.
                const glm::quat mean = glm::normalize(sum.rotation);
                rotations[c] = glm::slerp(rotations[c], mean, share);
            } else {
                // Dividing gives the weighted mean of the clips. Take x = 4 at weight 0.25 and x =
                // 1 at weight 0.5: the sum 1.5 over 0.75 is 2, the share is 0.75, and from a lower
                // pose of 0 the result is 1.5.
                vectors[c] = glm::mix(vectors[c], sum.vector / sum.weight, share);
            }
            touched[c] = 1;
        }
    }
    for (size_t c = 0; c < channels_.size(); ++c) {
        // A channel that no playing clip moved keeps its transform's value, which also leaves the
        // last pose of an ended clip in place.
        if (!touched[c]) continue;
        Channel& ch = channels_[c];
        switch (ch.property) {
        case TrackProperty::Position: ch.transform->setLocalPosition(vectors[c]); break;
        case TrackProperty::Scale: ch.transform->setLocalScale(vectors[c]); break;
        case TrackProperty::Rotation: ch.transform->setLocalRotation(rotations[c]); break;
        }
    }
}

} // namespace engine::anim
