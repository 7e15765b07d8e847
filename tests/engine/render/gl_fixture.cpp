#include "tests/engine/render/gl_fixture.h"

#include <memory>

// Under AddressSanitizer: Mesa's driver modules are reported as leaks after
// they are unloaded, so leak checking is off for this program (every other
// check stays on). ASAN_OPTIONS from the environment still overrides this.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace engine::render::testing {

namespace {

std::unique_ptr<GlContext>& slot() {
    static std::unique_ptr<GlContext> context;
    return context;
}

// Closes the context after the last test, while the program can still talk to GL.
class CloseContext : public ::testing::Environment {
public:
    void TearDown() override {
        if (!slot()) return;
        slot()->renderer.shutdown();
        slot()->window.close();
        slot().reset();
    }
};

[[maybe_unused]] ::testing::Environment* const kCloser = ::testing::AddGlobalTestEnvironment(new CloseContext);

} // namespace

GlContext& glContext() {
    if (!slot()) {
        slot() = std::make_unique<GlContext>();
        slot()->ok = slot()->window.open(WindowOptions::offscreenOf({kScreenWidth, kScreenHeight}, "render tests")) &&
                     slot()->renderer.init();
    }
    return *slot();
}

void GlTest::SetUp() {
    ASSERT_TRUE(glContext().ok) << "no OpenGL 3.3 context could be made offscreen; see the log line above";
    ASSERT_TRUE(glContext().window.makeCurrent());
    renderer().setQuality(3);
}

} // namespace engine::render::testing
