#pragma once
// A world set up as the program's (physics, the clip library, an in-memory
// preference store; no window, sound or ads) with a level built in code: a
// player with the kit's components and HuntKitHooks, a weapon list holding
// gun 0 (spare) and guns 1 and 2, a flat "Terrain" floor, and the level
// HUD's panels and texts. Tests add ducks, water and the dog as they need.
// Navigation meshes baked here are cached in the test's own folder, never
// beside the game's content.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/field_codec.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs_store.h"
#include "game/hunt/dog_controller.h"
#include "game/hunt/duck_animation_controller.h"
#include "game/hunt/gui_manager.h"
#include "game/shell/sound_manager.h"
#include "game/world_setup.h"
#include "kit/fps/input_control.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"

namespace hunttest {

// Names pressed by the test, one frame at a time.
struct TestInput final : kit::fps::NamedInputReader {
    bool fire = false;
    bool held(std::string_view n) const override { return fire && n == "Fire"; }
    bool pressed(std::string_view n) const override { return fire && n == "Fire"; }
    bool released(std::string_view) const override { return false; }
    float axis(std::string_view) const override { return 0; }
    float axisRaw(std::string_view) const override { return 0; }
};

class HuntTest : public testing::Test {
protected:
    HuntTest() : HuntTest(std::nullopt) {}
    // On the given store (a file the test can make fail) instead of one in memory.
    explicit HuntTest(std::optional<engine::PrefsStore> store);
    ~HuntTest() override;

    // Builds the player and the HUD; call after setting the class-wide choices.
    void buildLevel(int map = 1, int level = 1, int target = 3, int bullets = 5, float time = 60);
    // A duck in front of the player (at z = -distance), with a "BodyShot" body.
    game::DuckAnimationController& duck(const std::string& name, bool flying, float distance = 8,
                                        const std::string& tag = "BodyShot");
    // The dog as the dog's map places it, standing at `at`, on a navigation
    // mesh baked from the floor (ready when this returns).
    game::DogController& dog(glm::vec3 at);
    // The splash scene's sound manager with its four sources (no device: they
    // keep their play state and count their plays); call before buildLevel.
    void addSoundManager();
    void frames(int n, float dt = 0.02f);
    void shoot(); // one press of Fire in the next frame
    void aimAt(glm::vec3 point); // turns the look so the camera's centre is on `point`
    kit::fps::WeaponBehavior& gunInHand();
    bool shown(const engine::Ref<engine::GameObject>& panel) const { return panel && panel->activeInHierarchy(); }

    engine::World world;
    game::WorldServices services;
    engine::Prefab coinPop; // set before buildLevel: the player's hooks show a hit's coins with it
    TestInput input;
    engine::GameObject* player = nullptr;
    engine::GameObject* camera = nullptr;
    kit::fps::PlayerWeapons* weapons = nullptr;
    game::GUIManager* hud = nullptr;
    game::SoundManager* sound = nullptr;
    engine::AudioSource* menuMusic = nullptr;
    engine::AudioSource* gameMusic = nullptr;
    engine::AudioSource* duckCall = nullptr;
};

} // namespace hunttest
