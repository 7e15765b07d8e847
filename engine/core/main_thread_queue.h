#pragma once
// Work that other threads hand to the main thread. Any thread may post; only
// the main loop drains, once per frame (frame phase MainQueue). Posted work
// runs in posting order, and work posted while draining waits for the next
// frame so a flood of callbacks cannot starve the frame.
//
// Owners of threads that post must stop them before the queue is destroyed;
// hold the queue by shared_ptr to make that easy.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs what was posted before the call; returns how many ran.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

} // namespace engine
