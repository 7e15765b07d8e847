#pragma once
// Private to engine/tasks: the record of one started task and what it waits
// for, and the pool its coroutine frames come from. task.h includes it only so
// that the waits can write their record inline; nothing else may touch it.
//
// Records live in the scheduler's chunks (stable addresses, recycled), frames
// in size-classed free lists, so the tasks a frame resumes sit next to each
// other in memory instead of scattered over the heap.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class TaskScheduler;
using TaskOwner = const void*;

// Identifies a started task. Stays valid (and reports "ended") after the task ends.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

// What only stopping, condition and task waits and error messages read.
struct TaskFiberCold {
    TaskOwner owner = nullptr;
    std::string name;
    std::function<bool()> condition;   // set only while wait is Condition
    TaskHandle other;                  // set only while wait is OtherTask
};

// What every frame reads for every task: one cache line, records side by side.
struct alignas(64) TaskFiber {
    enum class Wait : std::uint8_t { None, ScaledTime, UnscaledTime, Frame, Condition, OtherTask };

    bool ended = false;
    bool stopRequested = false;        // stopped while running: ended after the step returns
    bool inStep = false;               // running now (possibly further up the stack)
    bool throughWait = false;          // this step has been through a wait (see task.h)
    Wait wait = Wait::None;
    std::uint64_t steppedInFrame = 0;  // the frame it last ran in
    double until = 0;
    std::coroutine_handle<> resumeAt;  // the innermost suspended coroutine
    std::coroutine_handle<> root;      // owns the whole chain of sub-tasks
    TaskScheduler* scheduler = nullptr;
    TaskFiberCold* cold = nullptr;     // the record's other half, beside it in its chunk
    std::uint64_t id = 0;
};
static_assert(sizeof(TaskFiber) == 64, "a task record's frame-to-frame part is one cache line");

namespace task_detail {
// Coroutine frames of frame tasks: from free lists by size class (main thread
// or not, frames may be made and freed anywhere).
void* allocateFrame(std::size_t bytes);
void freeFrame(void* frame, std::size_t bytes) noexcept;
// A wait reached in a coroutine that no scheduler runs: a misuse that would
// otherwise write through a null record. Aborts naming the fix.
[[noreturn]] void awaitedBeforeStart();
} // namespace task_detail

} // namespace engine
