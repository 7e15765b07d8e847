/*
 * Computes keyboard navigation from a layout's rects and its hit test. focusOrder filters the
 * nodes down to reachable buttons and sorts them into rows; focusInDirection scores the entries of
 * such a list against a starting node. Both work with indices into layout.nodes(), so a list is
 * meaningful only for the layout it came from.
 */
#include "engine/ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

std::vector<int> focusOrder(const UiLayout& layout) {
    const auto& nodes = layout.nodes();
    const glm::vec2 screen = layout.screenSize();
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        const UiNode& n = nodes[i];
        if (!n.button || !n.button->usable() || n.rect.empty()) continue;
        const glm::vec2 c = n.rect.center();
        if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) continue;
        // Reachable by the mouse at its centre: nothing above covers it.
        if (layout.buttonAt(c) != n.button) continue;
        out.push_back(i);
    }
    // Rows: a button joins the row above when its centre lies within half the
    // row's first button's height; rows top to bottom, each left to right.
    std::stable_sort(out.begin(), out.end(),
                     [&](int a, int b) { return nodes[a].rect.center().y < nodes[b].rect.center().y; });
    std::vector<int> sorted;
    for (size_t start = 0; start < out.size();) {
        const UiRect& first = nodes[out[start]].rect;
        // Measured from the row's first button, not the previous one, so a gently descending chain
        // cannot merge into one row. With a first centre at y 100 and height 40 the limit is 120:
        // a centre at 118 joins, one at 121 starts a new row.
        const float limit = first.center().y + first.size().y * 0.5f;
        size_t end = start + 1;
        while (end < out.size() && nodes[out[end]].rect.center().y <= limit) ++end;
        std::vector<int> row(out.begin() + static_cast<long>(start), out.begin() + static_cast<long>(end));
        std::stable_sort(row.begin(), row.end(),
                         [&](int a, int b) { return nodes[a].rect.center().x < nodes[b].rect.center().x; });
        sorted.insert(sorted.end(), row.begin(), row.end());
        start = end;
    }
    return sorted;
}

int focusInDirection(const UiLayout& layout, const std::vector<int>& order, int from, FocusMove move) {
    const auto& nodes = layout.nodes();
    // Also covers -1, the value for no button.
    if (from < 0 || from >= static_cast<int>(nodes.size())) return -1;
    const glm::vec2 c = nodes[from].rect.center();
    const glm::vec2 dir = move == FocusMove::Up     ? glm::vec2(0, -1)
                          : move == FocusMove::Down ? glm::vec2(0, 1)
                          : move == FocusMove::Left ? glm::vec2(-1, 0)
                                                    : glm::vec2(1, 0);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i : order) {
        if (i == from) continue;
        const glm::vec2 d = nodes[i].rect.center() - c;
        const float ahead = d.x * dir.x + d.y * dir.y;
        // Needs at least one pixel of progress, which rules out buttons level with or behind the
        // start.
        if (ahead < 1.0f) continue;
        const float sideways = std::abs(d.x * dir.y - d.y * dir.x);
        // A button 100 ahead and 10 aside scores 120 and beats one 60 ahead and 40 aside, which
        // scores 140. On a tie the earlier one in the order wins.
        const float score = ahead + 2.0f * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

} // namespace engine
