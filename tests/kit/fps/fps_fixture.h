#pragma once
// A world with physics and a player built the way the kit's scenes build it:
//   Player (FPSPlayer, FPSRigidBodyWalker, InputControl, Rigidbody, CapsuleCollider; layer 8)
//     Lean (the walker's lean object)
//       Look (SmoothMouseLook)
//         Camera (Camera, Ironsights)
//           Weapons (PlayerWeapons)
//             Gun 0, Gun 1, ... (WeaponBehavior)
// standing on a wide floor. Input comes from a scripted reader the test
// writes into, so every name is set exactly.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/fps_rigidbody_walker.h"
#include "kit/fps/input_control.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/fps/weapon_behavior.h"

namespace fpstest {

struct ScriptedInput final : kit::fps::NamedInputReader {
    std::set<std::string, std::less<>> heldNames, pressedNames, releasedNames;
    std::map<std::string, float, std::less<>> axes;
    bool held(std::string_view n) const override { return heldNames.count(n) > 0; }
    bool pressed(std::string_view n) const override { return pressedNames.count(n) > 0; }
    bool released(std::string_view n) const override { return releasedNames.count(n) > 0; }
    float axis(std::string_view n) const override {
        auto it = axes.find(n);
        return it == axes.end() ? 0.0f : it->second;
    }
    float axisRaw(std::string_view n) const override { return axis(n); }
    // A press lasts one frame, as the input kit reports it.
    void press(const std::string& name) {
        pressedNames.insert(name);
        heldNames.insert(name);
    }
    void endFrame() { pressedNames.clear(); releasedNames.clear(); }
};

class FpsTest : public testing::Test {
protected:
    FpsTest();
    ~FpsTest() override;

    // Adds weapons (before the first frame); returns them in order.
    kit::fps::WeaponBehavior& addWeapon(const std::string& name, bool owned = true);
    // A static box target; layer 0 unless given.
    engine::BoxCollider& target(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                                int layer = 0);
    // Frames of 1/50 s (one fixed step each); presses end after each frame.
    void frames(int n);

    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    ScriptedInput input;
    engine::GameObject* player = nullptr;
    engine::GameObject* lean = nullptr;
    engine::GameObject* cameraObject = nullptr;
    engine::GameObject* weaponsObject = nullptr;
    kit::fps::FPSPlayer* fpsPlayer = nullptr;
    kit::fps::FPSRigidBodyWalker* walker = nullptr;
    kit::fps::InputControl* control = nullptr;
    kit::fps::SmoothMouseLook* look = nullptr;
    kit::fps::PlayerWeapons* weapons = nullptr;
};

} // namespace fpstest
