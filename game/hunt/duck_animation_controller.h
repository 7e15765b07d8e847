#pragma once
// DuckAnimationController: the component on every duck (and protected bird)
// of a level. The path follower on the same object moves it; this component
// animates it, runs its death when the weapon's hit starts it, and counts it
// into the level's tally (GUIManager::ducksKilled) the moment it is down.
//
//   alive    the animation loop cycles: play the current clip, pick the next
//            one at random, cross-fade to it and wait its length; a new cycle
//            starts while no shot duck is falling (WeaponBehavior::isDead)
//   shot     PlayDeathAnim (a frame task the weapon owns, so hiding the duck
//            does not end it): the marker faces the player's camera, the path
//            follower stops for good, the death clip plays; a swimming duck is
//            counted when its clip ends (on the dog's map it stays for the
//            dog), a flying one falls with gravity
//   landing  a flying duck that meets ground tagged "Terrain" is counted and
//            hidden (a "DontShoot" bird lies there uncounted); one that falls
//            into a "Water" trigger is counted only when it has a splash,
//            which is made at the water's own position
//
// Scene errors are not tested for (empty clip lists, no follower, no body),
// but none of them crashes: what is missing is skipped, and an empty clip
// list ends the loop with one log line.
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/tasks/task.h"

namespace engine {
class Animation;
}

namespace game {

class DuckAnimationController : public engine::Component {
public:
    engine::Ref<engine::GameObject> hudObject; // marker over a shot duck; optional
    engine::Prefab waterSplashTemplate;        // optional
    bool isSwim = false;
    std::vector<std::string> swimAnims;
    bool isFly = false;
    std::vector<std::string> flyAnims;
    std::string swimDeathAnim;
    std::string flyDeathAnim;

    static constexpr const char* kLoopTask = "PlayAnim";

    engine::Task PlayAnim();
    engine::Task PlayDeathAnim();
    // Ends the running animation loop (the weapon does it before the death).
    void stopAnimationLoop() { stopTask(kLoopTask); }

    static void describe(engine::TypeBuilder<DuckAnimationController>& t);
    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    int randomAnimForTests() const { return randomAnim; }

private:
    void sendDog();

    engine::Animation* anim = nullptr;
    int randomAnim = 0;
};

} // namespace game
