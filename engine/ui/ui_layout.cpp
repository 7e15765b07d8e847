#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace engine {

namespace {
constexpr float kDefaultMatch = 0.5f;

int canvasOrder(const GameObject& root) {
    // Canvas is final: its exact type finds what getComponent<Canvas>() would, without a cast per component.
    static const std::type_info* const kCanvas = &typeid(Canvas);
    for (const auto& c : root.components()) {
        const Component& component = *c;
        if (&typeid(component) != kCanvas) continue;
        const auto* canvas = static_cast<const Canvas*>(c.get());
        return canvas->enabled() ? canvas->sortOrder : 0;
    }
    return 0;
}
} // namespace

bool UiNode::takesPresses() const {
    return (image && image->raycastTarget && image->isActiveAndEnabled()) ||
           (text && text->raycastTarget && text->isActiveAndEnabled());
}

UiLayout UiLayout::compute(const World& world, glm::vec2 screenSize, const UiInsets& safeInsets) {
    UiLayout layout;
    layout.recompute(world, screenSize, safeInsets);
    return layout;
}

void UiLayout::recompute(const World& world, glm::vec2 screenSize, const UiInsets& safeInsets) {
    nodes_.clear();
    screen_ = screenSize;
    safe_ = safeInsets.inside(screenSize);
    // Roots by canvas order, then by scene (in the order the scenes were
    // made), then as created. Each root's canvas order and scene are looked up
    // once, not at every comparison of the sort; the roots come from one pass
    // over the world's objects, not a list of every object per scene (which
    // made collecting them most of a busy level's layout).
    const std::vector<Scene*> scenes = world.loadedScenes();
    roots_.clear();
    for (GameObject* o : world.activeRoots()) {
        const int scene = static_cast<int>(std::find(scenes.begin(), scenes.end(), &o->scene()) - scenes.begin());
        roots_.push_back({canvasOrder(*o), scene, o});
    }
    const auto before = [](const Root& a, const Root& b) {
        return a.order != b.order ? a.order < b.order : a.scene < b.scene;
    };
    // Mostly in order already; the stable sort would take a buffer every time.
    if (!std::is_sorted(roots_.begin(), roots_.end(), before)) std::stable_sort(roots_.begin(), roots_.end(), before);
    const float defaultScale =
        canvasScale(CanvasScaleMode::ScaleWithScreenSize, kDefaultReferenceResolution, kDefaultMatch, 1.0f, safe_.size());
    for (const Root& root : roots_) visit(*root.object, safe_, defaultScale, -1, false);
}

void UiLayout::visit(GameObject& o, const UiRect& parentRect, float unitScale, int parentNode, bool underCanvas) {
    if (!o.activeInHierarchy() || o.destroying()) return;
    // One pass over the components, by exact type: the five widget classes are
    // final, so this finds what getComponent<T>() would (the first of each)
    // without five failing dynamic casts per component of every 3-D object,
    // which made the layout the dearest part of a busy level's frame.
    Canvas* canvas = nullptr;
    RectTransform* rt = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    // The types are told apart by the address of their type_info: the engine
    // is linked into the program once, so each class has one, and this skips
    // the name comparison libstdc++ makes for every unequal pair (most of the
    // components seen here are 3-D ones).
    static const std::type_info* const kCanvas = &typeid(Canvas);
    static const std::type_info* const kRect = &typeid(RectTransform);
    static const std::type_info* const kImage = &typeid(Image);
    static const std::type_info* const kText = &typeid(Text);
    static const std::type_info* const kButton = &typeid(Button);
    for (const auto& c : o.components()) {
        const Component& component = *c; // typeid of a plain reference: clang warns on *c's side effects
        const std::type_info* type = &typeid(component);
        if (type == kCanvas) { if (!canvas) canvas = static_cast<Canvas*>(c.get()); }
        else if (type == kRect) { if (!rt) rt = static_cast<RectTransform*>(c.get()); }
        else if (type == kImage) { if (!image) image = static_cast<Image*>(c.get()); }
        else if (type == kText) { if (!text) text = static_cast<Text*>(c.get()); }
        else if (type == kButton) { if (!button) button = static_cast<Button*>(c.get()); }
    }
    if (canvas && !canvas->enabled()) canvas = nullptr;
    const bool widget = canvas || rt || image || text || button;

    UiRect rect = parentRect;
    float scale = unitScale;
    int self = parentNode;
    bool inCanvas = underCanvas;
    if (widget) {
        if (canvas && !underCanvas) {
            // The first canvas on the way down covers the safe part of the
            // screen (or all of it) and sets the scale.
            rect = canvas->wholeScreen ? UiRect{glm::vec2(0.0f), screen_} : safe_;
            scale = canvas->scaleFor(rect.size());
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
    for (Transform* child : o.transform().children()) visit(child->gameObject(), rect, scale, self, inCanvas);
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
