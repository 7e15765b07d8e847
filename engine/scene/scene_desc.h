#pragma once
// A scene file after parsing and checking: what to build, with every component
// type and field already looked up, and field values still as JSON (turned into
// typed values by the builder, which resolves references on the main thread).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/component_type.h"

namespace engine {

struct FieldDesc {
    const FieldInfo* field = nullptr;
    nlohmann::json value;
    int scope = -1; // whose names its references see; -1: its object's (an entry's override: the file's)
};

struct ComponentDesc {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldDesc> fields;
};

struct ObjectDesc {
    std::string id; // what references name: the "id" key, else the name
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    int parent = -1; // index into SceneDesc::objects; parents come before their children
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f}; // Euler degrees
    glm::vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    // Which names this object's references see: 0 for the file's own objects,
    // N for the objects spliced in from the file's N-th template instance
    // (they see only one another, as they did in their template).
    int scope = 0;
    // An instance's root keeps its template id and name inside its own scope
    // (the instance renames it for the file); empty: the same as id / name.
    std::string localId, localName;
};

struct SceneDesc {
    std::string source; // the file it came from, for messages
    std::vector<ObjectDesc> objects;
    // For each scope above 0, the scope whose objects see that instance's root
    // (templates may hold instances of other templates).
    std::vector<int> outerScope{-1};
};

// An object template ("prefab"): the same format as a scene, instantiated at run time.
struct ObjectTemplate {
    std::string name;
    SceneDesc desc;
};

} // namespace engine
