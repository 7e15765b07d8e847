#pragma once
// The baseline every rendered-frame benchmark is a ratio of: clearing the
// window and presenting it, nothing drawn. finishFrame() waits until GL has
// drawn, so a frame's time is the frame's and not just its submission.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/app/window.h"
#include "engine/render/capture.h"

namespace bench {

inline void finishFrame() { (void)engine::render::readScreen(glm::ivec2(1, 1)); }

inline void clearAndPresent(benchmark::State& state, engine::Window& window) {
    for (auto _ : state) {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        finishFrame();
        window.swap();
    }
}

} // namespace bench
