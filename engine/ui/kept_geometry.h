#pragma once
// The interface's widget drawing kept from one frame to the next. Each item
// (a picture, a focus ring, a text with its shadow) is drawn into a scratch
// list once, and its vertices and indices are kept with the key they were made
// from: everything its vertices depend on (the words, font, size and rect of a
// text; the rect, fill, colours and texture place of a picture). While a
// widget's key stays the same, a frame costs it a comparison and a copy of its
// vertices and indices into the screen's list (the indices are rewritten only
// when the item starts at another vertex than last frame); only an item whose
// key changed is drawn again. Items are sent in batchedOrder (draw_batches.h), worked out again
// only when an item's texture or bounds changed.
//
//   kept.beginFrame(currentGeometryContext());
//   kept.draw(image, PictureKey{...}, texture, [&](ImDrawList& dl) { ... }); // per item, hierarchy order
//   kept.endFrame(*ImGui::GetBackgroundDrawList());
//
// What is sent is what drawing each item straight into the list in batched
// order sent: the same vertices, indices and draw commands.
//
// An item is found again by its owner (the widget component) and its kind,
// first where it stood in last frame's order, so a frame in which nothing moved
// makes no search and no allocation. An item not drawn in a frame is dropped.
// The key compares everything that goes into the item, so an owner that died
// and a new one made at its address cannot be shown stale.
//
// Owns: the kept items and the scratch list. Callers must not call ImGui's
// drawing outside a frame of its context, pass a draw function whose result
// depends on anything its key leaves out, or draw one item of more than 65535
// vertices (16-bit indices; ImGui's own text drawing has the same bound).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <imgui.h>

#include "engine/ui/draw_batches.h"
#include "engine/ui/image.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

struct Sprite;

// What a picture's vertices are made from.
struct PictureKey {
    const Sprite* sprite = nullptr; // a registry never reuses a sprite's address
    UiTexture texture;
    SpriteShape shape;
    UiRect rect;
    float unitScale = 1;
    ImageType type = ImageType::Simple;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool preserveAspect = false;
    ImU32 colour = 0;
    ImU32 light = 0;
    bool lighter = false;
    bool operator==(const PictureKey&) const = default;
};

// What the keyboard focus ring's vertices are made from.
struct RingKey {
    glm::vec2 min{0.0f}, max{0.0f};
    float rounding = 0;
    float thickness = 0;
    bool operator==(const RingKey&) const = default;
};

// What a text's vertices are made from.
struct TextKey {
    std::string words;
    TextStyle style;
    UiRect rect;
    glm::vec2 shadowOffset{0.0f};
    glm::vec4 colour{0.0f};
    glm::vec4 shadowColour{0.0f};
    bool operator==(const TextKey&) const = default;
};

// What every item's vertices depend on besides its key: the list's clip rect
// (text outside it is left out), the font atlas' texture and its white texel.
struct GeometryContext {
    ImVec4 clip{0, 0, 0, 0};
    ImTextureID fontTexture = nullptr;
    ImVec2 whiteTexel{0, 0};
    ImDrawListFlags flags = 0;
    bool operator==(const GeometryContext& o) const {
        return clip.x == o.clip.x && clip.y == o.clip.y && clip.z == o.clip.z && clip.w == o.clip.w &&
               fontTexture == o.fontTexture && whiteTexel.x == o.whiteTexel.x && whiteTexel.y == o.whiteTexel.y &&
               flags == o.flags;
    }
};

// The context of the current ImGui frame's background list.
GeometryContext currentGeometryContext();

class KeptGeometry {
public:
    using Key = std::variant<std::monostate, PictureKey, RingKey, TextKey>;

    // `shared`: the ImGui context's draw data (ImGui::GetDrawListSharedData()).
    explicit KeptGeometry(ImDrawListSharedData* shared);
    ~KeptGeometry();
    KeptGeometry(const KeptGeometry&) = delete;
    KeptGeometry& operator=(const KeptGeometry&) = delete;

    // Starts a frame; when the context changed, every item is drawn again.
    void beginFrame(const GeometryContext& context);
    // The item of `owner` of the key's kind, drawn with `texture`: kept when
    // its key is unchanged, else made again by `draw(ImDrawList&)`.
    template <class K, class Draw>
    void draw(const void* owner, const K& key, const void* texture, Draw&& draw) {
        Entry& e = take(owner, kindOf<K>());
        const K* kept = std::get_if<K>(&e.key);
        if (!kept || !(*kept == key)) {
            e.key = key;
            ImDrawList& s = startCapture();
            draw(s);
            finishCapture(e, texture);
            ++made_;
        }
        use(e);
    }
    // Appends the frame's items to `list` in batched order.
    void endFrame(ImDrawList& list);

    // Items made (drawn into the scratch list) since the start: for tests and tools.
    long madeCount() const { return made_; }

private:
    // The key's place in Key: the kind of item, told apart from others of the same owner.
    template <class K>
    static constexpr size_t kindOf() {
        if constexpr (std::is_same_v<K, PictureKey>) return 1;
        else if constexpr (std::is_same_v<K, RingKey>) return 2;
        else {
            static_assert(std::is_same_v<K, TextKey>, "a key of Key");
            return 3;
        }
    }
    struct Entry {
        const void* owner = nullptr;
        size_t kind = 0;
        Key key;
        const void* texture = nullptr;
        UiRect bounds;
        std::vector<ImDrawVert> vertices;
        std::vector<ImDrawIdx> indices; // from vertex `base` of the list they went into last
        unsigned int base = 0;
    };
    Entry& take(const void* owner, size_t kind);
    ImDrawList& startCapture();
    void finishCapture(Entry& e, const void* texture);
    void use(Entry& e);
    static void append(ImDrawList& list, Entry& e);

    std::unique_ptr<ImDrawList> scratch_;
    GeometryContext context_;
    std::vector<Entry> kept_;  // last frame's, in the order they were asked for
    std::vector<Entry> next_;  // this frame's
    size_t cursor_ = 0;        // where in kept_ the next item is looked for first
    std::vector<DrawItem> items_, lastItems_; // this frame's drawn items and last frame's
    std::vector<int> drawn_;   // indices into next_ of the items with vertices, as items_
    std::vector<int> order_;   // batchedOrder(lastItems_)
    long made_ = 0;
};

} // namespace engine
