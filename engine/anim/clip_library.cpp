/*
 * Keeps clips and controllers by name and fills itself from a folder on the first lookup. Both
 * lookups run loadOnce, search their map and report a miss through missing. A file that cannot be
 * read or parsed is logged and passed over. Callers share ownership of what they get, so an entry
 * replaced by add lives on for those who hold it.
 */
#include "engine/data/json_limits.h"
#include "engine/anim/clip_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::anim {

ClipLibrary& ClipLibrary::install(World& world, std::string animsDir) {
    return world.provide(std::make_shared<ClipLibrary>(std::move(animsDir)));
}

// Assignment replaces an entry of the same name, whereas the emplace in loadOnce keeps the one
// already there.
void ClipLibrary::add(const AnimFileData& data) {
    for (const auto& c : data.clips) clips_[c->name] = c;
    for (const auto& c : data.controllers) controllers_[c->name] = c;
}

void ClipLibrary::loadOnce() {
    if (loaded_) return;
    // Set before the work, so the folder is looked at once even if it is absent; files that appear
    // later are not seen.
    loaded_ = true;
    std::error_code ec;
    if (dir_.empty() || !std::filesystem::is_directory(dir_, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end()); // a stable order, so a duplicate name resolves the same way every run
    for (const auto& path : files) {
        std::string text, why; // the one size limit of data files, counted as it is read
        if (!readTextFile(path.string(), text, why)) {
            engine::logLine("animation: " + why);
            continue;
        }
        const AnimFileResult parsed = parseAnimFile(text, path.string());
        if (!parsed) {
            engine::logLine("animation: " + parsed.error);
            continue;
        }
        // Data added by hand before the first lookup (tests) wins over files.
        for (const auto& c : parsed.data.clips) clips_.emplace(c->name, c);
        // emplace ignores a name already present: if a.json and b.json both define "dog", the one
        // from a.json stays.
        for (const auto& c : parsed.data.controllers) controllers_.emplace(c->name, c);
    }
}

void ClipLibrary::missing(std::string_view kind, std::string_view name) {
    // The kind is part of the key, so a clip and a controller missing under the same name are both
    // reported.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (reported_.insert(key).second)
        engine::logLine("animation: no " + std::string(kind) + " named '" + std::string(name) + "' in " + dir_);
}

std::shared_ptr<const AnimClip> ClipLibrary::clip(std::string_view name) {
    loadOnce();
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    missing("clip", name);
    return nullptr;
}

std::shared_ptr<const AnimatorController> ClipLibrary::controller(std::string_view name) {
    loadOnce();
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    missing("controller", name);
    return nullptr;
}

} // namespace engine::anim
