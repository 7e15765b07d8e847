#include "map_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/quality_settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"
#include "engine/render/screen_target.h"
#include "game/open_hunt.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "picture_frame.h"

namespace store_pictures {

namespace {

// The picture is taken once the player has come to rest on the shore (the
// viewpoint, like a level's start, is a little above the ground) and the
// level's opening has played out: its splashes out on the water (the last
// one starts 1.7 s in and lasts 2 s) are part of the hunt, not of the marsh.
constexpr int kSettleFrames = 5 * 60;

// The world's random numbers are fixed so the ducks' and the water's moment
// is the same at every run: the picture changes only when the map does.
constexpr unsigned kSeed = 1;

// Stands the player at the map's picture viewpoint, "Map N Picture" (placed by
// content/tools/make_gameplay.py), the way a level's start stands him: on its
// position, turned to its heading, the look raised or lowered to its pitch.
bool standAtViewpoint(engine::World& world, int map) {
    engine::GameObject* view = world.find("Map " + std::to_string(map) + " Picture");
    engine::GameObject* player = world.find("Player");
    auto* look = world.findObjectOfType<kit::fps::SmoothMouseLook>();
    if (!view || !player || !look) return false;
    const glm::vec3 ahead = view->transform().rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    const float yaw = std::atan2(-ahead.x, -ahead.z);
    player->transform().setPosition(view->transform().position());
    player->transform().setLocalRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    look->setAngles(0.0f, glm::degrees(std::asin(std::clamp(ahead.y, -1.0f, 1.0f))));
    return true;
}

engine::render::Image drawOpenedMap(const std::string& contentDir, int map, glm::ivec2 size) {
    game::state::resetAll(); // each map as a freshly started program finds the game's state
    engine::World world;
    game::WorldSetup setup;
    setup.engine.seed = kSeed;
    setup.engine.contentDir = contentDir;
    setup.engine.screenSize = size;
    setup.engine.audio = false;
    setup.engine.drawUi = false; // the HUD, the crosshair and the touch controls are laid out, never drawn
    setup.engine.drawableSize = [size] { return size; };
    game::WorldServices services = game::setUpWorld(world, std::move(setup));
    engine::render::Image picture;
    const std::string what = "map " + std::to_string(map);
    if (!services.ok || !services.render->ready()) {
        engine::logLine(what + ": the game's world could not be set up to draw");
    } else if (!services.prefs->setInt("FIRST_LAUNCH", 1) || !game::openHunt(world, services, map, 1)) {
        engine::logLine(what + ": its first level could not be opened");
    } else if (auto* weapons = world.findObjectOfType<kit::fps::PlayerWeapons>(); !weapons) {
        engine::logLine(what + ": the level has no player with a gun to put away");
    } else if (!standAtViewpoint(world, map)) {
        engine::logLine(what + ": no picture viewpoint \"Map " + std::to_string(map) +
                        " Picture\", or no player to stand there");
    } else {
        // What the level applied from the player's settings gives way to the best the game draws.
        services.quality->setLevel(engine::QualitySettings::kLevels - 1);
        weapons->gameObject().setActive(false);
        for (int i = 0; i < kSettleFrames; ++i) world.step(1.0f / 60.0f);
        picture = engine::render::readScreen(size);
    }
    game::shutDownWorld(services);
    return picture;
}

} // namespace

engine::render::Image renderMapPicture(const std::string& contentDir, int map, int width, int height) {
    const glm::ivec2 size(width * kSupersample, height * kSupersample);
    engine::render::ScreenTarget target;
    if (!target.ensure(size)) return {};
    const unsigned screen = engine::render::screenFramebuffer();
    engine::render::setScreenFramebuffer(target.framebuffer());
    engine::render::Image big = drawOpenedMap(contentDir, map, size);
    engine::render::setScreenFramebuffer(screen);
    target.release();
    if (big.empty()) return {};
    return shrink(big, kSupersample);
}

} // namespace store_pictures
