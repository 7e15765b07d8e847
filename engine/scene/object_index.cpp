#include "engine/scene/object_index.h"

namespace engine {

void ObjectIndex::rebuild(const SceneDesc& desc) {
    ids_.clear();
    names_.clear();
    for (size_t i = 0; i < desc.objects.size(); ++i) add(desc.objects[i], static_cast<int>(i));
}

void ObjectIndex::add(const ObjectDesc& object, int index) {
    if (!object.id.empty() && object.id != object.name) ids_.emplace(object.id, index);
    names_[object.name].push_back(index);
}

int ObjectIndex::resolve(std::string_view ref, std::string& error) const {
    const std::string key(ref);
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    auto it = names_.find(key);
    if (it == names_.end()) {
        error = "no object \"" + key + "\" in this file";
        return -1;
    }
    if (it->second.size() > 1) {
        error = std::to_string(it->second.size()) + " objects are named \"" + key +
                "\": give the one meant an \"id\" and refer to that";
        return -1;
    }
    return it->second.front();
}

} // namespace engine
