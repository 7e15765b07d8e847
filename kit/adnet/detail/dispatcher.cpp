#include "kit/adnet/detail/dispatcher.h"

#include "engine/core/log.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <pthread.h>
#include <string>
#include <utility>

namespace kit::adnet::detail {

using Clock = std::chrono::steady_clock;

struct Dispatcher::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::uint64_t nextSeq = 0;
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> queue;
};

Dispatcher::Dispatcher(const char* threadName) : shared_(std::make_shared<Shared>()) {
    // The thread owns a reference to the queue, so it stays valid even when the
    // dispatcher is destroyed from one of its own tasks (then it is detached).
    thread_ = std::thread(&Dispatcher::run, shared_, threadName);
    workerId_ = thread_.get_id();
}

Dispatcher::~Dispatcher() {
    stop();
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) {
        if (onWorkerThread()) thread_.detach();
        else thread_.join();
    }
}

void Dispatcher::run(std::shared_ptr<Shared> s, const char* name) {
    pthread_setname_np(pthread_self(), name);
    std::unique_lock lock(s->mutex);
    while (!s->stopping) {
        if (s->queue.empty()) {
            s->wake.wait(lock);
            continue;
        }
        auto first = s->queue.begin();
        // A copy: while we wait, stop() may clear the queue and free the node.
        const Clock::time_point due = first->first.first;
        if (Clock::now() < due) {
            s->wake.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        s->queue.erase(first);
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            engine::logLine(std::string("adnet: a callback threw and was ignored: ") + e.what());
        } catch (...) {
            engine::logLine("adnet: a callback threw and was ignored");
        }
        task = nullptr; // release what the task held before taking the lock again
        lock.lock();
    }
}

void Dispatcher::post(std::chrono::milliseconds delay, std::function<void()> task) {
    if (delay.count() < 0) delay = std::chrono::milliseconds(0);
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->stopping) {
            auto key = std::make_pair(Clock::now() + delay, shared_->nextSeq++);
            shared_->queue.emplace(key, std::move(task));
            shared_->wake.notify_one();
            return;
        }
    }
    task = nullptr; // dropped: destroy outside the lock
}

void Dispatcher::stop() {
    decltype(Shared::queue) dropped;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        dropped.swap(shared_->queue);
    }
    shared_->wake.notify_all();
    dropped.clear();
}

void Dispatcher::shutdown() {
    stop();
    if (onWorkerThread()) return; // the owner joins it later
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) thread_.join();
}

bool Dispatcher::stopped() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stopping;
}

} // namespace kit::adnet::detail
