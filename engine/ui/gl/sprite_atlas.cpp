/*
 * Packs small pictures into a square texture in shelves, left to right and then down, and builds
 * the pixels to upload for them. A picture is looked up by id, then by name to reuse a replaced
 * picture's cell, and only then given new space. The placement is kept between calls, while the
 * pixels are made afresh from the sprite for each level asked for.
 */
#include "engine/ui/gl/sprite_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/render/mip_chain.h"
#include "engine/ui/sprite_registry.h"

namespace engine {

namespace {

bool oneColour(const Sprite& s) {
    if (s.rgba.size() < 4) return false;
    for (size_t i = 4; i < s.rgba.size(); i += 4)
        if (std::memcmp(&s.rgba[i], s.rgba.data(), 4) != 0) return false;
    return true;
}

// C++'s % keeps the sign of a negative left operand; this wraps it into 0..n-1, so mod(-1, 16) is
// 15.
int mod(int a, int n) { return ((a % n) + n) % n; }

} // namespace

bool SpriteAtlas::accepts(const Sprite& s, bool repeats) {
    if (repeats || s.width <= 0 || s.height <= 0) return false;
    if (s.width > kMaxSide || s.height > kMaxSide) return false;
    return (s.width % kStep == 0 && s.height % kStep == 0) || oneColour(s);
}

std::optional<glm::ivec2> SpriteAtlas::allocate(glm::ivec2 cellSize) {
    // A 256-texel picture needs 288 with its borders, so three fit on a shelf and a fourth, which
    // would end at 1152, starts the next. Cell sizes are multiples of kStep, which keeps the
    // cursor on one too.
    if (cursor_.x + cellSize.x > kSize) { // the next shelf
        cursor_ = glm::ivec2(0, cursor_.y + shelfHeight_);
        shelfHeight_ = 0;
    }
    if (cursor_.y + cellSize.y > kSize || cellSize.x > kSize) return std::nullopt;
    const glm::ivec2 at = cursor_;
    cursor_.x += cellSize.x;
    shelfHeight_ = std::max(shelfHeight_, cellSize.y);
    return at;
}

std::optional<SpriteAtlas::Cell> SpriteAtlas::place(const Sprite& s, bool& placedNow) {
    placedNow = false;
    if (auto it = byId_.find(s.id); it != byId_.end()) return it->second;
    if (!accepts(s, false)) return std::nullopt;
    Cell cell;
    cell.uniform = !(s.width % kStep == 0 && s.height % kStep == 0) || oneColour(s);
    // A single colour takes the smallest cell whatever its size: every texel of it is that colour.
    cell.size = cell.uniform ? glm::ivec2(kStep) : glm::ivec2(s.width, s.height);
    const glm::ivec2 cellSize = cell.size + 2 * kStep;
    auto named = byName_.find(s.name);
    // Compares cell sizes, so single-colour pictures of different sizes can follow each other in
    // one cell. The old id is dropped because its pixels are about to be overwritten.
    if (named != byName_.end() && named->second.second.size == cell.size) {
        cell.origin = named->second.second.origin; // a replaced picture of the same size takes its cell back
        byId_.erase(named->second.first);
    } else {
        const std::optional<glm::ivec2> at = allocate(cellSize);
        if (!at) return std::nullopt;
        cell.origin = *at;
    }
    byId_[s.id] = cell;
    byName_[s.name] = {s.id, cell};
    placedNow = true;
    return cell;
}

std::vector<std::uint8_t> SpriteAtlas::cellLevel(const Sprite& s, const Cell& cell, int level) {
    // The picture's own level, made as its own texture makes it (render::uploadMipChain).
    std::vector<std::uint8_t> own;
    int w = cell.size.x, h = cell.size.y;
    if (cell.uniform) {
        w >>= level;
        h >>= level;
        own.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < own.size(); i += 4) std::memcpy(&own[i], s.rgba.data(), 4);
    } else {
        own = s.rgba;
        // Sides are multiples of 16 here, so each halving is exact down to level 4: 48, 24, 12, 6,
        // 3.
        for (int l = 0; l < level; ++l) {
            int nw = 0, nh = 0;
            own = render::halveRgba(own.data(), w, h, nw, nh);
            w = nw;
            h = nh;
        }
    }
    // Around it, its opposite edges, as a repeating texture samples past an edge.
    const int border = kStep >> level;
    const int cw = w + 2 * border, ch = h + 2 * border;
    std::vector<std::uint8_t> out(static_cast<size_t>(cw) * ch * 4);
    for (int y = 0; y < ch; ++y) {
        const int sy = mod(y - border, h);
        for (int x = 0; x < cw; ++x) {
            const int sx = mod(x - border, w);
            std::memcpy(&out[(static_cast<size_t>(y) * cw + x) * 4], &own[(static_cast<size_t>(sy) * w + sx) * 4], 4);
        }
    }
    return out;
}

// Skips the border: a cell at 0 starts its picture at 16/1024.
glm::vec2 SpriteAtlas::uvOrigin(const Cell& cell) { return glm::vec2(cell.origin + kStep) / float(kSize); }
glm::vec2 SpriteAtlas::uvSize(const Cell& cell) { return glm::vec2(cell.size) / float(kSize); }

} // namespace engine
