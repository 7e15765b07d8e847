#pragma once
// One network's worker thread: runs posted tasks after their delay, in order
// of due time (ties in order of posting). Every event and callback of a
// network reaches the game through here, never on the caller's thread.
//
// Owns: the thread and the pending tasks.
// Callers must not: post work that blocks on the main thread (shutdown waits
// for a running task), or expect a task posted after shutdown to run.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kit::adnet::detail {

class Dispatcher {
public:
    explicit Dispatcher(const char* threadName);
    ~Dispatcher(); // shutdown()
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Runs task on the worker after delay. Dropped (destroyed at once) after shutdown.
    void post(std::chrono::milliseconds delay, std::function<void()> task);

    // Drops every pending task and stops the worker. From any other thread it
    // returns only when the worker has ended, so no task runs after it
    // returns. From inside a task it stops the worker after that task.
    void shutdown();

    bool stopped() const;
    bool onWorkerThread() const { return std::this_thread::get_id() == workerId_; }

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared, const char* name);
    void stop();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::thread::id workerId_;
    std::mutex joinMutex_;
};

} // namespace kit::adnet::detail
