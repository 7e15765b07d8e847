/*
 * Maps ids and names to object indexes, with separate tables for each scope. rebuild first files
 * the objects under their own scope, then lists each instance's root in the surrounding scope too.
 * resolve searches one scope and follows a slash through instanceScope_ into the next.
 */
#include "engine/scene/object_index.h"

namespace engine {

// Growing the list can move the tables, so a reference returned earlier must not be used after a
// call with a higher scope.
ObjectIndex::Names& ObjectIndex::scope(int s) {
    if (s >= static_cast<int>(scopes_.size())) scopes_.resize(static_cast<size_t>(s) + 1);
    return scopes_[static_cast<size_t>(s)];
}

void ObjectIndex::rebuild(const SceneDesc& desc) {
    scopes_.clear();
    instanceScope_.clear();
    for (size_t i = 0; i < desc.objects.size(); ++i) add(desc.objects[i], static_cast<int>(i));
    // An instance's root (its first object) is seen from the scope around it
    // under the instance's id and name.
    std::vector<bool> seen(desc.outerScope.size(), false);
    for (size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& o = desc.objects[i];
        const int s = o.scope;
        // Only the first object of each scope above 0 passes. If object 0 is in scope 0 and
        // objects 1 and 2 are in scope 1, object 1 becomes the root of instance 1.
        if (s <= 0 || s >= static_cast<int>(desc.outerScope.size()) || seen[static_cast<size_t>(s)]) continue;
        seen[static_cast<size_t>(s)] = true;
        instanceScope_[static_cast<int>(i)] = s;
        Names& outer = scope(desc.outerScope[static_cast<size_t>(s)]);
        if (!o.id.empty() && o.id != o.name) outer.ids.emplace(o.id, static_cast<int>(i));
        outer.names[o.name].push_back(static_cast<int>(i));
    }
}

void ObjectIndex::add(const ObjectDesc& object, int index) {
    Names& n = scope(object.scope);
    const std::string& id = object.localId.empty() ? object.id : object.localId;
    const std::string& name = object.localName.empty() ? object.name : object.localName;
    // emplace keeps the first holder of a repeated id. An id equal to the name is left out, so
    // that two objects sharing the name are still reported as ambiguous.
    if (!id.empty() && id != name) n.ids.emplace(id, index);
    n.names[name].push_back(index);
}

int ObjectIndex::resolveIn(const Names& n, std::string_view ref, std::string& error) const {
    const std::string key(ref);
    if (auto it = n.ids.find(key); it != n.ids.end()) return it->second;
    auto it = n.names.find(key);
    if (it == n.names.end()) {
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

int ObjectIndex::resolve(std::string_view ref, std::string& error, int s) const {
    static const Names empty;
    const Names& here = s < static_cast<int>(scopes_.size()) ? scopes_[static_cast<size_t>(s)] : empty;
    // The whole reference is tried first, so a name that itself contains a slash can be found.
    // This attempt may fill error even when the path below succeeds, so callers must judge by the
    // index.
    const int direct = resolveIn(here, ref, error);
    if (direct >= 0) return direct;
    // "Instance/Child": into a template instance of this file.
    const size_t slash = ref.find('/');
    if (slash == std::string_view::npos) return -1;
    std::string inner;
    const int root = resolveIn(here, ref.substr(0, slash), inner);
    const auto it = root >= 0 ? instanceScope_.find(root) : instanceScope_.end();
    if (it == instanceScope_.end()) return -1; // the first error, about the whole reference, stands
    std::string deeper;
    // "Duck/Wing/Tip" finds Duck here, then looks up "Wing/Tip" in Duck's scope. The text gets
    // shorter each time, which ends the recursion.
    const int found = resolve(ref.substr(slash + 1), deeper, it->second);
    if (found < 0) error = "in \"" + std::string(ref.substr(0, slash)) + "\": " + deeper;
    return found;
}

} // namespace engine
