/*
 * Keeps one bit row per layer and writes each pair into both rows, so a lookup needs just one.
 */
#include "engine/physics/layer_mask.h"

namespace engine {

CollisionMatrix::CollisionMatrix() {
    for (LayerMask& r : rows_) r = kAllLayers;
}

void CollisionMatrix::setCollides(int a, int b, bool collide) {
    // layerBit() is zero outside 0..31, so this test also keeps rows_ from being indexed out of
    // range.
    if (!layerBit(a) || !layerBit(b)) return;
    if (collide) {
        rows_[a] |= layerBit(b);
        rows_[b] |= layerBit(a);
    } else {
        rows_[a] &= ~layerBit(b);
        rows_[b] &= ~layerBit(a);
    }
}

bool CollisionMatrix::collides(int a, int b) const {
    if (!layerBit(a) || !layerBit(b)) return false;
    return (rows_[a] & layerBit(b)) != 0;
}

LayerMask CollisionMatrix::maskOf(int a) const { return layerBit(a) ? rows_[a] : 0; }

} // namespace engine
