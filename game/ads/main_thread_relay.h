#pragma once
// Carrying ad network callbacks to the main thread. The networks call back on
// their own threads; every handler of the ad manager touches flags, the
// preference store and labels that the main loop owns. So a network thread
// only copies the callback's arguments and posts the call to the world's
// main-thread queue; the call runs in the next frame's MainQueue phase, and
// only if the component is still alive then (it holds a weak Ref, never a raw
// pointer, so a late callback for a destroyed manager does nothing).
//
// Callers must not: capture references to the callback's arguments (they die
// with the network's call) or touch the component from the returned function
// other than through postCall.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"

namespace game::ads {

// Posts target->method(args...) to run on the main thread if target is alive then.
template <class C, class... Params, class... Args>
void postCall(engine::MainThreadQueue& queue, const engine::Ref<C>& target, void (C::*method)(Params...),
              Args&&... args) {
    queue.post([target, method, ... copies = std::forward<Args>(args)]() mutable {
        if (C* live = target.get()) (live->*method)(copies...);
    });
}

// A handler for a network thread that forwards each call to method on the main thread.
template <class C, class... Params>
std::function<void(Params...)> relayTo(std::shared_ptr<engine::MainThreadQueue> queue, engine::Ref<C> target,
                                       void (C::*method)(Params...)) {
    return [queue = std::move(queue), target = std::move(target), method](Params... params) {
        postCall(*queue, target, method, params...);
    };
}

} // namespace game::ads
