/*
 * Turns a child's anchors, pivot, offset and size into a pixel rect, scaled about its pivot.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

UiRect layoutRect(const UiRect& parent, float unitScale, const RectTransform& rt, glm::vec2 scale) {
    const glm::vec2 psize = parent.size();
    const glm::vec2 anchorLo = parent.min + rt.anchorMin * psize;
    const glm::vec2 anchorHi = parent.min + rt.anchorMax * psize;
    const glm::vec2 size = (anchorHi - anchorLo) + rt.size * unitScale;
    const glm::vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * rt.pivot + rt.anchoredPosition * unitScale;
    UiRect r;
    // With pivot 0.5, size 100 and scale 2, min lies 100 before pivotAt and max 100 after.
    r.min = pivotAt - rt.pivot * size * scale;
    r.max = r.min + size * scale;
    return r;
}

} // namespace engine
