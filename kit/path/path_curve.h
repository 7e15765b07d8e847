#pragma once
// PathCurve: a smooth curve through a list of points (Catmull-Rom), walked
// by distance so that something moving along it keeps a steady speed. A
// closed curve runs from the last point back to the first and wraps any
// distance around; an open one starts at the first point, ends at the last
// and clamps distances to [0, length].
//
// Owns: a copy of the points and a table of arc lengths, built once by
// build(); position() and tangent() then allocate nothing.
// Callers must not: expect a curve from fewer than two distinct points
// (build() then returns false and the curve stays empty).
#include <vector>

#include <glm/vec3.hpp>

namespace kit::path {

class PathCurve {
public:
    bool build(const std::vector<glm::vec3>& points, bool closed = true);
    bool valid() const { return length_ > 0.0f; }
    bool closed() const { return closed_; }
    float length() const { return length_; }

    // At `distance` along the curve (wrapped when closed, clamped when open).
    glm::vec3 position(float distance) const;
    // Unit direction of travel there.
    glm::vec3 tangent(float distance) const;

private:
    size_t segmentCount() const { return closed_ ? points_.size() : points_.size() - 1; }
    float wrap(float distance) const;
    // Segment and spline parameter 0..1 at a distance along the curve.
    void locate(float distance, size_t& segment, float& t) const;
    glm::vec3 point(size_t segment, float t) const;

    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_; // length at each sample, kSamples per segment
    float length_ = 0.0f;
    bool closed_ = true;
};

} // namespace kit::path
