#pragma once
// One offscreen window and GL context shared by the GL tests of a program,
// and a fixture that gives each test its own World with a RenderSystem
// installed into it (shut down at the end of the test, while GL is there).
// When no context can be made, SetUp fails the test (it never skips).
#include <gtest/gtest.h>

#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/render/image.h"
#include "engine/render/scene/render_system.h"

namespace engine::testing {

// The shared window, opened at `size` on first use (a later call with a
// different size resizes it).
Window* sceneWindow(glm::ivec2 size);

class SceneGlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual glm::ivec2 windowSize() const { return {160, 120}; }

    // Runs one frame of the world (its Render phase draws) and reads the screen.
    render::Image frame(float dt = 1.0f / 60.0f);
    glm::ivec2 screen() const { return window_->drawableSize(); }

    World world;
    RenderSystem* rs = nullptr;

private:
    Window* window_ = nullptr;
};

// Distinct colours in an image after dropping the low `dropBits` of each channel.
size_t distinctColours(const render::Image& image, int dropBits = 3);

} // namespace engine::testing
