#pragma once
// What a frame of the user interface asks of the GPU, read from ImGui's draw
// data: the draw calls a backend makes (one per command), how many of those
// switch to another texture than the command before, the triangles, and the
// pixels their triangles cover (overlaps counted once per layer: that is what
// gets blended). For benchmarks, tools and tests of batching.
//
// Owns nothing. Callers must not pass draw data whose lists are being written.
struct ImDrawData;

namespace engine {

struct UiDrawStats {
    int drawCalls = 0;
    int textureSwitches = 0; // commands whose texture differs from the one drawn before (the first counts)
    int triangles = 0;
    double pixelsCovered = 0;
};

UiDrawStats measureUiDraw(const ImDrawData* data);

} // namespace engine
