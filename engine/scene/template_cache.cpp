/*
 * Reads a template file the first time it is asked for, parses it and from then on hands out one
 * shared copy. Parsing gets source() to fetch the templates a file names, so get() can be entered
 * again on the same thread, which is why the mutex is recursive. Failures are not stored: the next
 * request tries the file again.
 */
#include "engine/scene/template_cache.h"

#include <cctype>

namespace engine {

bool isSafeContentName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.' || name[0] == ' ') return false;
    // Unsigned, because std::isalnum is undefined for the negative values a plain char may hold.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

TemplateCache::TemplateCache(const ComponentRegistry& types, std::string directory)
    : types_(types), directory_(std::move(directory)) {}

std::shared_ptr<const ObjectTemplate> TemplateCache::get(const std::string& name, std::string& error) {
    std::lock_guard lock(mutex_);
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    if (!isSafeContentName(name)) {
        error = "no template named \"" + name + "\"";
        return nullptr;
    }
    // If A names B and B names A, the third get() finds A in this set and fails instead of
    // recursing without end.
    if (inProgress_.count(name)) {
        error = "template \"" + name + "\" refers to itself";
        return nullptr;
    }
    const std::string path = directory_ + "/" + name + ".json";
    std::string text;
    if (!readTextFile(path, text, error)) {
        error = "no template named \"" + name + "\" (" + error + ")";
        return nullptr;
    }
    inProgress_.insert(name);
    SceneParseResult parsed = parseScene(text, path, types_, source());
    inProgress_.erase(name);
    if (!parsed.scene) {
        error = "template \"" + name + "\": " + parsed.error;
        return nullptr;
    }
    auto t = std::make_shared<ObjectTemplate>();
    t->name = name;
    t->desc = std::move(*parsed.scene);
    loaded_[name] = t;
    return t;
}

} // namespace engine
