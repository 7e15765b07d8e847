/*
 * Keeps the calls in one list in scheduling order, each with the clock time it falls due. runDue()
 * walks that list by index while the calls it makes may add or cancel entries, so a cancel during
 * the walk only marks its entry and the sweep at the end removes it. Outside a run, cancelling
 * removes the entry at once.
 */
#include "engine/tasks/delayed_calls.h"

#include <algorithm>

namespace engine {

// A negative delay counts as 0. The frame number stored here keeps even a zero delay from firing
// in the frame it was scheduled in.
void DelayedCalls::schedule(CallOwner owner, std::string name, float delay, float repeatRate,
                            std::function<void()> call) {
    entries_.push_back(Entry{owner, std::move(name), clock_.time + static_cast<double>(std::max(delay, 0.0f)),
                             repeatRate, std::move(call), clock_.frameCount});
}

void DelayedCalls::cancel(CallOwner owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.name == name) e.cancelled = true;
    if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

void DelayedCalls::cancelAll(CallOwner owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.cancelled = true;
    if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

bool DelayedCalls::isPending(CallOwner owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.owner == owner && e.name == name; });
}

bool DelayedCalls::isPending(CallOwner owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.owner == owner; });
}

void DelayedCalls::runDue() {
    running_ = true;
    const size_t count = entries_.size(); // calls scheduled while running wait for a later frame
    for (size_t i = 0; i < count; ++i) {
        // Copy what we need: the call may schedule more entries and reallocate.
        if (entries_[i].cancelled || entries_[i].scheduledInFrame == clock_.frameCount) continue;
        if (clock_.time < entries_[i].due) continue;
        std::function<void()> call = entries_[i].call;
        if (entries_[i].repeatRate > 0) {
            Entry& e = entries_[i];
            // Counting from the old due time keeps the rhythm: due 1.0, rate 0.5, run at 1.2 gives
            // 1.5. Run at 3.0, that 1.5 is already past, so it becomes 3.5.
            e.due += e.repeatRate;
            if (e.due <= clock_.time) e.due = clock_.time + e.repeatRate; // no burst after a long hitch
        } else {
            // Marked before the call is made, so isPending() no longer counts this entry while it
            // runs.
            entries_[i].cancelled = true;
        }
        call();
    }
    running_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

} // namespace engine
