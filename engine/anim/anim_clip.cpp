/*
 * Finds the value of one track at a given time: bracket picks the key before that time and the
 * share of the way to the next, and the two sample methods blend the pair. The search is binary,
 * so the keys must be sorted by time.
 */
#include "engine/anim/anim_clip.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine::anim {

namespace {

// Index of the last key at or before `time` and the share towards the next one.
template <class Key>
void bracket(const std::vector<Key>& keys, float time, size_t& lo, float& share) {
    // upper_bound gives the first key strictly after the time: with keys at 0, 0.6 and 1.2 and
    // time 0.9 that is index 2, so lo becomes 1 and share 0.5.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& k) { return t < k.time; });
    if (after == keys.begin()) {
        lo = 0;
        share = 0;
        return;
    }
    lo = static_cast<size_t>(after - keys.begin()) - 1;
    if (lo + 1 >= keys.size()) {
        share = 0;
        return;
    }
    const float span = keys[lo + 1].time - keys[lo].time;
    share = span > 0 ? std::clamp((time - keys[lo].time) / span, 0.0f, 1.0f) : 0.0f;
}

} // namespace

glm::vec3 Track::sampleVector(float time) const {
    if (vectors.empty()) return property == TrackProperty::Scale ? glm::vec3(1.0f) : glm::vec3(0.0f);
    size_t lo = 0;
    float share = 0;
    bracket(vectors, time, lo, share);
    // On the last key share is 0, and lo + 1 would read past the end.
    if (share == 0) return vectors[lo].value;
    return glm::mix(vectors[lo].value, vectors[lo + 1].value, share);
}

glm::quat Track::sampleRotation(float time) const {
    if (rotations.empty()) return {1.0f, 0.0f, 0.0f, 0.0f};
    size_t lo = 0;
    float share = 0;
    bracket(rotations, time, lo, share);
    if (share == 0) return rotations[lo].value;
    return glm::slerp(rotations[lo].value, rotations[lo + 1].value, share);
}

} // namespace engine::anim
