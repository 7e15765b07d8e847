/*
 * Ties each animation component type to the name string it is registered under.
 */
#include "engine/anim/register_anim.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace engine {

void registerAnimComponents(ComponentRegistry& registry) {
    registry.add<Animation>("Animation");
    registry.add<Animator>("Animator");
}

} // namespace engine
