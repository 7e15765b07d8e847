/*
 * Steps coroutines from one wait to the next. start() and resumeDue() resume a task's innermost
 * suspended coroutine; the awaiter it reaches next writes into the task's record what it waits for
 * and where to go on, and control falls back to the scheduler. A task that finishes or is stopped
 * has its frames destroyed once it is out of its step, and compact() recycles the record later.
 * While resuming_ is set that sweep is held back, so walks over the list by index stay valid.
 */
#include "engine/tasks/task_scheduler.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/tasks/task_fiber.h"

namespace engine {

namespace task_detail {

void awaitedBeforeStart() {
    check_detail::failed("h.promise().fiber", "a frame task was awaited before it was started: start it with startTask() first",
                         __FILE__, __LINE__);
}

namespace {
// Free lists of coroutine frames in 16-byte size classes, cut from 64 KiB
// blocks that are kept for the life of the process (a frame freed is reused by
// the next task of its size). Bigger frames go to the heap.
class FramePool {
public:
    static constexpr std::size_t kStep = 16, kClasses = 64, kBlock = 64 * 1024;

    void* allocate(std::size_t bytes) {
        // Rounds up: 100 bytes gives class 7, a 112-byte slot, and anything above 64 * 16 = 1024
        // bytes goes to the heap. release() must be given the same size, or the frame would land
        // in another class's list.
        const std::size_t c = (bytes + kStep - 1) / kStep;
        if (c > kClasses) return ::operator new(bytes);
        std::lock_guard<std::mutex> lock(mutex_);
        Free*& head = free_[c - 1];
        if (!head) refill(c);
        Free* f = head;
        head = f->next;
        return f;
    }
    void release(void* frame, std::size_t bytes) noexcept {
        const std::size_t c = (bytes + kStep - 1) / kStep;
        if (c > kClasses) return ::operator delete(frame);
        std::lock_guard<std::mutex> lock(mutex_);
        Free* f = static_cast<Free*>(frame);
        f->next = free_[c - 1];
        free_[c - 1] = f;
    }

private:
    struct Free {
        Free* next;
    };
    void refill(std::size_t c) {
        // For class 7 a block holds 585 slots. The loop pushes the last slot first, so the list
        // ends up starting at the block's lowest address; the 16 bytes left over stay unused.
        const std::size_t size = c * kStep;
        char* block = static_cast<char*>(::operator new(kBlock, std::align_val_t{64}));
        blocks_.push_back(block);
        // Threaded so that frames taken one after another lie one after another.
        for (std::size_t at = (kBlock / size) * size; at >= size; at -= size) {
            Free* f = reinterpret_cast<Free*>(block + at - size);
            f->next = free_[c - 1];
            free_[c - 1] = f;
        }
    }
    std::mutex mutex_;
    Free* free_[kClasses] = {};
    std::vector<char*> blocks_;
};

// Never destroyed: a frame may be freed while the program exits.
FramePool& framePool() {
    static FramePool* pool = new FramePool;
    return *pool;
}
} // namespace

void* allocateFrame(std::size_t bytes) { return framePool().allocate(bytes); }
void freeFrame(void* frame, std::size_t bytes) noexcept { framePool().release(frame, bytes); }

} // namespace task_detail

namespace {
TaskFiber& fiberOf(Task::Handle h) {
    TaskFiber* f = h.promise().fiber;
    if (!f) task_detail::awaitedBeforeStart();
    return *f;
}
Task::Handle taskOf(std::coroutine_handle<> h) { return Task::Handle::from_address(h.address()); }
} // namespace

// ---- awaiters ----------------------------------------------------------------

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A sub-task hands control straight to its parent without a trip through the scheduler. The
    // root has no continuation and merely sets a flag, because its frame may only be destroyed
    // after resume() has returned.
    if (auto parent = h.promise().continuation) return parent;
    if (TaskFiber* f = h.promise().fiber) f->afterStep |= TaskFiber::kFinished; // the outermost coroutine: the task is over
    return std::noop_coroutine();
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    f.wait = TaskFiber::Wait::ScaledTime;
    // At clock time 10.0 a wait of 2 seconds is due from 12.0 on. A wait of 0 still takes until a
    // later frame, since resumeDue() skips tasks that have already stepped in this one.
    f.until = TaskScheduler::coldOf(f).scheduler->clock().time + static_cast<double>(seconds);
    f.resumeAt = h;
}

void WaitForUnscaledSeconds::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    f.wait = TaskFiber::Wait::UnscaledTime;
    f.until = TaskScheduler::coldOf(f).scheduler->clock().unscaledTime + static_cast<double>(seconds);
    f.resumeAt = h;
}

bool WaitUntil::await_suspend(Task::Handle h) {
    TaskFiber& f = fiberOf(h);
    // Returning false goes on without suspending. In a loop over a true condition the first round
    // passes here; the second finds throughWait set and suspends without calling the condition.
    if (!f.throughWait && condition()) { // already true: go straight on, once per step
        f.throughWait = true;
        return false;
    }
    f.wait = TaskFiber::Wait::Condition;
    TaskScheduler::coldOf(f).condition = std::move(condition); // the awaiter is not used again once suspended
    f.resumeAt = h;
    return true;
}

bool TaskEndAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    TaskFiberCold& cold = TaskScheduler::coldOf(f);
    // An empty handle, or one whose task has been swept out, counts as over because isRunning()
    // cannot find it.
    if (!f.throughWait && !cold.scheduler->isRunning(other)) { // already over: go straight on, once per step
        f.throughWait = true;
        return false;
    }
    f.wait = TaskFiber::Wait::OtherTask;
    cold.other = other;
    f.resumeAt = h;
    return true;
}

// ---- scheduler ---------------------------------------------------------------

TaskScheduler::TaskScheduler(const Time& clock) : clock_(clock) {}

TaskScheduler::~TaskScheduler() {
    for (TaskFiber* f : fibers_) {
        TaskFiberCold& cold = coldOf(*f);
        if (!f->ended && cold.root) cold.root.destroy();
    }
}

TaskFiberCold& TaskScheduler::coldOf(const TaskFiber& fiber) {
    // Clearing the low 12 bits gives the start of the 4096-byte block. The slot before the records
    // takes 32 bytes, so a record at offset 96 has index 2 and its other half is cold[2].
    const auto at = reinterpret_cast<std::uintptr_t>(&fiber);
    const Block* block = reinterpret_cast<const Block*>(at & ~std::uintptr_t{kBlockBytes - 1});
    return block->cold[static_cast<size_t>(&fiber - block->records)];
}

TaskFiber& TaskScheduler::newRecord() {
    if (free_.empty()) {
        // Growing blocks_ moves only pointers, so records handed out earlier keep their addresses.
        // Pushed from the highest index down, the 127 new records are then taken in address order.
        Storage& storage = blocks_.emplace_back();
        storage.hot->cold = storage.cold.get();
        for (size_t i = kPerBlock; i > 0; --i) free_.push_back(&storage.hot->records[i - 1]);
    }
    TaskFiber* f = free_.back();
    free_.pop_back();
    return *f;
}

TaskHandle TaskScheduler::start(Task task, TaskOwner owner, std::string name) {
    Task::Handle root = task.release();
    if (!root) return {};
    TaskFiber& f = newRecord();
    TaskFiberCold& cold = coldOf(f);
    cold.scheduler = this;
    cold.id = nextId_++;
    cold.owner = owner;
    cold.name = std::move(name);
    cold.root = root;
    f.resumeAt = root;
    root.promise().fiber = &f;
    // Copied before the first step: if the task ends in it, compact() may already have cleared
    // cold.id.
    const TaskHandle handle{cold.id};
    fibers_.push_back(&f);
    resume(f); // may end it
    // Without this the fast path in resumeDue(), which does not look at steppedInFrame, could run
    // the task a second time in its starting frame.
    if (f.wait == TaskFiber::Wait::Frame) f.wait = TaskFiber::Wait::FrameAfterStart; // it has run in this frame
    return handle;
}

void TaskScheduler::resume(TaskFiber& f) {
    f.steppedInFrame = clock_.frameCount;
    // Must be read before wait is cleared below. A newly started task has Wait::None, so its first
    // step may still go straight through one wait.
    f.throughWait = f.wait != TaskFiber::Wait::None; // resumed from a wait: that was this step's one
    if (f.wait == TaskFiber::Wait::Condition) coldOf(f).condition = nullptr;
    f.wait = TaskFiber::Wait::None;
    std::coroutine_handle<> at = f.resumeAt;
    f.inStep = true;
    at.resume();
    f.inStep = false;
    if (f.afterStep) afterLastStep(f);
}

void TaskScheduler::afterLastStep(TaskFiber& f) {
    TaskFiberCold& cold = coldOf(f);
    // The error must be read before end() destroys the root frame that holds it. A sub-task's
    // error arrives here too unless a parent catches it, since awaiting the sub-task rethrows it
    // in the parent.
    if (f.afterStep & TaskFiber::kFinished) {
        if (const std::exception_ptr& error = taskOf(cold.root).promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                logLine("frame task '" + cold.name + "' ended with an error: " + e.what());
            } catch (...) {
                logLine("frame task '" + cold.name + "' ended with an unknown error");
            }
        }
    }
    end(f);
}

void TaskScheduler::end(TaskFiber& f) {
    if (f.ended) return;
    if (f.inStep) { // it is running further up the stack: end it when its step returns
        f.afterStep |= TaskFiber::kStopRequested;
        return;
    }
    // Set before the frames are destroyed, so that a destructor in them that stops this task again
    // returns at the first check.
    f.ended = true;
    f.wait = TaskFiber::Wait::None;
    ++ended_;
    TaskFiberCold& cold = coldOf(f);
    cold.condition = nullptr;
    if (cold.root) cold.root.destroy();
    cold.root = {};
    if (!resuming_) compact();
}

void TaskScheduler::resumeDue() {
    resuming_ = true;
    const std::uint64_t frame = clock_.frameCount;
    // Called again in the same frame, the tasks resumed in the first pass wait on Frame: check each in full.
    const bool firstPass = frame != lastPassFrame_;
    lastPassFrame_ = frame;
    const size_t count = fibers_.size(); // tasks started during this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        // This reference holds even if a task started meanwhile makes fibers_ reallocate: the list
        // stores pointers, and the records do not move.
        TaskFiber& f = *fibers_[i];
        if (f.wait == TaskFiber::Wait::Frame && firstPass) [[likely]] { // the common wait (see task_fiber.h)
            f.steppedInFrame = frame;
            f.throughWait = true;
            f.wait = TaskFiber::Wait::None;
            f.inStep = true;
            f.resumeAt.resume();
            f.inStep = false;
            if (f.afterStep) [[unlikely]]
                afterLastStep(f);
            continue;
        }
        if (f.ended || f.inStep || f.steppedInFrame == frame) continue;
        bool due = false;
        switch (f.wait) {
        case TaskFiber::Wait::None:
        case TaskFiber::Wait::Frame:
        case TaskFiber::Wait::FrameAfterStart: due = true; break;
        case TaskFiber::Wait::ScaledTime: due = clock_.time >= f.until; break;
        case TaskFiber::Wait::UnscaledTime: due = clock_.unscaledTime >= f.until; break;
        case TaskFiber::Wait::Condition: due = coldOf(f).condition(); break;
        case TaskFiber::Wait::OtherTask: due = !isRunning(coldOf(f).other); break;
        }
        if (due && !f.ended) resume(f);
    }
    resuming_ = false;
    compact();
}

void TaskScheduler::compact() {
    if (ended_ == 0) return; // the usual frame: nothing ended, nothing to sweep
    // Erasing keeps the order of the remaining records, which the binary search in find() relies
    // on. The reset leaves Wait::None and no flags, as start() expects of a record it takes.
    std::erase_if(fibers_, [this](TaskFiber* f) {
        if (!f->ended) return false;
        coldOf(*f) = TaskFiberCold{}; // lets go of its name and condition
        *f = TaskFiber{};
        free_.push_back(f);
        return true;
    });
    ended_ = 0;
}

TaskFiber* TaskScheduler::find(TaskHandle handle) const {
    if (!handle) return nullptr;
    // Records are listed in start order, so ids ascend: binary search.
    auto it = std::lower_bound(fibers_.begin(), fibers_.end(), handle.id,
                               [](const TaskFiber* f, std::uint64_t id) { return coldOf(*f).id < id; });
    // Ids are not reused, so the handle of a swept task matches nothing even when its record
    // serves another task. An ended task not yet swept is still found, so callers check ended
    // themselves.
    if (it == fibers_.end() || coldOf(**it).id != handle.id) return nullptr;
    return *it;
}

void TaskScheduler::stop(TaskHandle handle) {
    if (TaskFiber* f = find(handle)) end(*f);
}

void TaskScheduler::stop(TaskOwner owner, std::string_view name) {
    // The old value is put back rather than false, since a task may call this while resumeDue() is
    // walking the list; sweeping then would shift the entries under its index.
    const bool wasResuming = resuming_;
    resuming_ = true;
    for (size_t i = 0; i < fibers_.size(); ++i) {
        TaskFiber& f = *fibers_[i];
        if (!f.ended && coldOf(f).owner == owner && coldOf(f).name == name) end(f);
    }
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

void TaskScheduler::stopOwnedBy(TaskOwner owner) {
    const bool wasResuming = resuming_;
    resuming_ = true; // keep the list still while we walk it
    for (size_t i = 0; i < fibers_.size(); ++i) {
        TaskFiber& f = *fibers_[i];
        if (!f.ended && coldOf(f).owner == owner) end(f);
    }
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

void TaskScheduler::stopAll() {
    const bool wasResuming = resuming_;
    resuming_ = true;
    // The size is read anew each round, so a task started by a destructor during the walk is ended
    // too. A task calling this from its own step ends when that step returns.
    for (size_t i = 0; i < fibers_.size(); ++i) end(*fibers_[i]);
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
    const TaskFiber* f = find(handle);
    // A task told to stop during its own step counts as over at once, though its frames live until
    // the step returns.
    return f && !f->ended && !(f->afterStep & TaskFiber::kStopRequested);
}

size_t TaskScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(fibers_.begin(), fibers_.end(),
                                             [](const auto& f) { return !f->ended && !(f->afterStep & TaskFiber::kStopRequested); }));
}

size_t TaskScheduler::runningCount(TaskOwner owner) const {
    return static_cast<size_t>(std::count_if(fibers_.begin(), fibers_.end(), [owner](const auto& f) {
        return !f->ended && !(f->afterStep & TaskFiber::kStopRequested) && coldOf(*f).owner == owner;
    }));
}

} // namespace engine
