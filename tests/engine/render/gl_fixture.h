#pragma once
// One offscreen window, GL context and renderer shared by the GL tests of
// this program. A test that needs GL derives from GlTest: when no context can
// be made, SetUp fails the test (it never skips).
#include <string>

#include <gtest/gtest.h>

#include "engine/app/window.h"
#include "engine/render/renderer.h"

namespace engine::render::testing {

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;

struct GlContext {
    Window window;
    Renderer renderer;
    bool ok = false;
};

// Opens the window and renderer on first use.
GlContext& glContext();

class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    Renderer& renderer() { return glContext().renderer; }
    glm::ivec2 screen() const { return glContext().window.drawableSize(); }
};

} // namespace engine::render::testing
