/*
 * Walks the commands of each draw list in order and adds their counts and triangle areas into one
 * result, carrying the last texture from list to list.
 */
#include "engine/ui/ui_draw_stats.h"

#include <cmath>

#include <imgui.h>

namespace engine {

UiDrawStats measureUiDraw(const ImDrawData* data) {
    UiDrawStats s;
    if (!data) return s;
    bool first = true;
    ImTextureID last = nullptr;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            ++s.drawCalls;
            // The flag makes the first command count even when its texture id is null, which
            // equals the initial last.
            if (first || cmd.GetTexID() != last) ++s.textureSwitches;
            first = false;
            last = cmd.GetTexID();
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset + i;
                // Indices are relative to the command's VtxOffset, so it is added before the
                // lookup.
                const ImVec2 a = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[0])].pos;
                const ImVec2 b = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[1])].pos;
                const ImVec2 c = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[2])].pos;
                // Half the cross product of two edges; fabs drops the winding's sign. Corners
                // (0,0), (10,0), (0,4) give 20.
                s.pixelsCovered += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
                ++s.triangles;
            }
        }
    }
    return s;
}

} // namespace engine
