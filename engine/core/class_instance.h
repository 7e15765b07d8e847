#pragma once
// The one convention for a component's class-wide `Instance`: the component
// of its class that other components reach by the class's name
// (`AdsManager::Instance`, `StoreManager::Instance`, `SoundManager::Instance(world)`).
//
//   static inline engine::ClassInstance<AdsManager> Instance;   // in the class
//   AdsManager* ads = AdsManager::Instance.get();                // a caller, used at once
//
// The convention, for every class that has one:
//   - It is a weak reference. It never dangles: once its component is
//     destroyed it reads as empty. Nothing clears it by hand (tests reset it
//     to nullptr between cases, as a fresh process starts).
//   - It is claimed when the component is created (awake), before anything
//     else the component does, so a sibling's creation can already use it.
//   - Which component wins when two exist is one of three rules, chosen by
//     the class and named at its declaration:
//       claimFirst   the first live one keeps it; a later one is told it lost
//                    (and removes its object): the managers that survive scene
//                    loads and must exist once.
//       claimLast    the one created last takes it; the one it replaced keeps
//                    living with its scene: a screen's component.
//       findIn       no claim; the cached one, or when it is gone, the first
//                    active one in the loaded scenes (possibly none).
//   - Callers use the result at once and do not keep the pointer across frames.
//
// Main thread only, like every component.
#include <cstddef>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

template <class T> class ClassInstance {
public:
    ClassInstance() = default;
    ClassInstance& operator=(std::nullptr_t) {
        ref_ = nullptr;
        return *this;
    }

    // The live instance, or nullptr.
    T* get() const { return ref_.get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when `c` holds the instance afterwards: none was live, or it was c already.
    bool claimFirst(T& c) {
        if (T* live = ref_.get(); live && live != &c) return false;
        ref_ = &c;
        return true;
    }
    void claimLast(T& c) { ref_ = &c; }
    // The cached one when it lives, else the first active one in the world's loaded scenes.
    T* findIn(const World& world) {
        if (!ref_) ref_ = world.findObjectOfType<T>();
        return ref_.get();
    }

private:
    Ref<T> ref_;
};

} // namespace engine
