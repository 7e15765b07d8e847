#pragma once
// Frame tasks: C++20 coroutines that wait on the frame clock.
//
// A function returning `Task` is a frame task. Nothing runs until the task is
// handed to a TaskScheduler (usually through Component::startTask), which runs
// it at once up to its first wait and then resumes it, once per frame at most,
// whenever what it waits for has happened. A task may `co_await` another Task
// (a sub-task): the sub-task runs inside its parent and the parent goes on when
// it ends. Destroying or stopping a task destroys its whole chain of sub-tasks.
//
// Waits:
//   co_await WaitForSeconds{2.0f};        scaled time; frozen while timeScale is 0
//   co_await WaitForUnscaledSeconds{1};   real time, ignores the time scale
//   co_await NextFrame{};                 resume in the next frame
//   co_await WaitUntil{[&]{ return ready; }};  checked once per frame
//   co_await otherTaskHandle;             until that started task has ended
// Every wait but an already-true condition or an already-ended task suspends
// until a later frame: a task never runs twice in one frame. Those two go
// straight on only in a step that has not been through a wait yet (the first
// step, before any wait); later in a step, or in a step resumed from a wait,
// they wait for the next frame and are checked again there. So a loop over a
// condition that stays true goes round once per frame instead of forever
// within one (which would hang the game).
//
// g++ 12 mis-compiles `co_await` inside braced initialisers and inside `?:`:
// write one `co_await` per statement.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/tasks/task_fiber.h"

namespace engine {

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        TaskFiber* fiber = nullptr;            // the started task this coroutine runs in
        std::coroutine_handle<> continuation;  // parent waiting for this sub-task
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from the tasks' own pool (task_fiber.h).
        static void* operator new(std::size_t bytes) { return task_detail::allocateFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { task_detail::freeFrame(frame, bytes); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a Task runs it as a sub-task of the awaiting task.
    struct SubTaskAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().fiber = parent.promise().fiber;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    SubTaskAwaiter operator co_await() && noexcept { return SubTaskAwaiter{handle_}; }

    // For the scheduler: gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// ---- waits -----------------------------------------------------------------

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForUnscaledSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { // inline: the wait a per-frame loop makes
        TaskFiber* f = h.promise().fiber;
        if (!f) task_detail::awaitedBeforeStart();
        f->wait = TaskFiber::Wait::Frame;
        f->resumeAt = h;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; } // decided in await_suspend, which knows the step
    bool await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

// Waiting for another started task: `co_await handle;`
struct TaskEndAwaiter {
    TaskHandle other;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline TaskEndAwaiter operator co_await(TaskHandle h) noexcept { return TaskEndAwaiter{h}; }

} // namespace engine
