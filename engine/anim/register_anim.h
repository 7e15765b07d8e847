#pragma once
// Registers the animation components (Animation, Animator) for scene files.
namespace engine {
class ComponentRegistry;
void registerAnimComponents(ComponentRegistry& registry);
} // namespace engine
