#pragma once
// DogController: the hunting dog on the dog's map. It keeps station one unit
// along world x and seven along world z from the player's camera (whatever way
// the camera faces), idle within a unit of it. When a duck is counted, the
// duck hands it `target` and sets `goingToTarget`: the dog runs there, picks
// the duck up (the dead duck hides, the one in its mouth shows), runs back
// and, within 3 units of the camera (full 3-D distance), lets the mouth duck
// go one second later and keeps station again. A newer duck replaces the one
// it was after.
//
// Needs a NavMeshAgent and an Animator (states "Idle" and "Run", each entered
// by the trigger of the same name) on its object, and a main camera; what is
// missing is skipped, never crashed on.
#include <glm/vec3.hpp>

#include "engine/core/component_type.h"
#include "engine/tasks/task.h"
#include "game/hunt/main_camera.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace game {

class DogController : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;      // the dead duck to fetch; none while free
    engine::Ref<engine::GameObject> playerPos;   // where the dog stands when the level starts
    engine::Ref<engine::GameObject> duckInMouth; // hidden when the level starts
    bool goingToTarget = false;

    engine::Task DuckOnOff(bool isOn, float delay);

    static void describe(engine::TypeBuilder<DogController>& t);
    void start() override;
    void update() override;

private:
    void runAnimation();
    void idleAnimation();
    void goTo(glm::vec3 point);
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;
    MainCameraLookup camera_;
};

} // namespace game
