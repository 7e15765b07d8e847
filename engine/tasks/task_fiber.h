#pragma once
// Private to engine/tasks: the record of one started task and what it waits for.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/tasks/task.h"

namespace engine {

class TaskScheduler;
using TaskOwner = const void*;

struct TaskFiber {
    enum class Wait { None, ScaledTime, UnscaledTime, Frame, Condition, OtherTask };

    // What every frame reads for every task comes first, in one cache line.
    bool ended = false;
    bool stopRequested = false;        // stopped while running: ended after the step returns
    bool inStep = false;               // running now (possibly further up the stack)
    bool throughWait = false;          // this step has been through a wait (see task.h)
    Wait wait = Wait::None;
    std::uint64_t steppedInFrame = 0;  // the frame it last ran in
    double until = 0;
    std::coroutine_handle<> resumeAt;  // the innermost suspended coroutine
    Task::Handle root;                 // owns the whole chain of sub-tasks
    TaskScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    TaskOwner owner = nullptr;

    std::string name;
    std::function<bool()> condition;   // set only while wait is Condition
    TaskHandle other;
};

} // namespace engine
