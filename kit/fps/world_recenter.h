#pragma once
// WorldRecenter: keeps the player near the world's origin. Far from it,
// positions lose the precision that smooth motion, physics contacts and a
// steady picture need; so once the player is more than `recenterDistance`
// metres from the origin across the ground (x, z), the whole world is shifted
// back by the player's offset (World::shiftOrigin): every root object of the
// loaded scenes, the physics bodies and the navigation meshes move together,
// so nothing changes place relative to anything else, and the player ends at
// the origin across the ground, at the height it was (heights mean something
// of their own here: water levels, fog under water).
//
//   {"type": "WorldRecenter", "fields": {"recenterDistance": 1000}}
//
// It sits on the player. `worldRecenterTime` is the scaled time of the last
// shift: whatever smooths a world position over time (the camera control's
// follow) reads it and jumps with the world instead of gliding across the
// shift. The check runs after every update of the frame (late update), while
// the game runs (time scale above 0).
//
// Owns: its fields. Callers must not load a scene beside the shifted ones
// (World::shiftOrigin says why).
#include <limits>

#include "engine/core/component_type.h"

namespace kit::fps {

class WorldRecenter : public engine::Component {
public:
    float recenterDistance = 1000.0f; // metres across the ground
    float worldRecenterTime = std::numeric_limits<float>::lowest(); // never yet

    // Shifts now if the player is out beyond recenterDistance; true if it did.
    bool recenterIfFar();

    static void describe(engine::TypeBuilder<WorldRecenter>& t);
    void lateUpdate() override;
};

} // namespace kit::fps
