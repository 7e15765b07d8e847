// Where the small pictures go in the shared texture: which pictures can, that
// a cell's border repeats the picture's opposite edges at every level kept,
// and that cells never overlap, are taken back by a replacing picture of the
// same size and run out when the texture is full.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ui/gl/sprite_atlas.h"
#include "engine/ui/sprite_registry.h"

namespace engine {
namespace {

// A picture whose every texel is different (its position in its colour).
Sprite picture(const std::string& name, int id, int w, int h) {
    Sprite s;
    s.name = name;
    s.id = id;
    s.width = w;
    s.height = h;
    s.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &s.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 3);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = 255;
        }
    return s;
}

Sprite oneColour(const std::string& name, int id, int w, int h) {
    Sprite s = picture(name, id, w, h);
    for (size_t i = 0; i < s.rgba.size(); ++i) s.rgba[i] = 200;
    return s;
}

TEST(SpriteAtlas, TakesSmallPicturesWhoseLevelsLineUpAndNothingDrawnRepeating) {
    struct Case {
        Sprite sprite;
        bool repeats;
        bool accepted;
    };
    const Case cases[] = {
        {picture("icon", 1, 128, 128), false, true},
        {picture("button", 2, 96, 96), false, true},
        {picture("wide", 3, 256, 32), false, true},
        {picture("tiled", 4, 128, 128), true, false},
        {picture("odd", 5, 100, 100), false, false},  // its level 4 is not a whole number of texels
        {picture("dot", 6, 8, 8), false, false},
        {oneColour("white", 7, 8, 8), false, true},  // the same at any level
        {picture("big", 8, 512, 256), false, false},
        {Sprite{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite.name);
        EXPECT_EQ(SpriteAtlas::accepts(c.sprite, c.repeats), c.accepted);
    }
}

TEST(SpriteAtlas, ACellsBorderRepeatsTheOppositeEdgesAtEveryLevel) {
    SpriteAtlas atlas;
    const Sprite s = picture("icon", 1, 64, 32);
    bool placedNow = false;
    const auto cell = atlas.place(s, placedNow);
    ASSERT_TRUE(cell && placedNow);
    for (int level = 0; level < SpriteAtlas::kLevels; ++level) {
        SCOPED_TRACE(level);
        const std::vector<std::uint8_t> px = SpriteAtlas::cellLevel(s, *cell, level);
        const int b = SpriteAtlas::kStep >> level, w = 64 >> level, h = 32 >> level, cw = w + 2 * b;
        ASSERT_EQ(px.size(), static_cast<size_t>(cw) * (h + 2 * b) * 4);
        const auto at = [&](int x, int y) { // picture coordinates; the border lies outside 0..w-1, 0..h-1
            const std::uint8_t* p = &px[(static_cast<size_t>(y + b) * cw + (x + b)) * 4];
            return glm::ivec4(p[0], p[1], p[2], p[3]);
        };
        EXPECT_EQ(at(-1, -1), at(w - 1, h - 1)) << "the top-left corner of the border is the bottom-right texel";
        EXPECT_EQ(at(w, 0), at(0, 0));
        EXPECT_EQ(at(3 % w, h), at(3 % w, 0));
        EXPECT_EQ(at(-b, 1 % h), at(w - b, 1 % h)) << "the border's outer column";
        if (level == 0) {
            EXPECT_EQ(at(5, 7), glm::ivec4(15, 35, 5 ^ 7, 255)) << "the picture itself";
        }
    }
    // Level 1 is the picture's own halved (as its own texture's mips are made).
    const std::vector<std::uint8_t> one = SpriteAtlas::cellLevel(s, *cell, 1);
    const int b = SpriteAtlas::kStep / 2, cw = 32 + 2 * b;
    EXPECT_EQ(one[(static_cast<size_t>(b) * cw + b + 2) * 4], (12 + 15 + 12 + 15 + 2) / 4) << "texels 4 and 5, rows 0 and 1";
}

TEST(SpriteAtlas, CellsDoNotOverlapAReplacedPictureOfTheSameSizeTakesItsCellAndAFullTextureTakesNoMore) {
    SpriteAtlas atlas;
    bool placedNow = false;
    std::vector<SpriteAtlas::Cell> cells;
    int id = 1;
    for (;; ++id) {
        const auto cell = atlas.place(picture("p" + std::to_string(id), id, 128, 96), placedNow);
        if (!cell) break;
        cells.push_back(*cell);
        ASSERT_LT(id, 1000) << "the texture never fills";
    }
    const int side = SpriteAtlas::kSize;
    EXPECT_EQ(static_cast<int>(cells.size()), (side / (128 + 32)) * (side / (96 + 32)));
    for (size_t i = 0; i < cells.size(); ++i) {
        const SpriteAtlas::Cell& a = cells[i];
        EXPECT_EQ(a.origin.x % SpriteAtlas::kStep, 0);
        EXPECT_EQ(a.origin.y % SpriteAtlas::kStep, 0);
        EXPECT_LE(a.origin.x + a.size.x + 2 * SpriteAtlas::kStep, side);
        EXPECT_LE(a.origin.y + a.size.y + 2 * SpriteAtlas::kStep, side);
        for (size_t j = 0; j < i; ++j) {
            const SpriteAtlas::Cell& b = cells[j];
            const bool apart = a.origin.x >= b.origin.x + b.size.x + 32 || b.origin.x >= a.origin.x + a.size.x + 32 ||
                               a.origin.y >= b.origin.y + b.size.y + 32 || b.origin.y >= a.origin.y + a.size.y + 32;
            EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
        }
    }
    // Full: a new picture gets nothing, a replacing one of the same size its old cell, uploaded again.
    EXPECT_FALSE(atlas.place(picture("late", ++id, 32, 32), placedNow));
    const auto again = atlas.place(picture("p3", ++id, 128, 96), placedNow);
    ASSERT_TRUE(again);
    EXPECT_TRUE(placedNow);
    EXPECT_EQ(again->origin, cells[2].origin);
    EXPECT_TRUE(atlas.place(picture("p3", id, 128, 96), placedNow)) << "the same picture asked for again";
    EXPECT_FALSE(placedNow) << "is not uploaded again";
    EXPECT_FALSE(atlas.place(picture("p4", ++id, 64, 64), placedNow)) << "another size needs a new cell: none left";
}

} // namespace
} // namespace engine
