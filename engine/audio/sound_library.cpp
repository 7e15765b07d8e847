#include "engine/audio/sound_library.h"

#include <algorithm>
#include <system_error>

#include "engine/audio/synth/recipe.h"
#include "engine/audio/synth/render.h"
#include "engine/log/log.h"

namespace engine::audio {

namespace {
bool validName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
} // namespace

SoundLibrary::SoundLibrary(AudioSystem& system, std::filesystem::path directory)
    : system_(system), dir_(std::move(directory)) {}

const Clip* SoundLibrary::clip(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    const Clip* made = nullptr;
    if (!validName(name)) {
        engine::logLine("sound \"" + std::string(name) + "\": not a sound name (letters, digits, _ and - only)");
    } else {
        const synth::RecipeResult r = synth::loadRecipe(dir_ / (std::string(name) + ".json"));
        if (!r.ok()) {
            engine::logLine("sound recipe " + r.error);
        } else {
            made = system_.createClip(std::string(name), synth::renderRecipe(*r.recipe), r.recipe->format);
        }
    }
    cache_.emplace(std::string(name), made);
    return made;
}

std::vector<std::string> SoundLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir_, ec);
    if (ec) {
        engine::logLine("sound library: cannot list " + dir_.string() + ": " + ec.message());
        return out;
    }
    for (const auto& entry : it) {
        if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

size_t SoundLibrary::loadAll() {
    size_t failed = 0;
    for (const std::string& n : names()) {
        if (!clip(n)) ++failed;
    }
    return failed;
}

} // namespace engine::audio
