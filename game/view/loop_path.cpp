/*
 * Samples a closed spline into a table of running lengths, then answers distance queries by
 * searching that table. locate() divides by the length and indexes the table, so position() calls
 * it only once valid() holds. tangent() is built on position() and so wraps round the loop the
 * same way.
 */
#include "game/view/loop_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game {

namespace {
constexpr size_t kSamples = 64; // per segment, for the arc-length table
}

bool LoopPath::build(const std::vector<glm::vec3>& points) {
    points_ = points;
    cumulative_.clear();
    length_ = 0.0f;
    if (points_.size() < 2) return false;
    const size_t segments = points_.size();
    cumulative_.reserve(segments * kSamples + 1);
    cumulative_.push_back(0.0f);
    glm::vec3 previous = point(0, 0.0f);
    for (size_t s = 0; s < segments; ++s)
        for (size_t i = 1; i <= kSamples; ++i) {
            // t reaches 1 here, so a segment's last sample is the next one's start; three points
            // give 3 * 64 + 1 = 193 entries.
            const glm::vec3 p = point(s, static_cast<float>(i) / kSamples);
            length_ += glm::distance(previous, p);
            cumulative_.push_back(length_);
            previous = p;
        }
    // The negated test also rejects a NaN length.
    if (!(length_ > 1e-4f)) { // every point in one place
        cumulative_.clear();
        length_ = 0.0f;
        return false;
    }
    return true;
}

glm::vec3 LoopPath::point(size_t segment, float t) const {
    const size_t n = points_.size();
    // Adding n first keeps the unsigned index from going below zero: with 4 points, segment 0 uses
    // points 3, 0, 1 and 2.
    const glm::vec3& p0 = points_[(segment + n - 1) % n];
    const glm::vec3& p1 = points_[segment % n];
    const glm::vec3& p2 = points_[(segment + 1) % n];
    const glm::vec3& p3 = points_[(segment + 2) % n];
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void LoopPath::locate(float distance, size_t& segment, float& t) const {
    float d = std::fmod(distance, length_);
    if (d < 0.0f) d += length_;
    // The sample just past d, then a straight-line share within that sample.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    // Rounding can leave d equal to length_, where upper_bound gives end(); the clamp keeps hi on
    // the last entry.
    const size_t hi = std::clamp<size_t>(static_cast<size_t>(it - cumulative_.begin()), 1, cumulative_.size() - 1);
    const size_t lo = hi - 1;
    const float span = cumulative_[hi] - cumulative_[lo];
    const float share = span > 0.0f ? (d - cumulative_[lo]) / span : 0.0f;
    const float sample = static_cast<float>(lo) + share;
    // Sample 96 gives segment 1, t 0.5. The loop's very end would give one segment too many, so
    // min holds the last one and t becomes 1.
    segment = std::min(static_cast<size_t>(sample / kSamples), points_.size() - 1);
    t = sample / kSamples - static_cast<float>(segment);
}

glm::vec3 LoopPath::position(float distance) const {
    if (!valid()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
    size_t segment = 0;
    float t = 0.0f;
    locate(distance, segment, t);
    return point(segment, t);
}

glm::vec3 LoopPath::tangent(float distance) const {
    if (!valid()) return {0.0f, 0.0f, 1.0f};
    // A short chord ahead and behind: smooth, and right where segments meet.
    const float step = std::min(0.05f, length_ * 0.001f);
    const glm::vec3 d = position(distance + step) - position(distance - step);
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

} // namespace game
