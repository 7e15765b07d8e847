/*
 * Ties the kit's component types to the type names scene files use, in one call on the registry
 * the caller passes in.
 */
#include "kit/fps/register_fps.h"

#include "kit/fps/fps_player.h"
#include "kit/fps/fps_rigidbody_walker.h"
#include "kit/fps/gun_sway.h"
#include "kit/fps/impact_mark.h"
#include "kit/fps/input_control.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/fps/visible_body.h"
#include "kit/fps/weapon_behavior.h"
#include "kit/fps/world_recenter.h"

namespace kit::fps {

void registerFpsComponents(engine::ComponentRegistry& registry) {
    // Each string is what a scene writes as "type", so changing one breaks scenes that use it,
    // even when the C++ class keeps its name.
    registry.add<FPSPlayer>("FPSPlayer");
    registry.add<FPSRigidBodyWalker>("FPSRigidBodyWalker");
    registry.add<SmoothMouseLook>("SmoothMouseLook");
    registry.add<InputControl>("InputControl");
    registry.add<PlayerWeapons>("PlayerWeapons");
    registry.add<WeaponBehavior>("WeaponBehavior");
    registry.add<Ironsights>("Ironsights");
    registry.add<GunSway>("GunSway");
    registry.add<VisibleBody>("VisibleBody");
    registry.add<ImpactMark>("ImpactMark");
    registry.add<WorldRecenter>("WorldRecenter");
}

} // namespace kit::fps
