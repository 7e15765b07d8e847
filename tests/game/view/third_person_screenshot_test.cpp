// Third person in the real test range, drawn offscreen: after a tap of the
// camera key the hunter's own body stands in the view below the crosshair,
// a little left of the middle (the camera is over its right shoulder), and
// no first-person gun hangs in the picture. The body's pixels are found by
// drawing the same view with and without the body (its shadow left out of
// both). The picture, shadow and all, is written
// to third_person.png in the test's build folder to be looked at.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/capture.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/view/camera_control.h"
#include "game/world_setup.h"
#include "kit/fps/fps_state.h"
#include "kit/fps/input_control.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"
#include "tests/engine/render/scene/scene_gl.h"
#include "tests/game/shell/shell_fixture.h"

namespace game {
namespace {

// The camera key, pressed by the test.
struct Keys final : kit::fps::NamedInputReader {
    std::set<std::string, std::less<>> held_, pressed_;
    bool held(std::string_view n) const override { return held_.count(n) > 0; }
    bool pressed(std::string_view n) const override { return pressed_.count(n) > 0; }
    bool released(std::string_view) const override { return false; }
    float axis(std::string_view) const override { return 0; }
    float axisRaw(std::string_view) const override { return 0; }
};

struct RangeWorld {
    explicit RangeWorld(glm::ivec2 size)
        : window(engine::testing::sceneWindow(size)), w(REEDWATER_CONTENT_DIR, [this, size](WorldSetup& s) {
              s.engine.screenSize = size;
              s.engine.drawUi = false;
              if (window) s.engine.drawableSize = [win = window] { return win->drawableSize(); };
          }) {
        kit::fps::state::resetFpsState();
    }
    ~RangeWorld() { kit::fps::state::resetFpsState(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            w.world.step(1.0f / 60.0f);
            keys.pressed_.clear();
        }
    }

    engine::Window* window = nullptr;
    game::testing::ShellWorld w;
    Keys keys;
};

// Pixels that differ between two pictures of the same view, and where they lie.
struct Difference {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int warm = 0; // of them, the vest's and cap's orange (red well above blue)
};

Difference compare(const engine::render::Image& with, const engine::render::Image& without) {
    Difference d;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const glm::ivec4 a(with.pixel(x, y)), b(without.pixel(x, y));
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
            ++d.count;
            d.minX = std::min(d.minX, x), d.maxX = std::max(d.maxX, x);
            d.minY = std::min(d.minY, y), d.maxY = std::max(d.maxY, y);
            if (a.r > a.g + 20 && a.r > a.b + 30) ++d.warm;
        }
    return d;
}

TEST(ThirdPerson, TheHuntersBodyStandsInTheViewBehindTheShoulder) {
    const glm::ivec2 size(320, 180); // the size the other pictures of this program use: the window is shared
    RangeWorld r(size);
    ASSERT_NE(r.window, nullptr) << "no OpenGL 3.3 context could be made offscreen";
    ASSERT_TRUE(r.w.services.scenes->loadScene("KitRange"));
    engine::World& world = r.w.world;
    for (int i = 0; i < 600 && (r.w.services.scenes->loading() || !world.find("Player")); ++i) r.frames(1);
    engine::GameObject* player = world.find("Player");
    ASSERT_NE(player, nullptr);
    auto* control = player->getComponent<kit::fps::InputControl>();
    auto* cam = world.find("FPS Camera")->getComponent<CameraControl>();
    engine::GameObject* bodyObject = world.find("Visible Body");
    ASSERT_TRUE(control && cam && bodyObject);
    auto* body = bodyObject->getComponent<engine::MeshRenderer>();
    auto* bodyGun = world.find("Visible Body Gun")->getComponent<engine::MeshRenderer>();
    control->setReader(&r.keys);
    r.frames(60);
    ASSERT_TRUE(body->shadowsOnly) << "first person: the camera is inside the head, only the shadow falls";

    r.keys.pressed_.insert("Toggle Camera");
    r.keys.held_.insert("Toggle Camera");
    r.frames(1);
    r.keys.held_.clear();
    r.frames(90);
    ASSERT_TRUE(cam->thirdPersonActive);
    EXPECT_TRUE(body->enabled() && !body->shadowsOnly);
    EXPECT_TRUE(bodyGun->enabled() && !bodyGun->shadowsOnly);
    const auto* weapons = player->getComponentInChildren<kit::fps::PlayerWeapons>();
    ASSERT_NE(weapons->current(), nullptr);
    const auto* heldGun = weapons->current()->getComponent<engine::MeshRenderer>();
    EXPECT_FALSE(heldGun->enabled()) << "the first-person gun is not drawn behind the body";
    EXPECT_EQ(bodyGun->model, heldGun->model) << "the body carries the gun in hand";

    engine::render::writePng(REEDWATER_TEST_BIN_DIR "/third_person.png", engine::render::readScreen(size));
    // The body alone, without its shadow on the grass: the same view with and without it.
    body->castShadows = bodyGun->castShadows = false;
    r.w.world.step(0);
    const engine::render::Image with = engine::render::readScreen(size);
    body->setEnabled(false);
    bodyGun->setEnabled(false);
    r.w.world.step(0); // the same view again, without the body
    const engine::render::Image without = engine::render::readScreen(size);
    body->setEnabled(true);
    bodyGun->setEnabled(true);

    const Difference d = compare(with, without);
    // A figure about a sixth of the picture tall, not a speck and not the whole view.
    EXPECT_GT(d.count, size.x * size.y / 200) << "the body is drawn";
    EXPECT_LT(d.count, size.x * size.y / 8);
    EXPECT_GT(d.maxY - d.minY, size.y / 6);
    EXPECT_GT(d.warm, d.count / 20) << "its orange vest and cap show";
    // Below the middle of the view, the head just under the crosshair; left of the middle.
    EXPECT_GT(d.minY, size.y / 2 - size.y / 10);
    EXPECT_GT(d.maxY, size.y * 3 / 4);
    EXPECT_LT((d.minX + d.maxX) / 2, size.x / 2);
    EXPECT_GT(d.maxX, size.x * 2 / 5) << "close to the middle, not off at the edge";

    // The body is where the camera says the player stands.
    const engine::Camera* camera = engine::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 feet = camera->worldToViewportPoint(player->transform().position());
    EXPECT_GT(feet.z, 3.0f) << "the camera stands back from the player";
    const int feetX = static_cast<int>(feet.x * size.x), feetY = static_cast<int>(feet.y * size.y);
    EXPECT_GE(feetX, d.minX - 4);
    EXPECT_LE(feetX, d.maxX + 4);
    EXPECT_NEAR(feetY, d.maxY, size.y / 15);
}

} // namespace
} // namespace game
