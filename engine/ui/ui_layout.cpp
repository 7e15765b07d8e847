#include "engine/ui/ui_layout.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kDefaultMatch = 0.5f;

int canvasOrder(const GameObject& root) {
    const Canvas* c = root.getComponent<Canvas>();
    return c && c->enabled() ? c->sortOrder : 0;
}
} // namespace

bool UiNode::takesPresses() const {
    return (image && image->raycastTarget && image->isActiveAndEnabled()) ||
           (text && text->raycastTarget && text->isActiveAndEnabled());
}

UiLayout UiLayout::compute(const World& world, glm::vec2 screenSize, const UiInsets& safeInsets) {
    UiLayout layout;
    layout.screen_ = screenSize;
    layout.safe_ = safeInsets.inside(screenSize);
    std::vector<GameObject*> roots;
    for (Scene* scene : world.loadedScenes())
        for (GameObject* o : world.objectsOf(*scene))
            if (!o->transform().parent() && o->activeInHierarchy() && !o->destroying()) roots.push_back(o);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return canvasOrder(*a) < canvasOrder(*b); });
    const float defaultScale = canvasScale(CanvasScaleMode::ScaleWithScreenSize, kDefaultReferenceResolution,
                                           kDefaultMatch, 1.0f, layout.safe_.size());
    for (GameObject* root : roots) layout.visit(*root, layout.safe_, defaultScale, -1, false);
    return layout;
}

void UiLayout::visit(GameObject& o, const UiRect& parentRect, float unitScale, int parentNode, bool underCanvas) {
    if (!o.activeInHierarchy() || o.destroying()) return;
    Canvas* canvas = o.getComponent<Canvas>();
    if (canvas && !canvas->enabled()) canvas = nullptr;
    RectTransform* rt = o.getComponent<RectTransform>();
    Image* image = o.getComponent<Image>();
    Text* text = o.getComponent<Text>();
    Button* button = o.getComponent<Button>();
    const bool widget = canvas || rt || image || text || button;

    UiRect rect = parentRect;
    float scale = unitScale;
    int self = parentNode;
    bool inCanvas = underCanvas;
    if (widget) {
        if (canvas && !underCanvas) {
            // The first canvas on the way down covers the safe part of the screen and sets the scale.
            rect = safe_;
            scale = canvas->scaleFor(safe_.size());
            inCanvas = true;
        } else {
            const glm::vec3 s = o.transform().localScale();
            const glm::vec2 localScale(s.x, s.y);
            if (rt) {
                rect = layoutRect(parentRect, unitScale, *rt, localScale);
            } else if (localScale != glm::vec2(1.0f)) {
                const glm::vec2 c = parentRect.center(), half = parentRect.size() * 0.5f * localScale;
                rect = UiRect{c - half, c + half};
            }
        }
        UiNode n;
        n.object = &o;
        n.rect = rect;
        n.unitScale = scale;
        n.parent = parentNode;
        n.image = image;
        n.text = text;
        n.button = button;
        nodes_.push_back(n);
        self = static_cast<int>(nodes_.size()) - 1;
    }
    const std::vector<Transform*> children = o.transform().children();
    for (Transform* child : children) visit(child->gameObject(), rect, scale, self, inCanvas);
}

const UiNode* UiLayout::find(const GameObject& object) const {
    for (const UiNode& n : nodes_)
        if (n.object == &object) return &n;
    return nullptr;
}

int UiLayout::topmostAt(glm::vec2 point) const {
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i)
        if (nodes_[i].takesPresses() && nodes_[i].rect.contains(point)) return i;
    return -1;
}

Button* UiLayout::owningButton(int index) const {
    for (int i = index; i >= 0; i = nodes_[i].parent)
        if (Button* b = nodes_[i].button; b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

Button* UiLayout::buttonAt(glm::vec2 point) const {
    const int top = topmostAt(point);
    if (top < 0) return nullptr;
    Button* b = owningButton(top);
    return b && b->usable() ? b : nullptr;
}

} // namespace engine
