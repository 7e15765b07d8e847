#pragma once
// A rectangle on the screen in drawable pixels: origin at the top-left corner,
// x to the right, y down. What the layout computes for every widget.
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    // Left and top edges belong to the rect, right and bottom ones to the next.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    bool operator==(const UiRect&) const = default;
};

// Strips along the screen's edges, in pixels, that something else covers
// (an ad banner): the user interface lays out in what is left.
struct UiInsets {
    float top = 0, bottom = 0, left = 0, right = 0;
    bool operator==(const UiInsets&) const = default;
    // The screen less the strips (never less than an empty rect).
    UiRect inside(glm::vec2 screen) const {
        UiRect r{glm::vec2(left, top), glm::vec2(screen.x - right, screen.y - bottom)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
};

} // namespace engine
