#pragma once
// Looks up the object a reference string names within one SceneDesc: its "id"
// first, else a name that only one object has.
//
// Names are scoped. The file's own objects (scope 0) see one another and the
// root of each template instance in the file (by the instance's id or name);
// "Instance/Child" reaches an object inside an instance. The objects of an
// instance (scope N) see only one another, as they did in their template, so
// two ducks made from one template never mix up their own parts.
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
    int resolve(std::string_view ref, std::string& error, int scope = 0) const;

private:
    struct Names {
        std::unordered_map<std::string, int> ids;
        std::unordered_map<std::string, std::vector<int>> names;
    };
    int resolveIn(const Names& names, std::string_view ref, std::string& error) const;
    Names& scope(int s);
    std::vector<Names> scopes_;
    std::unordered_map<int, int> instanceScope_; // instance root's index -> the scope inside it
};

} // namespace engine
