#pragma once
// Runs frame tasks. One scheduler per world; the world calls resumeDue() once
// per frame, after the frame's updates.
//
// Ownership: every task has an owner (an opaque key, normally the component
// that started it) and an optional name. stopOwnedBy() ends all of an owner's
// tasks; the world calls it when a component is destroyed or deactivated.
// Resume order is the order in which tasks were started.
//
// Storage: task records sit in blocks that never move (a record is reused
// once its task has ended and been swept out), listed in start order; the
// coroutine frames come from the tasks' frame pool. So resuming thousands of
// tasks walks memory in order instead of hopping over the heap. A record's
// per-frame half is 32 bytes; the rest lives in an array beside its block,
// found from the record's address (the block is aligned to its size).
//
// Callers must not resume coroutine handles themselves, and must not keep
// references into the scheduler across frames (use TaskHandle).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"
#include "engine/tasks/task.h"
#include "engine/tasks/task_fiber.h"

namespace engine {

using TaskOwner = const void*;

class TaskScheduler {
public:
    explicit TaskScheduler(const Time& clock);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task at once up to its first wait. A task that ends in that
    // first step is already ended when start() returns.
    TaskHandle start(Task task, TaskOwner owner, std::string name = {});

    // Resumes every task whose wait is over; tasks started during this call
    // are not resumed again in it.
    void resumeDue();

    void stop(TaskHandle handle);
    void stop(TaskOwner owner, std::string_view name); // every task of owner with that name
    void stopOwnedBy(TaskOwner owner);
    void stopAll();

    bool isRunning(TaskHandle handle) const;
    size_t runningCount() const;
    size_t runningCount(TaskOwner owner) const;

    const Time& clock() const { return clock_; }

private:
    friend struct WaitForSeconds;
    friend struct WaitForUnscaledSeconds;
    friend struct NextFrame;
    friend struct WaitUntil;
    friend struct TaskEndAwaiter;

    void resume(TaskFiber& fiber);
    void afterLastStep(TaskFiber& fiber); // the step ended the task, or it was stopped during it
    void end(TaskFiber& fiber);
    void compact();
    TaskFiber* find(TaskHandle handle) const;
    TaskFiber& newRecord();
    static TaskFiberCold& coldOf(const TaskFiber& fiber);

    // A block of records aligned to its own size: its first slot holds the
    // address of the records' cold halves, the rest are records.
    static constexpr size_t kBlockBytes = 4096;
    static constexpr size_t kPerBlock = kBlockBytes / sizeof(TaskFiber) - 1;
    struct alignas(kBlockBytes) Block {
        TaskFiberCold* cold;
        alignas(sizeof(TaskFiber)) TaskFiber records[kPerBlock];
    };
    static_assert(sizeof(Block) == kBlockBytes, "a block of task records is aligned to its size");
    struct Storage {
        std::unique_ptr<Block> hot = std::make_unique<Block>();
        std::unique_ptr<TaskFiberCold[]> cold = std::make_unique<TaskFiberCold[]>(kPerBlock);
    };

    const Time& clock_;
    std::vector<Storage> blocks_;
    std::vector<TaskFiber*> free_;   // records to reuse, lowest address last
    std::vector<TaskFiber*> fibers_; // records in use, in start order (so ids ascend)
    size_t ended_ = 0;               // records in fibers_ whose task has ended
    std::uint64_t nextId_ = 1;
    bool resuming_ = false;
    std::uint64_t lastPassFrame_ = UINT64_MAX; // the frame resumeDue() last ran in
};

} // namespace engine
