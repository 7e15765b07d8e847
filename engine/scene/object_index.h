#pragma once
// Looks up the object a reference string names within one SceneDesc: its "id"
// first, else a name that only one object has.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/scene_desc.h"

namespace engine {

class ObjectIndex {
public:
    ObjectIndex() = default;
    explicit ObjectIndex(const SceneDesc& desc) { rebuild(desc); }
    void rebuild(const SceneDesc& desc);
    void add(const ObjectDesc& object, int index);
    // The object's index, or -1 with `error` set.
    int resolve(std::string_view ref, std::string& error) const;

private:
    std::unordered_map<std::string, int> ids_;
    std::unordered_map<std::string, std::vector<int>> names_;
};

} // namespace engine
