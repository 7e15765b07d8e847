#pragma once
// Private to engine/ui: a colour as the scene's fields hold it (RGBA floats)
// turned into the packed colour Dear ImGui draws with, each channel clamped
// to 0..1 first.
//
// Callers must not: include this outside engine/ui (it brings in imgui.h).
#include <algorithm>

#include <glm/vec4.hpp>
#include <imgui.h>

namespace engine::ui_detail {

inline ImU32 toColour(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

} // namespace engine::ui_detail
