#pragma once
// RenderState: how a material's triangles are drawn (face culling, blending,
// depth writes, order within their queue).
//
// Owns: nothing. A transparent material (or a shader variant that blends) is
// drawn after every opaque one, far to near, with alpha blending and without
// depth writes unless asked for.
#include <cstdint>

namespace engine::render {

enum class CullMode : std::uint8_t { Back, Front, Off };

struct RenderState {
    CullMode cull = CullMode::Back;
    bool transparent = false;
    bool depthWrite = true;   // transparent materials ignore this and never write depth
    int queue = 0;            // lower first, within opaque or transparent

    bool operator==(const RenderState&) const = default;
};

namespace detail {
// Sets GL face culling, blending and depth writes for a draw. `invertCulling`
// swaps front and back faces (a mirroring camera); `blend` comes from the
// material and the active shader variant together.
void applyRenderState(const RenderState& state, bool blend, bool invertCulling);
std::uint32_t renderStateKey(const RenderState& state, bool blend);
} // namespace detail

} // namespace engine::render
