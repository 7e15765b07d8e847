#pragma once
// LoopPath: a smooth closed curve through a list of points (a Catmull-Rom
// spline that runs from the last point back to the first), walked by
// distance so that something moving along it keeps a steady speed.
//
// Owns: a copy of the points and a table of arc lengths, built once by
// build(); position() and tangent() then allocate nothing.
// Callers must not: expect a curve from fewer than two distinct points
// (build() then returns false and the path stays empty).
#include <vector>

#include <glm/vec3.hpp>

namespace game {

class LoopPath {
public:
    bool build(const std::vector<glm::vec3>& points);
    bool valid() const { return length_ > 0.0f; }
    float length() const { return length_; }

    // At `distance` along the loop (any value: it wraps around).
    glm::vec3 position(float distance) const;
    // Unit direction of travel there.
    glm::vec3 tangent(float distance) const;

private:
    // Segment and spline parameter 0..1 at a distance along the loop.
    void locate(float distance, size_t& segment, float& t) const;
    glm::vec3 point(size_t segment, float t) const;

    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_; // length at each sample, kSamples per segment
    float length_ = 0.0f;
};

} // namespace game
