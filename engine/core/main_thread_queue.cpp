/*
 * A mutex-guarded vector collects closures from posting threads, and draining takes them all in
 * one swap.
 */
#include "engine/core/main_thread_queue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Runs with the mutex released, so work may call post() without deadlocking on it.
    for (auto& work : batch) work();
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace engine
