// The main menu's 3D backdrop, drawn from the real "MainMenu" scene file by
// the render system in a world wired like the program's. (To look at it,
// game/view/tools/render_menu_backdrop writes it to a PNG.)
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/quality_settings.h"
#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/capture.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/view/fly_by_path.h"
#include "game/world_setup.h"
#include "tests/engine/render/scene/scene_gl.h"
#include "tests/game/shell/shell_fixture.h"

namespace game {
namespace {

// The shell's world with input, the UI and the render system drawing into the window's GL context.
struct MenuWorld {
    MenuWorld(glm::ivec2 size, int quality)
        : window(engine::testing::sceneWindow(size)), w(REEDWATER_CONTENT_DIR, [this, size](WorldSetup& s) {
              s.engine.screenSize = size;
              s.engine.input = s.engine.ui = true;
              s.engine.drawUi = false;
              if (window) s.engine.drawableSize = [win = window] { return win->drawableSize(); };
          }) {
        w.prefs->setInt("FIRST_LAUNCH", 1); // not a first start: no prize panel over the picture
        w.prefs->setInt("COINS", 250);
        w.services.quality->setLevel(quality);
    }

    engine::Window* window = nullptr;
    game::testing::ShellWorld w;
    engine::World& world = w.world;
    WorldServices& services = w.services;
};

TEST(MenuBackdrop, TheLakeAtDuskDrawsBehindTheMenu) {
    const glm::ivec2 size(320, 180);
    MenuWorld m(size, 1);
    ASSERT_NE(m.window, nullptr) << "no OpenGL 3.3 context could be made offscreen";
    ASSERT_TRUE(m.services.render->ready());
    engine::LogCapture log;
    ASSERT_TRUE(m.services.scenes->loadScene("MainMenu"));
    // Two seconds in, so the ducks have set off along their loops.
    for (int i = 0; i < 120; ++i) m.world.step(1.0f / 60.0f);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("MeshRenderer"), std::string::npos) << line;
        EXPECT_EQ(line.find("MeshScatter"), std::string::npos) << line;
        EXPECT_EQ(line.find("Terrain"), std::string::npos) << line;
        EXPECT_EQ(line.find("FlyByPath"), std::string::npos) << line;
    }

    // The camera the menu keeps (the hunt's code looks it up by name) hears as well as sees.
    engine::GameObject* camera = m.world.find("Main Camera");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->getComponent<engine::Camera>(), nullptr);
    EXPECT_NE(camera->getComponent<engine::AudioListener>(), nullptr);
    EXPECT_EQ(engine::Camera::main(m.world), camera->getComponent<engine::Camera>());

    const engine::render::Image image = engine::render::readScreen(size);
    const engine::RenderSystemStats& st = m.services.render->stats();
    EXPECT_EQ(st.cameras, 1);
    EXPECT_EQ(st.quality, 1);
    // A whole lake, not a test box: many colours; a dusky sky that brightens
    // to the setting sun low on the left; water darker than the sky.
    EXPECT_GE(engine::testing::distinctColours(image), 200u);
    auto brightness = [](glm::u8vec4 p) { return p.r + p.g + p.b; };
    const glm::u8vec4 top = image.pixel(size.x / 2, size.y / 20);
    const glm::u8vec4 belowTitle = image.pixel(size.x / 2, size.y * 3 / 10);
    int sun = 0; // the brightest spot of the low sky on the left
    for (int y = size.y / 4; y < size.y / 2; ++y)
        for (int x = 0; x < size.x * 2 / 5; ++x) sun = std::max(sun, brightness(image.pixel(x, y)));
    const glm::u8vec4 water = image.pixel(size.x * 3 / 4, size.y * 9 / 10);
    EXPECT_GT(belowTitle.r, belowTitle.b); // warm towards the horizon
    EXPECT_GT(brightness(belowTitle), brightness(top));
    EXPECT_GT(sun, 700);                    // the sun's disc
    EXPECT_LT(brightness(top), 400);        // leaves the light title readable
    EXPECT_LT(brightness(water), brightness(top));
    // Modest for the software rasteriser: the whole frame, shadows included.
    EXPECT_LT(st.renderer.triangles, 40000u);
    EXPECT_GT(st.renderer.triangles, 5000u);

    // The flying ducks move (and keep their wings with them).
    auto* duck = m.world.find("Flying Duck 1");
    ASSERT_NE(duck, nullptr);
    const glm::vec3 before = duck->transform().position();
    for (int i = 0; i < 30; ++i) m.world.step(1.0f / 60.0f);
    EXPECT_GT(glm::distance(duck->transform().position(), before), 1.0f);
    EXPECT_NE(duck->getComponent<FlyByPath>(), nullptr);
    auto* wing = m.world.find("Flying Duck 1 Left Wing");
    ASSERT_NE(wing, nullptr);
    EXPECT_LT(glm::distance(wing->transform().position(), duck->transform().position()), 0.3f);
}

} // namespace
} // namespace game
