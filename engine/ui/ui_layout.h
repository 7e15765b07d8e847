#pragma once
// The user interface of a world at one moment: every shown widget object with
// its rect on the screen, in drawing order (canvases by sortOrder, then scene
// order; within a tree parents before children, siblings in order), and what
// a press at a point reaches.
//
// Canvases (and widgets outside any canvas) lay out in the screen less the
// safe insets; the screen size is still the whole window.
//
// A widget object is one with a Canvas, RectTransform, Image, Text or Button.
// Objects without any of these pass their parent's rect through to their
// children. Inactive objects and their children are left out.
//
// Pure computation over the world's current state: no GL, no ImGui, so it
// works in headless tests. Pointers are valid until the world changes.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct UiNode {
    GameObject* object = nullptr;
    UiRect rect;
    float unitScale = 1;  // pixels per layout unit here
    int parent = -1;      // index of the nearest widget ancestor
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;

    // Whether a press at a point inside the rect stops here.
    bool takesPresses() const;
};

class UiLayout {
public:
    static UiLayout compute(const World& world, glm::vec2 screenSize, const UiInsets& safeInsets = {});
    // The same into this layout, reusing its memory (a layout made every frame allocates nothing).
    void recompute(const World& world, glm::vec2 screenSize, const UiInsets& safeInsets = {});

    const std::vector<UiNode>& nodes() const { return nodes_; }
    glm::vec2 screenSize() const { return screen_; }
    // Where canvases lay out: the screen less the safe insets.
    const UiRect& safeRect() const { return safe_; }
    const UiNode* find(const GameObject& object) const;

    // The topmost node that takes presses at `point`, or -1.
    int topmostAt(glm::vec2 point) const;
    // The button a press at `point` reaches: the topmost node's own, or that of
    // its nearest ancestor with an enabled Button, if that button is usable.
    Button* buttonAt(glm::vec2 point) const;
    // The enabled Button on the node or its nearest widget ancestor (usable or not).
    Button* owningButton(int nodeIndex) const;

private:
    void visit(GameObject& o, const UiRect& parentRect, float unitScale, int parentNode, bool underCanvas);
    struct Root {
        int order;
        int scene;
        GameObject* object;
    };
    std::vector<UiNode> nodes_;
    std::vector<Root> roots_; // recompute's, kept for its memory
    glm::vec2 screen_{0.0f};
    UiRect safe_;
};

} // namespace engine
