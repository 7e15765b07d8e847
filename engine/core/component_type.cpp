#include "engine/core/component_type.h"

#include <algorithm>

#include "engine/log/check.h"

namespace engine {

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view n) const {
    for (const MethodInfo& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const ComponentType*> ComponentRegistry::types() const {
    std::vector<const ComponentType*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

const ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
    // Registering a type again (tests build several worlds) replaces nothing:
    // the first description stands, since methods may already point into it.
    for (const auto& t : types_)
        if (t->type == type->type) return *t;
    // The engine's types and the game's share one namespace of names in
    // scene files: a second type under a taken name would silently lose.
    ENGINE_CHECK(!find(type->name), "two component types are registered as \"" + type->name +
                                        "\": give the game's type a name of its own (scene files use the name)");
    types_.push_back(std::move(type));
    return *types_.back();
}

} // namespace engine
