#pragma once
// A scene: a named set of objects that is loaded and unloaded together.
// Scenes are owned by the World. A scene that is not loaded (one being built
// by an asynchronous load) is invisible: its objects get no callbacks and are
// not found by the find functions.
#include <string>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // The scene that holds objects marked to survive scene loads.
    bool isPersistent() const { return persistent_; }

private:
    friend class World;
    std::string name_;
    bool loaded_ = false;
    bool persistent_ = false;
    bool keep_ = false; // created and not yet activated or discarded
};

} // namespace engine
