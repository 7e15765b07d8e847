/*
 * Sets culling, blending and depth writes explicitly for each draw, so nothing carries over from
 * the one before, and packs those choices into one integer.
 */
#include "engine/render/render_state.h"

#include <epoxy/gl.h>

namespace engine::render::detail {

void applyRenderState(const RenderState& state, bool blend, bool invertCulling) {
    glFrontFace(invertCulling ? GL_CW : GL_CCW);
    if (state.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    }
}

std::uint32_t renderStateKey(const RenderState& state, bool blend) {
    // Cull (0 to 2) fills the low two bits, blending bit 2 and depth writes bit 3: Front, blended
    // and writing gives 1 + 4 + 8 = 13.
    return static_cast<std::uint32_t>(state.cull) | (blend ? 4u : 0u) | (state.depthWrite ? 8u : 0u);
}

} // namespace engine::render::detail
