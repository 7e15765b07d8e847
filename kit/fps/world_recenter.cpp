/*
 * Shifts the world back under this object once it strays too far across the ground.
 */
#include "kit/fps/world_recenter.h"

#include "engine/core/world.h"

namespace kit::fps {

void WorldRecenter::describe(engine::TypeBuilder<WorldRecenter>& t) {
    t.field("recenterDistance", &WorldRecenter::recenterDistance);
}

bool WorldRecenter::recenterIfFar() {
    const glm::vec3 at = transform().position();
    const float across = at.x * at.x + at.z * at.z;
    // Compares squares: at 1000, x 800 and z 700 give 1,130,000 against 1,000,000, so it shifts. A
    // zero, negative or NaN distance turns shifting off.
    if (!(recenterDistance > 0) || across <= recenterDistance * recenterDistance) return false;
    world().shiftOrigin(glm::vec3(-at.x, 0.0f, -at.z));
    worldRecenterTime = static_cast<float>(world().time().time);
    return true;
}

void WorldRecenter::lateUpdate() {
    if (world().time().timeScale <= 0) return;
    recenterIfFar();
}

} // namespace kit::fps
