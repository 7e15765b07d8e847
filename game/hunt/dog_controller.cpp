/*
 * Steers a dog through three states held in two fields: no target means keeping station by the
 * camera, a target with goingToTarget set means running out to it, and a target with the flag
 * cleared means coming back. update() decides afresh each frame, while goTo() filters path
 * requests and the animation helpers fire a trigger only when that state is not already playing.
 * The duck's controller starts a fetch by writing both fields.
 */
#include "game/hunt/dog_controller.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

void DogController::describe(engine::TypeBuilder<DogController>& t) {
    t.field("target", &DogController::target)
        .field("playerPos", &DogController::playerPos)
        .field("duckInMouth", &DogController::duckInMouth)
        .field("goingToTarget", &DogController::goingToTarget);
}

void DogController::start() {
    if (playerPos) transform().setPosition(playerPos->transform().position());
    agent = getComponent<engine::NavMeshAgent>();
    anim = getComponent<engine::Animator>();
}

void DogController::runAnimation() {
    if (anim && !anim->isInState("Run")) anim->setTrigger("Run");
}

void DogController::idleAnimation() {
    if (anim && !anim->isInState("Idle")) anim->setTrigger("Idle");
}

engine::Task DogController::DuckOnOff(bool isOn, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (duckInMouth) duckInMouth->setActive(isOn);
}

void DogController::goTo(glm::vec3 point) {
    // Asked again only when the point has moved or the agent has no way there
    // (arrived, or refused): each request is a search of the mesh.
    constexpr float kSamePoint = 0.05f;
    if (!agent) return;
    if (agent->hasPath() || agent->pathPending())
        if (glm::distance(agent->destination(), point) < kSamePoint) return;
    agent->setDestination(point);
}

void DogController::update() {
    engine::GameObject* camera = camera_.get(world());
    const glm::vec3 here = transform().position();
    if (!target) {
        if (!camera) return;
        const glm::vec3 c = camera->transform().position();
        // Takes the dog's own height, so the test below measures ground distance only: a camera at
        // (10, 2, 5) gives x 11 and z 12.
        const glm::vec3 station(c.x + 1.0f, here.y, c.z + 7.0f); // world axes, not the camera's
        if (glm::distance(here, station) < 1.0f) {
            if (agent) agent->stop();
            idleAnimation();
        } else {
            goTo(station);
            if (agent) agent->resume();
            runAnimation();
        }
        return;
    }
    if (agent) agent->resume();
    runAnimation();
    const glm::vec3 duck = target->transform().position();
    goTo(duck);
    const float toDuck = glm::distance(here, duck);
    if (toDuck < 1.0f && goingToTarget) {
        startTask(DuckOnOff(true, 0.0f));
        goingToTarget = false;
        // The reference stays set after the duck is hidden, since a target without goingToTarget
        // is what marks the way back.
        target->setActive(false);
        return;
    }
    if (goingToTarget) return;
    if (!camera) return;
    const glm::vec3 c = camera->transform().position();
    goTo(c);
    if (glm::distance(here, c) < 3.0f) {
        startTask(DuckOnOff(false, 1.0f));
        // Clearing the target ends the way back, so the delayed hide starts once per fetch.
        target = {};
    }
}

} // namespace game
