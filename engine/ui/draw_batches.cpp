/*
 * Groups items into runs of one texture greedily, in a single pass over the hierarchy order, then
 * joins the runs end to end. An item can only join a run already open or start a new last one, so
 * runs keep the order in which they were opened.
 */
#include "engine/ui/draw_batches.h"

namespace engine {

namespace {

bool overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

} // namespace

std::vector<int> batchedOrder(const std::vector<DrawItem>& items) {
    struct Run {
        const void* texture;
        std::vector<int> items;
    };
    std::vector<Run> runs;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const DrawItem& item = items[static_cast<size_t>(i)];
        // The latest run of its texture that no later run overlaps it in.
        int target = -1;
        for (int r = static_cast<int>(runs.size()) - 1; r >= 0 && target < 0; --r) {
            // Tested before the overlap: joining appends the item after the run's others, so it
            // still draws over those it covers. With textures A, B, A, the third item gives order
            // 0, 2, 1 if clear of the second, else 0, 1, 2.
            if (runs[static_cast<size_t>(r)].texture == item.texture) {
                target = r;
                break;
            }
            bool covers = false;
            for (int j : runs[static_cast<size_t>(r)].items)
                if (overlap(items[static_cast<size_t>(j)].bounds, item.bounds)) covers = true;
            if (covers) break;
        }
        if (target < 0) {
            runs.push_back(Run{item.texture, {}});
            target = static_cast<int>(runs.size()) - 1;
        }
        runs[static_cast<size_t>(target)].items.push_back(i);
    }
    std::vector<int> order;
    order.reserve(items.size());
    for (const Run& r : runs) order.insert(order.end(), r.items.begin(), r.items.end());
    return order;
}

} // namespace engine
