#pragma once
// Object templates ("prefabs") read from content/templates/<name>.json, parsed
// once and shared. Thread-safe: scene loads look templates up off the main thread.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/data/json_limits.h" // readTextFile
#include "engine/scene/scene_parser.h"

namespace engine {

class TemplateCache {
public:
    TemplateCache(const ComponentRegistry& types, std::string directory);
    // The template, or null with `error` set (missing, invalid, or refers to itself).
    std::shared_ptr<const ObjectTemplate> get(const std::string& name, std::string& error);
    TemplateSource source() {
        return [this](const std::string& n, std::string& e) { return get(n, e); };
    }

private:
    const ComponentRegistry& types_;
    std::string directory_;
    std::recursive_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ObjectTemplate>> loaded_;
    std::set<std::string> inProgress_;
};

// Scene and template names become file names: only letters, digits, '_', '-', ' ' and '.' (not leading).
bool isSafeContentName(const std::string& name);

} // namespace engine
