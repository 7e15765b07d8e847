#pragma once
// Lifetime of scene objects and components, and the weak reference to them.
//
// Every GameObject and Component is an Object. When the world destroys one, its
// life token goes dead; a Ref<T> to it then reads as empty. Fields that point
// at other objects (set in scene files) are Refs, so a component never touches
// an object that a scene change has destroyed.
//
// Callers must not keep raw pointers to objects across frames; keep a Ref.
#include <memory>
#include <type_traits>

#include "engine/log/check.h"

namespace engine {

class World;

class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    virtual ~Object() { *alive_ = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the world destroys the object (its callbacks have run).
    bool alive() const { return *alive_; }
    const std::shared_ptr<bool>& lifeToken() const { return alive_; }

protected:
    friend class World;
    void markDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

// A weak reference to a GameObject or a Component: empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), alive_(target ? target->lifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The target, or nullptr when none was set or it has been destroyed.
    T* get() const { return (alive_ && *alive_) ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* checked() const {
        T* t = get();
        ENGINE_CHECK(t, "a Ref was used while empty or after its object was destroyed: test it with `if (ref)` "
                        "or assign the field in the scene file");
        return t;
    }
    T* target_ = nullptr;
    std::shared_ptr<bool> alive_;
};

} // namespace engine
