/*
 * Makes interface pictures on demand and remembers both outcomes, so repeated lookups of a name
 * neither draw nor read a file again. A picture from any source passes through add, which checks
 * its byte count and works out whether it is fully transparent, then store, which numbers it and
 * puts it in the map. Failed names go into missing_, which find consults after the map.
 */
#include "engine/ui/sprite_registry.h"

#include <cctype>

#include <stb_image.h>

#include "engine/log/log.h"
#include "engine/ui/procedural_sprites.h"

namespace engine {

namespace {
// Picture names become file names: letters, digits, '_', '-', '.', not leading '.'.
bool safeName(const std::string& n) {
    if (n.empty() || n.front() == '.' || n.size() > 128) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    // Dots are allowed singly, so "a.b" passes while "a..b" is refused; slashes already failed in
    // the loop.
    return n.find("..") == std::string::npos;
}
} // namespace

SpriteRegistry::SpriteRegistry(std::string contentDir) : contentDir_(std::move(contentDir)) {}

const Sprite& SpriteRegistry::store(std::unique_ptr<Sprite> sprite) {
    sprite->id = nextId_++;
    auto& slot = sprites_[sprite->name];
    // The map owns each sprite through a pointer, so later insertions don't move the one returned
    // here.
    if (slot) replaced_.push_back(std::move(slot));
    slot = std::move(sprite);
    return *slot;
}

const Sprite& SpriteRegistry::add(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba,
                                  glm::vec4 border) {
    auto s = std::make_unique<Sprite>();
    s->name = name;
    // The cast makes the product size_t rather than int; a 2x2 picture needs exactly 16 bytes.
    const bool fits = width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
    if (!fits) {
        logLine("ui: picture '" + name + "' was given " + std::to_string(rgba.size()) + " bytes for " +
                std::to_string(width) + "x" + std::to_string(height) + "; it is left empty");
        width = height = 0;
        rgba.clear();
    }
    s->width = width;
    s->height = height;
    s->rgba = std::move(rgba);
    s->border = border;
    s->clear = !s->rgba.empty();
    // Looks at alpha bytes only (3, 7, 11...) and stops at the first non-zero one; an empty
    // picture stays not clear.
    for (size_t i = 3; i < s->rgba.size() && s->clear; i += 4) s->clear = s->rgba[i] == 0;
    missing_.erase(name);
    return store(std::move(s));
}

const Sprite* SpriteRegistry::find(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    if (missing_.count(name)) return nullptr;

    SpritePixels made;
    if (makeBuiltInSprite(name, made)) return &add(name, made.width, made.height, std::move(made.rgba), made.border);

    std::string tried = "it is not a built-in picture";
    if (!contentDir_.empty() && safeName(name)) {
        const std::string path = contentDir_ + "/ui/" + name + ".png";
        int w = 0, h = 0, n = 0;
        // The final 4 forces RGBA output whatever channels the file has, which the size below
        // relies on.
        if (stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4)) {
            std::vector<std::uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
            stbi_image_free(data);
            return &add(name, w, h, std::move(rgba));
        }
        const char* why = stbi_failure_reason();
        tried += std::string(" and ") + path + " cannot be read (" + (why ? why : "unknown reason") + ")";
    } else if (!contentDir_.empty()) {
        tried += " and is not a usable file name";
    }
    // From here only add under this name makes it findable; a PNG that appears later is not
    // noticed.
    missing_.insert(name);
    logLine("ui: no picture named '" + name + "': " + tried + "; its colour is drawn instead");
    return nullptr;
}

} // namespace engine
