#include "kit/path/path_curve.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace kit::path {

namespace {
constexpr size_t kSamples = 64; // per segment, for the arc-length table
}

bool PathCurve::build(const std::vector<glm::vec3>& points, bool closed) {
    points_ = points;
    closed_ = closed;
    cumulative_.clear();
    length_ = 0.0f;
    if (points_.size() < 2) return false;
    const size_t segments = segmentCount();
    cumulative_.reserve(segments * kSamples + 1);
    cumulative_.push_back(0.0f);
    glm::vec3 previous = point(0, 0.0f);
    for (size_t s = 0; s < segments; ++s)
        for (size_t i = 1; i <= kSamples; ++i) {
            const glm::vec3 p = point(s, static_cast<float>(i) / kSamples);
            length_ += glm::distance(previous, p);
            cumulative_.push_back(length_);
            previous = p;
        }
    if (!(length_ > 1e-4f)) { // every point in one place
        cumulative_.clear();
        length_ = 0.0f;
        return false;
    }
    return true;
}

glm::vec3 PathCurve::point(size_t segment, float t) const {
    const size_t n = points_.size();
    glm::vec3 p0, p1, p2, p3;
    if (closed_) {
        p0 = points_[(segment + n - 1) % n];
        p1 = points_[segment % n];
        p2 = points_[(segment + 1) % n];
        p3 = points_[(segment + 2) % n];
    } else {
        // The ends repeat their own point, so the curve starts and stops exactly there.
        p1 = points_[segment];
        p2 = points_[std::min(segment + 1, n - 1)];
        p0 = segment == 0 ? p1 : points_[segment - 1];
        p3 = segment + 2 < n ? points_[segment + 2] : p2;
    }
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

float PathCurve::wrap(float distance) const {
    if (!closed_) return std::clamp(distance, 0.0f, length_);
    float d = std::fmod(distance, length_);
    if (d < 0.0f) d += length_;
    return d;
}

void PathCurve::locate(float distance, size_t& segment, float& t) const {
    const float d = wrap(distance);
    // The sample just past d, then a straight-line share within that sample.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    const size_t hi = std::clamp<size_t>(static_cast<size_t>(it - cumulative_.begin()), 1, cumulative_.size() - 1);
    const size_t lo = hi - 1;
    const float span = cumulative_[hi] - cumulative_[lo];
    const float share = span > 0.0f ? std::min(1.0f, (d - cumulative_[lo]) / span) : 0.0f;
    const float sample = static_cast<float>(lo) + share;
    segment = std::min(static_cast<size_t>(sample / kSamples), segmentCount() - 1);
    t = sample / kSamples - static_cast<float>(segment);
}

glm::vec3 PathCurve::position(float distance) const {
    if (!valid()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
    size_t segment = 0;
    float t = 0.0f;
    locate(distance, segment, t);
    return point(segment, t);
}

glm::vec3 PathCurve::tangent(float distance) const {
    if (!valid()) return {0.0f, 0.0f, 1.0f};
    // A short chord ahead and behind: smooth, and right where segments meet.
    // On an open curve the chord stays inside the ends, so the end tangent is
    // the direction of arrival rather than zero.
    const float step = std::min(0.05f, length_ * 0.001f);
    float a = distance - step, b = distance + step;
    if (!closed_) {
        a = std::clamp(a, 0.0f, length_ - 2 * step);
        b = a + 2 * step;
    }
    const glm::vec3 d = position(b) - position(a);
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

} // namespace kit::path
