#pragma once
// The order in which the interface's widgets are sent, so that what shares a
// texture goes out in one draw call without any pixel changing. Each item (a
// picture, a text with its shadow, a focus ring) uses one texture and covers
// its bounds. An item may be drawn earlier than its place in the hierarchy,
// joining an earlier run of its texture, when it overlaps nothing drawn
// between that run and its place: items that share no pixel blend the same in
// either order. Items that overlap keep their order.
//
// Pure: no ImGui, no GL. Owns nothing.
#include <vector>

#include "engine/ui/ui_rect.h"

namespace engine {

struct DrawItem {
    const void* texture = nullptr;
    UiRect bounds; // every pixel the item may touch lies inside (edges shared with another item are no overlap)
    bool operator==(const DrawItem&) const = default;
};

// The items' indices in the order to draw them: runs of one texture, each
// run in hierarchy order.
std::vector<int> batchedOrder(const std::vector<DrawItem>& items);

} // namespace engine
