#include "tests/engine/render/scene/scene_gl.h"

#include <memory>
#include <set>

#include "engine/render/capture.h"
#include "engine/render/scene/register_render.h"

// Under AddressSanitizer: Mesa's driver modules are reported as leaks after
// they are unloaded, so leak checking is off for this program (every other
// check stays on). ASAN_OPTIONS from the environment still overrides this.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace engine::testing {

namespace {

std::unique_ptr<Window>& slot() {
    static std::unique_ptr<Window> window;
    return window;
}

// Closes the window after the last test, while the program can still talk to GL.
class CloseWindow : public ::testing::Environment {
public:
    void TearDown() override {
        if (slot()) slot()->close();
        slot().reset();
    }
};

[[maybe_unused]] ::testing::Environment* const kCloser = ::testing::AddGlobalTestEnvironment(new CloseWindow);

} // namespace

Window* sceneWindow(glm::ivec2 size) {
    static bool failed = false;
    if (failed) return nullptr;
    if (!slot()) {
        auto w = std::make_unique<Window>();
        if (!w->open(WindowOptions::offscreenOf(size, "render scene tests"))) {
            failed = true;
            return nullptr;
        }
        slot() = std::move(w);
    } else if (slot()->drawableSize() != size) {
        slot()->setMode(size.x, size.y, false);
    }
    slot()->makeCurrent();
    return slot().get();
}

void SceneGlTest::SetUp() {
    window_ = sceneWindow(windowSize());
    ASSERT_NE(window_, nullptr) << "no OpenGL 3.3 context could be made offscreen; see the log line above";
    ASSERT_EQ(window_->drawableSize(), windowSize());
    registerRenderComponents(world.types());
    RenderSystemOptions options;
    options.contentDir = REEDWATER_CONTENT_DIR;
    options.drawableSize = [w = window_] { return w->drawableSize(); };
    rs = &RenderSystem::install(world, options);
    ASSERT_TRUE(rs->ready());
}

void SceneGlTest::TearDown() {
    if (rs) rs->shutdown();
}

render::Image SceneGlTest::frame(float dt) {
    world.step(dt);
    return render::readScreen(screen());
}

size_t distinctColours(const render::Image& image, int dropBits) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const glm::u8vec4 p = image.pixel(x, y);
            seen.insert((p.r >> dropBits) << 16 | (p.g >> dropBits) << 8 | (p.b >> dropBits));
        }
    return seen.size();
}

} // namespace engine::testing
