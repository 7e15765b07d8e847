#pragma once
// Internal to engine/render: the directional light's shadow map (a depth
// texture compared in the shaders) and the fitting of the light's box around
// the part of the view that receives shadows.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::render::detail {

struct ShadowFit {
    glm::mat4 lightViewProjection{1.0f}; // world -> light clip space
    glm::mat4 shadowMatrix{1.0f};        // world -> (u, v, depth) in 0..1
    glm::vec3 centre{0.0f};
    float radius = 0.0f;                 // half the light box's width, world units
    float depthRange = 1.0f;             // the light box's depth, world units
    glm::mat4 lightView{1.0f};
};

// Fits a light-space box around every point within `distance` of the camera
// (shadows fade out by that distance, in every direction), extended towards
// the light by `casterReach` so tall things outside it still cast into it.
// The box follows the camera in steps of an eighth of `distance`, whole
// shadow-map texels each, and not at all while the camera only turns: the
// layer of casters that do not move stays valid while a player looks round,
// and shadows do not crawl as the camera moves.
ShadowFit fitShadow(const glm::vec3& cameraPosition, float distance, const glm::vec3& lightTravel, int mapSize,
                    float casterReach);

// A rectangle of shadow-map texels, min inclusive, max exclusive.
struct TexelRect {
    glm::ivec2 min{0};
    glm::ivec2 max{0};
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    void include(const TexelRect& o) {
        if (o.empty()) return;
        if (empty()) {
            *this = o;
            return;
        }
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
    friend bool operator==(const TexelRect&, const TexelRect&) = default;
};

// The texels a caster's bounding sphere (centre in the light's clip space,
// radius as a fraction of the light box's half width) can cover in a map of
// `mapSize` texels, a texel of slack around it, clipped to the map.
TexelRect casterTexels(glm::vec2 clipCentre, float clipRadius, int mapSize);

// Depth layers of the same size: "still" holds the casters that do not
// move, drawn once and kept while the light's box and those casters stay
// the same; "live" is still's copy plus the moving casters, redrawn each frame.
// A frame with no moving caster samples still directly. There are two live
// layers, drawn in turns, so a frame can sample the one the frame before
// drew (lastLive) while its own is drawn: the software rasteriser would
// otherwise finish all queued drawing before the first draw that samples a
// layer drawn in the same frame.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)allocates for `size` pixels per side; 0 frees it. `smooth` picks
    // linear comparison filtering (soft edges) over nearest (hard texels).
    // Either change invalidates the still layer.
    bool resize(int size, bool smooth);
    int size() const { return size_; }
    // The live layer prepareLive() made ready for this frame.
    std::uint32_t texture() const { return live_[current_].texture; }
    std::uint32_t framebuffer() const { return live_[current_].framebuffer; }
    std::uint32_t stillTexture() const { return still_.texture; }
    std::uint32_t stillFramebuffer() const { return still_.framebuffer; }
    // What the still layer was drawn for (0: nothing yet); the renderer keys
    // it on the light's box and the still casters. A new key (still redrawn)
    // means live no longer holds a copy of it.
    std::uint64_t stillKey() const { return stillKey_; }
    void setStillKey(std::uint64_t key) {
        stillKey_ = key;
        for (LiveState& l : liveState_) l = LiveState{};
    }
    void invalidate() {
        stillKey_ = 0;
        for (LiveState& l : liveState_) l = LiveState{};
    }
    // Picks the live layer frame number `frame` draws (the one the frame
    // before did not) and makes it equal to still again, before the moving
    // casters are drawn over it, and notes `drawn` (texels, min inclusive,
    // max exclusive) as where this frame's moving casters may write. Once a
    // layer holds a copy of the current still layer only the texels its last
    // casters covered are copied back (about 30 thousand texels for a hunt's
    // ducks instead of a 1024 map's million, which a software rasteriser
    // copies on the frame's own thread).
    void prepareLive(TexelRect drawn, std::uint64_t frame);
    // The live layer frame `frame - 1` drew over the still layer there is
    // now (same light box and still casters), while prepareLive() for
    // `frame` draws the other; 0 when there is none (the first frame with
    // moving casters, or the still layer was redrawn since).
    std::uint32_t lastLive(std::uint64_t frame) const;

private:
    struct Layer {
        std::uint32_t texture = 0;
        std::uint32_t framebuffer = 0;
    };
    static bool makeLayer(Layer& layer, int size, bool smooth);
    void release();
    struct LiveState {
        bool copied = false;      // the layer = still outside `dirty`
        TexelRect dirty;
        std::uint64_t drawnFor = 0; // the frame that last drew it (0: none since still changed)
    };
    int size_ = 0;
    bool smooth_ = false;
    Layer live_[2], still_;
    LiveState liveState_[2];
    int current_ = 0;
    std::uint64_t stillKey_ = 0;
};

} // namespace engine::render::detail
