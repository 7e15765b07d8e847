#pragma once
// Where a widget sits inside its parent's rect, so a layout made for one
// screen fits any other. Coordinates are layout units (the canvas's reference
// pixels), y down, (0, 0) the parent's top-left corner and (1, 1) its
// bottom-right one.
//
// - anchorMin / anchorMax: fractions of the parent rect the widget is tied to.
//   Equal anchors pin a point (the widget keeps its size); different ones
//   stretch the widget with the parent along that axis.
// - size: the widget's size along an axis whose anchors are equal; along a
//   stretched axis it is added to the anchored span (0 fills it exactly,
//   negative values leave a margin).
// - pivot: the point of the widget (0..1 of its own rect) placed at the
//   anchors, and about which its transform's local scale grows it.
// - anchoredPosition: the pivot's offset from the anchor point, in units.
//
// A widget object with no RectTransform fills its parent's rect. The
// transform's local position is not used by the user interface.
#include <glm/vec2.hpp>

#include "engine/core/component_type.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 size{100.0f};

    // Anchors at the parent's corners, no margin: the widget covers its parent.
    void stretchToParent() {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        size = glm::vec2(0.0f);
        anchoredPosition = glm::vec2(0.0f);
    }

    static void describe(TypeBuilder<RectTransform>& t) {
        t.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("size", &RectTransform::size);
    }
};

// The rect (pixels) of a child placed by `rt` in `parent` (pixels), with
// `unitScale` pixels per layout unit and `scale` its own local scale.
UiRect layoutRect(const UiRect& parent, float unitScale, const RectTransform& rt, glm::vec2 scale = glm::vec2(1.0f));

} // namespace engine
