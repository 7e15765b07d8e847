// The window lives in engine/app; its tests sit with the renderer's GL tests
// because they share the offscreen set-up.
#include "engine/app/window.h"

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/render/gl_fixture.h"

namespace engine {
namespace {

TEST(Window, OpensOffscreenAtTheRequestedSizeWithACoreContext) {
    Window window;
    WindowOptions options;
    options.width = 200;
    options.height = 150;
    options.offscreen = true; // full screen is ignored offscreen
    ASSERT_TRUE(window.open(options));
    EXPECT_TRUE(window.isOpen());
    EXPECT_TRUE(window.isOffscreen());
    EXPECT_EQ(window.drawableSize(), glm::ivec2(200, 150));
    EXPECT_NE(window.sdlWindow(), nullptr);
    EXPECT_FALSE(window.glRenderer().empty());
    EXPECT_NE(window.glVersion().find("Core Profile"), std::string::npos) << window.glVersion();

    LogCapture log;
    EXPECT_FALSE(window.open(options));
    EXPECT_TRUE(log.contains("window: already open"));

    // Quit and resize come from events handed over by whoever polls them.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window.handleEvent(quit);
    EXPECT_TRUE(window.quitRequested());
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.windowID = SDL_GetWindowID(window.sdlWindow());
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    window.handleEvent(resized);
    EXPECT_EQ(window.resizeCount(), 1);

    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.drawableSize(), glm::ivec2(0));
    window.close(); // twice is harmless
    ASSERT_TRUE(window.open(options)) << "reopening after close";
    EXPECT_FALSE(window.quitRequested());
}

TEST(Window, RefusesASizeItCannotHave) {
    Window window;
    WindowOptions options;
    options.width = 0;
    options.height = 600;
    LogCapture log;
    EXPECT_FALSE(window.open(options));
    EXPECT_TRUE(log.contains("window: refused size 0x600 (both must be positive)"));
    EXPECT_FALSE(window.isOpen());
}

// SDL's dummy driver has no OpenGL at all: opening must fail with one clear
// line, not crash. Runs in a fresh process so no other window holds the driver.
TEST(WindowDeathTest, WithoutAnyGlItFailsWithAClearLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            LogCapture log;
            Window window;
            WindowOptions options;
            options.width = 64;
            options.height = 64;
            const bool opened = window.open(options);
            for (const std::string& line : log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
            std::exit(opened || window.isOpen() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "window: cannot create the window: .*\\(video driver 'dummy'\\)");
}

} // namespace
} // namespace engine
