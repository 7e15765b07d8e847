/*
 * Gives game objects an agent component that leaves the navigation work to the world's NavSystem.
 * Enabling enlists the agent there and disabling takes it out; commands and questions in between
 * are passed on with the agent as the key. The service is looked up on each call and may be
 * absent, in which case every method falls back to a harmless default.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/nav/nav_system.h"

namespace engine {

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("target", &NavMeshAgent::target)
        .method("Stop", &NavMeshAgent::Stop)
        .method("Resume", &NavMeshAgent::Resume);
}

void NavMeshAgent::onEnable() {
    if (auto* ns = world().service<NavSystem>()) ns->enlist(*this);
}

void NavMeshAgent::onDisable() {
    if (auto* ns = world().service<NavSystem>()) ns->delist(*this);
}

void NavMeshAgent::start() {
    // Reads the target's position once, at the start; this component does not follow a target that
    // moves afterwards.
    if (GameObject* goal = target.get()) setDestination(goal->transform().position());
}

// The parameter hides the `target` field, so a destination set here leaves that field as it was.
// False also when the world has no NavSystem.
bool NavMeshAgent::setDestination(glm::vec3 target) {
    auto* ns = world().service<NavSystem>();
    return ns && ns->setDestination(*this, target);
}

void NavMeshAgent::stop() {
    if (auto* ns = world().service<NavSystem>()) ns->stop(*this);
    else stopped_ = true;
}

void NavMeshAgent::resume() {
    if (auto* ns = world().service<NavSystem>()) ns->resume(*this);
    else stopped_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    auto* ns = world().service<NavSystem>();
    if (!ns) return false;
    // prepare() must come before the read, because `crowdIndex` is taken straight from the agent.
    // A negative index means it has no place on the mesh.
    ns->prepare();
    return crowdIndex >= 0;
}

bool NavMeshAgent::hasPath() const {
    auto* ns = world().service<NavSystem>();
    return ns && ns->hasPath(*this);
}

bool NavMeshAgent::pathPending() const {
    auto* ns = world().service<NavSystem>();
    return ns && ns->pathPending(*this);
}

float NavMeshAgent::remainingDistance() const {
    auto* ns = world().service<NavSystem>();
    // Zero also stands for a missing system, so 0 alone does not prove arrival; hasPath() and
    // pathPending() help tell the cases apart.
    return ns ? ns->remainingDistance(*this) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
    auto* ns = world().service<NavSystem>();
    return ns ? ns->velocity(*this) : glm::vec3(0.0f);
}

} // namespace engine
