#pragma once
// HeightfieldCollider: a grid of heights, the cheap shape for ground.
//
//   {"type": "HeightfieldCollider", "fields": {"cells": 64}}                  (on a Terrain)
//   {"type": "HeightfieldCollider", "fields": {"size": [10, 10], "cells": 2,
//                                              "heights": [0,0,0, 0,1,0, 0,0,0]}}
//
// The grid spans `size` metres on local X and Z, centred on the object, with
// `cells` quads per side and (cells + 1)^2 heights, row by row from -Z, each
// row from -X. With no `heights`, the object's Terrain component is sampled at
// the grid points (so the ground drawn and the ground walked on agree at the
// grid's points), and the Terrain's size is used. Neither: one log line, no shape.
// `cells` is clamped to 1..1024. Sampling a Terrain is done in prepare(),
// behind a loading bar: the body is made in the scene's first physics step,
// and ninety-seven rows of noise there held that frame back by a millisecond.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/physics/collider.h"
#include "engine/render/scene/terrain_shape.h"

namespace engine {

constexpr int kMaxHeightfieldCells = 1024;

class HeightfieldCollider : public Collider {
public:
    glm::vec2 size{10.0f, 10.0f};
    int cells = 64;
    std::vector<float> heights;

    ColliderShape shape() const override { return ColliderShape::Heightfield; }
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    static void describe(TypeBuilder<HeightfieldCollider>& t);

    // The grid in use: (cells + 1)^2 heights and its extent, from `heights` or
    // the object's Terrain. False (with a message) when there is neither or the
    // count is wrong.
    struct Grid {
        int cells = 0;
        glm::vec2 size{0.0f};
        std::vector<float> heights;
        float minHeight = 0, maxHeight = 0;
    };
    bool grid(Grid& out, std::string& error) const;

    // Samples the object's Terrain now, for grid() to reuse while the cells
    // and the Terrain's shape stay what they were.
    void prepare() override;

private:
    struct Sampled {
        bool valid = false;
        int cells = 0;
        TerrainShape shape;
        std::vector<float> heights;
    };
    Sampled sampled_;
};

} // namespace engine
