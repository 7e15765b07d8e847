#pragma once
// The base of every behaviour attached to a scene object.
//
// The world calls the hooks below in the order written down in
// engine/core/frame_order.h. Override only what the component needs: the world
// records which hooks a type overrides and never calls the others, so an
// empty hook costs nothing. Hooks are public because the world detects
// overrides by taking their address; game code must not call them.
//
// A component owns its frame tasks and delayed calls: they end when it is
// destroyed, and frame tasks also end when its object is deactivated.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/tasks/task.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;  // physics: the other collider of a trigger contact
struct Collision; // physics: contact details

enum HookBits : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookGui = 1u << 3,
    kHookPrepare = 1u << 4,
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy of a running scene, and not being destroyed.
    bool isActiveAndEnabled() const;

    template <class T> T* getComponent() const;

    // ---- hooks ----
    // Heavy preparation before the component's scene first becomes active
    // (meshes built, pictures painted), for components loaded from a scene
    // file: a load across frames does it in slices while the current scene
    // still runs. It may use the component's own fields and the world's
    // services only: no other object has woken yet, and it must not start
    // tasks or calls. Whatever it prepares must also be made on first use,
    // since objects made at run time are never prepared. A prepare() with
    // more left to do than fits a frame (a large ground's meshes, or waiting
    // on shaders still being built) does a part, calls prepareAgain() and
    // returns: the load calls it again in a later slice (at once when the
    // load is finished in one go), and only then goes on to the next.
    virtual void prepare() {}
    virtual void awake() {}              // when created (in a running scene) or first activated
    virtual void onEnable() {}
    virtual void start() {}              // before the first update
    virtual void fixedUpdate() {}        // each fixed step, before physics
    virtual void update() {}             // each frame
    virtual void lateUpdate() {}         // each frame, after update and frame tasks
    virtual void onGUI() {}              // when the immediate-mode GUI draws
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // ---- frame tasks ----
    // Runs the task at once up to its first wait. Refused (empty handle, one log
    // line) when the object is inactive or being destroyed.
    TaskHandle startTask(Task task, std::string name = {});
    void stopTask(TaskHandle handle);
    void stopTask(std::string_view name);
    void stopAllTasks();

    // ---- delayed calls of this component's methods, by name ----
    // The method must be listed in the type's describe(); an unknown name is
    // logged and nothing is scheduled.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // For the scene's builder: whether the last prepare() asked to be called
    // again (the request is cleared by asking).
    bool takePrepareAgain() {
        const bool again = prepareAgain_;
        prepareAgain_ = false;
        return again;
    }

protected:
    void prepareAgain() { prepareAgain_ = true; }

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    bool destroying_ = false;
    bool runs_ = false; // cached: started or not, may this component's hooks run now
    bool prepareAgain_ = false;
};

// Which hooks a component type overrides. A hook that T does not declare has
// the base's member-pointer type.
template <class T>
constexpr std::uint32_t hookMaskOf() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) m |= kHookGui;
    if constexpr (!std::is_same_v<decltype(&T::prepare), void (Component::*)()>) m |= kHookPrepare;
    return m;
}

} // namespace engine

// Components are always used with their objects.
#include "engine/core/game_object.h"
