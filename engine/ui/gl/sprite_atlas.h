#pragma once
// Where the interface's small pictures sit in one shared texture, so that
// consecutive images go out in one draw call. CPU side only: the placement
// and the pixels of each mip level; engine/ui/gl/ui_gl_renderer.cpp uploads
// them.
//
// The shared texture reads the texels each picture's own texture would (linear,
// mipmapped, repeating at the picture's edges; only the coordinates round a
// hair differently, a few pixels of a screen one level apart): a picture's cell
// holds it with a border that repeats its opposite edges, wide enough for a
// bilinear tap at every level kept (kLevels), and cells start on multiples of
// 2^(kLevels-1) so each level of the shared texture is each picture's own
// level, texel for texel. So only pictures whose sides divide by that step
// go in (and single-colour ones, which look the same at any size), only up to
// kMaxSide, and only when they are not drawn repeating (a tiled image's
// coordinates run past its edges). Beyond the last level kept (a picture shown
// at less than 1/16 of its size) the shared texture stays at that level where
// its own texture would go smaller.
//
// A picture replaced at run time (a new id under the same name) takes its old
// cell back when it has the same size; otherwise it gets a new cell and the old
// one stays unused. When the texture is full, further pictures get no cell
// (the renderer gives them a texture of their own).
//
// Owns: the placement of every picture it took, by sprite id. Callers must not
// change a sprite's pixels in place (the registry replaces sprites instead).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct Sprite;

class SpriteAtlas {
public:
    static constexpr int kSize = 1024;   // texels, square
    static constexpr int kLevels = 5;    // mip levels kept: 0..4
    static constexpr int kStep = 1 << (kLevels - 1); // cells start on multiples of this; also the border's width
    static constexpr int kMaxSide = 256;

    struct Cell {
        glm::ivec2 origin{0};  // the cell's top-left corner, level-0 texels (the border starts here)
        glm::ivec2 size{0};    // the picture's own size in the cell, level-0 texels (without the border)
        bool uniform = false;  // one colour throughout
    };

    // Whether the picture can go in at all (not whether there is room).
    static bool accepts(const Sprite& sprite, bool repeats);
    // The picture's cell, placing it on first sight; none when it is not
    // accepted or the texture is full. `placedNow` says the cell's pixels must
    // be uploaded (a new cell, or an old one given to a replacing picture).
    std::optional<Cell> place(const Sprite& sprite, bool& placedNow);
    // The cell's pixels at `level` (RGBA, top row first), its border included:
    // (size >> level) + 2 * (kStep >> level) texels a side.
    static std::vector<std::uint8_t> cellLevel(const Sprite& sprite, const Cell& cell, int level);
    // Texture coordinates of the picture's top-left corner and its extent, in
    // the shared texture (0..1).
    static glm::vec2 uvOrigin(const Cell& cell);
    static glm::vec2 uvSize(const Cell& cell);

private:
    std::optional<glm::ivec2> allocate(glm::ivec2 cellSize);
    std::map<int, Cell> byId_;
    std::map<std::string, std::pair<int, Cell>> byName_; // the last picture of each name and its cell
    glm::ivec2 cursor_{0};  // where the next cell goes on the current shelf
    int shelfHeight_ = 0;
};

} // namespace engine
