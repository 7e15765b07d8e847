#pragma once
// An ad object's event: a list of handlers the game subscribes to, called by
// the network on its own thread.
//
// Owns: its handler list, guarded by its own mutex, so subscribing on the main
// thread while the network thread fires is safe.
// Callers must not: expect handlers on the thread that subscribed them (they
// run on the network's thread), or block in a handler waiting for the main
// thread (shutting a network down waits for a running handler).
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace kit::adnet {

struct SubscriptionId {
    std::uint64_t value = 0;
    friend bool operator==(SubscriptionId, SubscriptionId) = default;
};

namespace detail {
struct EventAccess;
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a handler; an empty handler is ignored (returns the zero id).
    SubscriptionId subscribe(Handler handler) {
        if (!handler) return {};
        std::lock_guard lock(mutex_);
        SubscriptionId id{next_++};
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }

    // Removes a handler; false when the id is not subscribed.
    bool unsubscribe(SubscriptionId id) {
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }

    size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    friend struct detail::EventAccess;

    // Calls every handler subscribed now, in subscription order, without
    // holding the lock (a handler may subscribe or unsubscribe).
    template <class... CallArgs>
    void emit(CallArgs&&... args) const {
        std::vector<std::pair<SubscriptionId, Handler>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& entry : copy) entry.second(args...);
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<SubscriptionId, Handler>> handlers_;
    std::uint64_t next_ = 1;
};

namespace detail {
// The networks' way to fire an event; game code has no use for it.
struct EventAccess {
    template <class... Args, class... CallArgs>
    static void emit(const Event<Args...>& event, CallArgs&&... args) {
        event.emit(std::forward<CallArgs>(args)...);
    }
};
} // namespace detail

} // namespace kit::adnet
