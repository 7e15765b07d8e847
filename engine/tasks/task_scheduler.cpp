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
    if (auto parent = h.promise().continuation) return parent;
    return std::noop_coroutine();
}

void WaitForSeconds::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    f.wait = TaskFiber::Wait::ScaledTime;
    f.until = f.scheduler->clock().time + static_cast<double>(seconds);
    f.resumeAt = h;
}

void WaitForUnscaledSeconds::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    f.wait = TaskFiber::Wait::UnscaledTime;
    f.until = f.scheduler->clock().unscaledTime + static_cast<double>(seconds);
    f.resumeAt = h;
}

bool WaitUntil::await_suspend(Task::Handle h) {
    TaskFiber& f = fiberOf(h);
    if (!f.throughWait && condition()) { // already true: go straight on, once per step
        f.throughWait = true;
        return false;
    }
    f.wait = TaskFiber::Wait::Condition;
    f.cold->condition = std::move(condition); // the awaiter is not used again once suspended
    f.resumeAt = h;
    return true;
}

bool TaskEndAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    if (!f.throughWait && !f.scheduler->isRunning(other)) { // already over: go straight on, once per step
        f.throughWait = true;
        return false;
    }
    f.wait = TaskFiber::Wait::OtherTask;
    f.cold->other = other;
    f.resumeAt = h;
    return true;
}

// ---- scheduler ---------------------------------------------------------------

TaskScheduler::TaskScheduler(const Time& clock) : clock_(clock) {}

TaskScheduler::~TaskScheduler() {
    for (TaskFiber* f : fibers_)
        if (!f->ended && f->root) f->root.destroy();
}

TaskFiber& TaskScheduler::newRecord() {
    if (free_.empty()) {
        chunks_.push_back(std::make_unique<Chunk>());
        Chunk& chunk = *chunks_.back();
        for (size_t i = kChunk; i > 0; --i) {
            chunk.hot[i - 1].cold = &chunk.cold[i - 1];
            free_.push_back(&chunk.hot[i - 1]);
        }
    }
    TaskFiber* f = free_.back();
    free_.pop_back();
    return *f;
}

TaskHandle TaskScheduler::start(Task task, TaskOwner owner, std::string name) {
    Task::Handle root = task.release();
    if (!root) return {};
    TaskFiber& f = newRecord();
    f.scheduler = this;
    f.id = nextId_++;
    f.cold->owner = owner;
    f.cold->name = std::move(name);
    f.root = root;
    f.resumeAt = root;
    root.promise().fiber = &f;
    const TaskHandle handle{f.id};
    fibers_.push_back(&f);
    resume(f); // may end it
    return handle;
}

void TaskScheduler::resume(TaskFiber& f) {
    f.steppedInFrame = clock_.frameCount;
    f.throughWait = f.wait != TaskFiber::Wait::None; // resumed from a wait: that was this step's one
    if (f.wait == TaskFiber::Wait::Condition) f.cold->condition = nullptr;
    f.wait = TaskFiber::Wait::None;
    std::coroutine_handle<> at = f.resumeAt;
    f.inStep = true;
    at.resume();
    f.inStep = false;
    if (f.root.done() || f.stopRequested) afterLastStep(f);
}

void TaskScheduler::afterLastStep(TaskFiber& f) {
    if (f.root.done()) {
        if (const std::exception_ptr& error = taskOf(f.root).promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                logLine("frame task '" + f.cold->name + "' ended with an error: " + e.what());
            } catch (...) {
                logLine("frame task '" + f.cold->name + "' ended with an unknown error");
            }
        }
    }
    end(f);
}

void TaskScheduler::end(TaskFiber& f) {
    if (f.ended) return;
    if (f.inStep) { // it is running further up the stack: end it when its step returns
        f.stopRequested = true;
        return;
    }
    f.ended = true;
    ++ended_;
    f.cold->condition = nullptr;
    if (f.root) f.root.destroy();
    f.root = {};
    if (!resuming_) compact();
}

void TaskScheduler::resumeDue() {
    resuming_ = true;
    const std::uint64_t frame = clock_.frameCount;
    const size_t count = fibers_.size(); // tasks started during this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        TaskFiber& f = *fibers_[i];
        if (f.ended || f.inStep || f.steppedInFrame == frame) continue;
        if (f.wait == TaskFiber::Wait::Frame) { // the common wait, resumed without the general checks
            f.steppedInFrame = frame;
            f.throughWait = true;
            f.wait = TaskFiber::Wait::None;
            f.inStep = true;
            f.resumeAt.resume();
            f.inStep = false;
            if (f.root.done() || f.stopRequested) [[unlikely]]
                afterLastStep(f);
            continue;
        }
        bool due = false;
        switch (f.wait) {
        case TaskFiber::Wait::None:
        case TaskFiber::Wait::Frame: due = true; break;
        case TaskFiber::Wait::ScaledTime: due = clock_.time >= f.until; break;
        case TaskFiber::Wait::UnscaledTime: due = clock_.unscaledTime >= f.until; break;
        case TaskFiber::Wait::Condition: due = f.cold->condition(); break;
        case TaskFiber::Wait::OtherTask: due = !isRunning(f.cold->other); break;
        }
        if (due && !f.ended) resume(f);
    }
    resuming_ = false;
    compact();
}

void TaskScheduler::compact() {
    if (ended_ == 0) return; // the usual frame: nothing ended, nothing to sweep
    std::erase_if(fibers_, [this](TaskFiber* f) {
        if (!f->ended) return false;
        TaskFiberCold* cold = f->cold;
        *cold = TaskFiberCold{}; // lets go of its name and condition
        *f = TaskFiber{};
        f->cold = cold;
        free_.push_back(f);
        return true;
    });
    ended_ = 0;
}

TaskFiber* TaskScheduler::find(TaskHandle handle) const {
    if (!handle) return nullptr;
    // Records are listed in start order, so ids ascend: binary search.
    auto it = std::lower_bound(fibers_.begin(), fibers_.end(), handle.id,
                               [](const TaskFiber* f, std::uint64_t id) { return f->id < id; });
    if (it == fibers_.end() || (*it)->id != handle.id) return nullptr;
    return *it;
}

void TaskScheduler::stop(TaskHandle handle) {
    if (TaskFiber* f = find(handle)) end(*f);
}

void TaskScheduler::stop(TaskOwner owner, std::string_view name) {
    const bool wasResuming = resuming_;
    resuming_ = true;
    for (size_t i = 0; i < fibers_.size(); ++i) {
        TaskFiber& f = *fibers_[i];
        if (!f.ended && f.cold->owner == owner && f.cold->name == name) end(f);
    }
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

void TaskScheduler::stopOwnedBy(TaskOwner owner) {
    const bool wasResuming = resuming_;
    resuming_ = true; // keep the list still while we walk it
    for (size_t i = 0; i < fibers_.size(); ++i) {
        TaskFiber& f = *fibers_[i];
        if (!f.ended && f.cold->owner == owner) end(f);
    }
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

void TaskScheduler::stopAll() {
    const bool wasResuming = resuming_;
    resuming_ = true;
    for (size_t i = 0; i < fibers_.size(); ++i) end(*fibers_[i]);
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
    const TaskFiber* f = find(handle);
    return f && !f->ended && !(f->stopRequested);
}

size_t TaskScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(fibers_.begin(), fibers_.end(),
                                             [](const auto& f) { return !f->ended && !f->stopRequested; }));
}

size_t TaskScheduler::runningCount(TaskOwner owner) const {
    return static_cast<size_t>(std::count_if(fibers_.begin(), fibers_.end(), [owner](const auto& f) {
        return !f->ended && !f->stopRequested && f->cold->owner == owner;
    }));
}

} // namespace engine
