#pragma once
// Internal to engine/render: the directional light's shadow map (a depth
// texture compared in the shaders) and the fitting of the light's box around
// the part of the view that receives shadows.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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
    float step = 1.0f;                   // how far the box moves at a time, world units
    glm::mat4 lightView{1.0f};
};

// Whether a still layer drawn for `shown` may stand in, for a few frames,
// for one of `next` while that one is drawn: the same light and box size,
// the box only a step (or a step diagonally) away. The shown box still
// covers all but the outer sixteenth of the shadowed distance then, where
// shadows have mostly faded out.
bool nextStepOf(const ShadowFit& shown, const ShadowFit& next);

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

// The casters [first, second) of part `part` of `parts`, given each caster's
// triangles in drawing order: a caster belongs to the part its middle
// triangle falls in, so the parts cost about the same (one large ground
// makes a part of its own) and together draw every caster once.
std::pair<std::size_t, std::size_t> partOf(const std::vector<std::size_t>& triangles, int part, int parts);

// Depth layers of the same size: "still" holds the casters that do not
// move, drawn once and kept while the light's box and those casters stay
// the same; "live" is still's copy plus the moving casters, redrawn each frame.
// A frame with no moving caster samples still directly. There are two live
// layers, drawn in turns, so a frame can sample the one the frame before
// drew (lastLive) while its own is drawn: the software rasteriser would
// otherwise finish all queued drawing before the first draw that samples a
// layer drawn in the same frame.
// There are two still layers too: when the box takes a step (a player walks,
// a camera flies), the new still layer is drawn into the spare one a part a
// frame (planStill), while the frames go on sampling the one shown, drawn
// for the box a step behind; the frame after the last part shows the new one.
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
    // The same a layer a call, for targets made behind a loading screen:
    // the software rasteriser clears a texture's memory as it makes it, and
    // four layers' page faults in one frame held it back by milliseconds.
    // size() stays 0 until the last is made; false only when one cannot be.
    bool resizeSome(int size, bool smooth);
    int size() const { return size_; }
    // The live layer prepareLive() made ready for this frame.
    std::uint32_t texture() const { return live_[current_].texture; }
    std::uint32_t framebuffer() const { return live_[current_].framebuffer; }
    // The still layer shown, and the one a new layer is drawn into.
    std::uint32_t stillTexture() const { return still_[shown_].texture; }
    std::uint32_t stillFramebuffer() const { return still_[shown_].framebuffer; }
    std::uint32_t spareFramebuffer() const { return still_[1 - shown_].framebuffer; }
    // What the shown still layer was drawn for (0: nothing yet); the renderer
    // keys it on the light's box and the still casters.
    std::uint64_t stillKey() const { return stillKey_; }
    // The box the shown still layer was drawn for, which the frame's
    // receivers and moving casters use: the one planStill() was given, unless
    // it said Part.
    const ShadowFit& stillFit() const { return stillFit_; }
    // Whatever the layers hold is drawn again (another frame drew into them).
    void invalidate();

    // What a frame must draw of the still layer, for its box `fit` and the
    // key of its still casters (the casters it selected with that box):
    //   Nothing  the shown layer is theirs (or the spare one drawn for them
    //            is complete and is shown from now on);
    //   Whole    every caster, at once, into stillFramebuffer() (cleared
    //            first): the first frame, another light, map or box size, a
    //            jump of more than a step, the still casters changed under
    //            the same box, or a build that has gone on too long;
    //   Part     the box took a step: part `part` of `parts` of the casters
    //            (sorted the same way each frame) into spareFramebuffer(),
    //            cleared first at part 0, with `fit`; the frame samples the
    //            shown layer, with stillFit(). A change of the casters or
    //            the box meanwhile (a new key) starts the spare layer over.
    // The caller must draw what it is told, in this frame.
    struct StillWork {
        enum class Draw { Nothing, Whole, Part } draw = Draw::Nothing;
        int part = 0;
        int parts = 1;
    };
    static constexpr int kStillParts = 3;
    StillWork planStill(const ShadowFit& fit, std::uint64_t key, std::uint64_t frame);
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
    bool makeLayers(int size, bool smooth, int most);
    void release();
    void show(int layer, const ShadowFit& fit, std::uint64_t key); // the still layer sampled from now on
    struct LiveState {
        bool copied = false;      // the layer = still outside `dirty`
        TexelRect dirty;
        std::uint64_t drawnFor = 0; // the frame that last drew it (0: none since still changed)
    };
    // The spare still layer being drawn in parts.
    struct Build {
        std::uint64_t key = 0; // 0: none
        ShadowFit fit;
        int next = 0;              // the part to draw next; kStillParts: complete
        std::uint64_t started = 0; // the frame of its first part (kept when it starts over)
    };
    int size_ = 0;
    int making_ = 0; // the size the layers being made are for
    bool smooth_ = false;
    Layer live_[2], still_[2];
    LiveState liveState_[2];
    int current_ = 0;
    int shown_ = 0;
    std::uint64_t stillKey_ = 0;
    ShadowFit stillFit_;
    Build build_;
};

} // namespace engine::render::detail
