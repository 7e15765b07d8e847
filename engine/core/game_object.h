#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
//
// Objects are created and destroyed only through the World (World::createObject,
// World::destroy, World::instantiate in engine/scene). Components are added with
// addComponent<T>(); the object owns them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;

class GameObject : public Object {
public:
    GameObject(World& world, Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs onEnable / onDisable (and first-time awake) on the affected components at once.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }
    Scene& scene() const { return *scene_; }
    bool destroying() const { return destroying_; }

    template <class T> T* addComponent();
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Adds a component made elsewhere (the scene builder, from a type name).
    Component& attach(std::unique_ptr<Component> component, std::uint32_t hooks);

private:
    friend class World;
    friend class Transform;
    void hierarchyChanged();

    World& world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // kept by the world; false until its scene runs
    bool destroying_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c), hookMaskOf<T>());
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

} // namespace engine
