#pragma once
// Private to engine/tasks: the record of one started task and what it waits
// for, and the pool its coroutine frames come from. task.h includes it only so
// that the waits can write their record inline; nothing else may touch it.
//
// Records live in the scheduler's blocks (stable addresses, recycled), frames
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

// What only starting, stopping, the waits and error messages read.
struct TaskFiberCold {
    TaskScheduler* scheduler = nullptr;
    std::coroutine_handle<> root;      // owns the whole chain of sub-tasks
    std::uint64_t id = 0;
    TaskOwner owner = nullptr;
    std::string name;
    std::function<bool()> condition;   // set only while wait is Condition
    TaskHandle other;                  // set only while wait is OtherTask
};

// What every frame reads for every task: half a cache line, records side by
// side, so a frame that resumes thousands of tasks reads as little as it can.
// Its cold half is found from its address (TaskScheduler::coldOf).
struct alignas(32) TaskFiber {
    // FrameAfterStart: the per-frame wait reached in the step start() ran, so
    // in the frame the task was started in; checked in full, unlike Frame.
    enum class Wait : std::uint8_t { None, ScaledTime, UnscaledTime, Frame, FrameAfterStart, Condition, OtherTask };

    // What a step left to do when it returns (one test after every step).
    enum : std::uint8_t { kFinished = 1,      // the outermost coroutine has returned
                          kStopRequested = 2  // stopped while running: ended after the step returns
    };

    // An ended task, and one in a step, waits for nothing (Wait::None), and a
    // task waiting on Frame has not run in this frame yet: in the frame's
    // first pass that wait alone says a task is due, without the other fields.
    Wait wait = Wait::None;
    bool ended = false;
    bool inStep = false;               // running now (possibly further up the stack)
    bool throughWait = false;          // this step has been through a wait (see task.h)
    std::uint8_t afterStep = 0;        // kFinished | kStopRequested
    std::uint64_t steppedInFrame = 0;  // the frame it last ran in
    double until = 0;                  // while wait is ScaledTime or UnscaledTime
    std::coroutine_handle<> resumeAt;  // the innermost suspended coroutine
};
static_assert(sizeof(TaskFiber) == 32, "a task record's frame-to-frame part is half a cache line");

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
