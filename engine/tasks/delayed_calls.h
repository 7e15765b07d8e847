#pragma once
// Delayed and repeating calls, by owner and method name, on scaled time.
//
// The world resolves a component's method name to a callable once, when the
// call is scheduled, and hands it here with the name kept for cancelling and
// for "is it pending?" questions. Calls fire in runDue(), once per frame at
// most per entry, in the order they were scheduled; time scale 0 freezes them.
// A call scheduled during runDue() waits for a later frame.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"

namespace engine {

using CallOwner = const void*;

class DelayedCalls {
public:
    explicit DelayedCalls(const Time& clock) : clock_(clock) {}

    // repeatRate <= 0 means once.
    void schedule(CallOwner owner, std::string name, float delay, float repeatRate, std::function<void()> call);
    void cancel(CallOwner owner, std::string_view name); // every pending call of owner with that name
    void cancelAll(CallOwner owner);
    bool isPending(CallOwner owner, std::string_view name) const;
    bool isPending(CallOwner owner) const;

    void runDue();

private:
    struct Entry {
        CallOwner owner;
        std::string name;
        double due;
        float repeatRate;
        std::function<void()> call;
        std::uint64_t scheduledInFrame;
        bool cancelled = false;
    };
    const Time& clock_;
    std::vector<Entry> entries_;
    bool running_ = false;
};

} // namespace engine
