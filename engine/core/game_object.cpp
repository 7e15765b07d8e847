/*
 * Passes activation changes, hierarchy changes and newly attached components on to the World,
 * which acts on them.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(world), scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.refreshActivation(*this);
}

void GameObject::hierarchyChanged() { world_.refreshActivation(*this); }

Component& GameObject::attach(std::unique_ptr<Component> component, std::uint32_t hooks) {
    Component& c = *component;
    // Owner, hook mask and ownership are settled before the world is told, so componentAttached
    // receives a component that already belongs to this object.
    c.owner_ = this;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    world_.componentAttached(c);
    return c;
}

} // namespace engine
