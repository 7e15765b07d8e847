#pragma once
// Layers and layer masks for physics. A scene object's layer (0..31) is
// GameObject::layer(); a mask has bit n set for layer n. Casts take a mask of
// the layers they may hit; the collision matrix says which layer pairs touch.
#include <cstdint>

namespace engine {

using LayerMask = std::uint32_t;

constexpr int kLayerCount = 32;
constexpr LayerMask kAllLayers = 0xffffffffu;

// The mask of one layer; a layer outside 0..31 gives an empty mask.
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (LayerMask{1} << layer) : LayerMask{0};
}

// Which pairs of layers collide (and meet in triggers): all of them until told
// otherwise. Symmetric by construction.
class CollisionMatrix {
public:
    CollisionMatrix();
    void setCollides(int a, int b, bool collide);
    bool collides(int a, int b) const;
    // Every layer that layer a collides with.
    LayerMask maskOf(int a) const;

private:
    LayerMask rows_[kLayerCount];
};

} // namespace engine
