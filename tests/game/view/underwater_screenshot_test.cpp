// The player's camera below the water of a real marsh: the hunt's "Gameplay"
// scene drawn offscreen, the player held in the lake with its eyes under the
// surface, then back above it. Under water the picture is the underwater fog
// (its colour, thickening with distance), the sky above the surface in it
// too; above, the marsh's own colours and the clear sky are back. Both pictures are written beside the test (underwater.png,
// above_water.png) for a person to look at.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/quality_settings.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/capture.h"
#include "engine/render/image.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/view/camera_control.h"
#include "game/world_setup.h"
#include "kit/fps/fps_rigidbody_walker.h"
#include "kit/visual/establishing_shot.h"
#include "kit/visual/underwater.h"
#include "tests/engine/render/scene/scene_gl.h"
#include "tests/game/shell/shell_fixture.h"

namespace game {
namespace {

struct HuntWorld {
    explicit HuntWorld(glm::ivec2 size)
        : window(engine::testing::sceneWindow(size)), w(REEDWATER_CONTENT_DIR, [this, size](WorldSetup& s) {
              s.engine.screenSize = size;
              s.engine.input = s.engine.ui = true;
              s.engine.drawUi = false;
              if (window) s.engine.drawableSize = [win = window] { return win->drawableSize(); };
          }) {
        w.prefs->setInt("FIRST_LAUNCH", 1);
        w.services.quality->setLevel(1);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) w.world.step(1.0f / 60.0f);
    }
    engine::Window* window = nullptr;
    game::testing::ShellWorld w;
};

glm::ivec3 rgb(glm::u8vec4 p) { return {p.r, p.g, p.b}; }

TEST(UnderwaterScreenshot, BelowTheSurfaceTheMarshIsSeenThroughTheUnderwaterFog) {
    const glm::ivec2 size(320, 180);
    HuntWorld h(size);
    ASSERT_NE(h.window, nullptr) << "no OpenGL 3.3 context could be made offscreen";
    ASSERT_TRUE(h.w.services.render->ready());
    game::state::LevelsManager::currentMap = 1;
    game::state::LevelsManager::currentLevel = 1;
    game::state::StoreManager::selectedGunNumber = 1;
    ASSERT_TRUE(h.w.scenes->loadScene("Gameplay"));
    h.step(2);
    for (kit::visual::EstablishingShot* s : h.w.world.findObjectsOfType<kit::visual::EstablishingShot>()) s->handOver();

    engine::GameObject* player = h.w.world.find("Player");
    ASSERT_NE(player, nullptr);
    engine::Camera* camera = engine::Camera::main(h.w.world);
    ASSERT_NE(camera, nullptr);
    auto* eye = camera->gameObject().getComponent<kit::visual::Underwater>();
    ASSERT_NE(eye, nullptr) << "the player's camera carries the underwater fog";
    const float eyeHeight = player->getComponent<kit::fps::FPSRigidBodyWalker>()->eyeHeight();
    player->getComponent<engine::Rigidbody>()->setUseGravity(false); // held where the test puts it

    auto holdEyesAt = [&](float y) {
        for (int i = 0; i < 20; ++i) {
            player->transform().setPosition({0.0f, y - eyeHeight, 14.0f});
            h.step(1);
        }
        return engine::render::readScreen(size);
    };
    const engine::render::Image under = holdEyesAt(-1.0f);
    EXPECT_LT(camera->transform().position().y, eye->UnderwaterLevel);
    auto* control = camera->gameObject().getComponent<CameraControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(eye->below());
    EXPECT_TRUE(control->viewUnderwater) << "the camera control is told by the water zone on it";
    const engine::render::Image above = holdEyesAt(1.6f);
    EXPECT_FALSE(eye->below());
    EXPECT_FALSE(control->viewUnderwater);
    EXPECT_TRUE(engine::render::writePng("underwater.png", under));
    EXPECT_TRUE(engine::render::writePng("above_water.png", above));

    const glm::ivec3 fog = glm::ivec3(glm::round(glm::vec3(eye->FogColor) * 255.0f));
    auto off = [](glm::ivec3 a, glm::ivec3 b) { return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)}); };
    // The middle of the picture is the far shore; its bottom edge the lake bed a metre or two away.
    const glm::ivec3 farUnder = rgb(under.pixel(size.x / 2, size.y / 2));
    const glm::ivec3 nearUnder = rgb(under.pixel(size.x / 2, size.y - 4));
    const glm::ivec3 farAbove = rgb(above.pixel(size.x / 2, size.y / 2));
    SCOPED_TRACE(::testing::Message() << "under water: far " << farUnder.x << "," << farUnder.y << "," << farUnder.z
                                      << " near " << nearUnder.x << "," << nearUnder.y << "," << nearUnder.z
                                      << "; above: " << farAbove.x << "," << farAbove.y << "," << farAbove.z);
    EXPECT_LT(off(farUnder, fog), 35) << "the far shore is lost in the underwater fog's colour";
    EXPECT_GT(off(nearUnder, fog), off(farUnder, fog) + 50) << "the fog thickens with distance";
    EXPECT_GT(off(farAbove, fog), 60) << "above the water the marsh has its own colours again";
    // The top edge is sky, beyond the trees.
    const glm::ivec3 skyUnder = rgb(under.pixel(size.x / 2, 3));
    const glm::ivec3 skyAbove = rgb(above.pixel(size.x / 2, 3));
    SCOPED_TRACE(::testing::Message() << "sky under water " << skyUnder.x << "," << skyUnder.y << "," << skyUnder.z
                                      << "; above " << skyAbove.x << "," << skyAbove.y << "," << skyAbove.z);
    EXPECT_LT(off(skyUnder, fog), 12) << "under water the sky is lost in the fog like the far shore";
    EXPECT_GT(off(skyAbove, fog), 60) << "above the water the sky is clear";
}

} // namespace
} // namespace game
