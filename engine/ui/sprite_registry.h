#pragma once
// Pictures for the user interface, by name. A name is looked up, in order,
// among pictures added in code, the built-in procedural ones (rounded panels
// and buttons, icons: see builtInSpriteNames()), and PNG files
// <contentDir>/ui/<name>.png. A name found nowhere is logged once and then
// answered with null (the image draws its colour).
//
// Owns: the pixels (RGBA, top row first). Sprites never move once made, so a
// pointer stays valid as long as the registry; the renderer uploads each one
// to the GPU on first use and keys it by `id`. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/image_geometry.h"

namespace engine {

struct Sprite {
    std::string name;
    int id = 0; // unique within its registry, from 1
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    glm::vec4 border{0.0f}; // nine-slice border, pixels: left, top, right, bottom
    bool clear = false;     // every pixel fully transparent (there are pixels): drawing it shows nothing
    SpriteShape shape() const { return SpriteShape{{float(width), float(height)}, border}; }
};

class SpriteRegistry {
public:
    explicit SpriteRegistry(std::string contentDir = {});

    const Sprite* find(const std::string& name);
    // Adds or replaces a picture made in code. Replacing gives it a new id.
    const Sprite& add(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba,
                      glm::vec4 border = glm::vec4(0.0f));
    size_t loadedCount() const { return sprites_.size(); }

private:
    const Sprite& store(std::unique_ptr<Sprite> sprite);
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::vector<std::unique_ptr<Sprite>> replaced_; // kept so pointers handed out stay valid
    std::set<std::string> missing_;
    int nextId_ = 1;
};

} // namespace engine
