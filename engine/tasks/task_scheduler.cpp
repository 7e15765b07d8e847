#include "engine/tasks/task_scheduler.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/tasks/task_fiber.h"

namespace engine {

namespace {
TaskFiber& fiberOf(Task::Handle h) {
    TaskFiber* f = h.promise().fiber;
    ENGINE_CHECK(f, "a frame task was awaited before it was started: start it with startTask() first");
    return *f;
}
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

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    TaskFiber& f = fiberOf(h);
    f.wait = TaskFiber::Wait::Frame;
    f.resumeAt = h;
}

bool WaitUntil::await_suspend(Task::Handle h) {
    TaskFiber& f = fiberOf(h);
    if (!f.throughWait && condition()) { // already true: go straight on, once per step
        f.throughWait = true;
        return false;
    }
    f.wait = TaskFiber::Wait::Condition;
    f.condition = std::move(condition); // the awaiter is not used again once suspended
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
    f.other = other;
    f.resumeAt = h;
    return true;
}

// ---- scheduler ---------------------------------------------------------------

TaskScheduler::TaskScheduler(const Time& clock) : clock_(clock) {}

TaskScheduler::~TaskScheduler() {
    for (auto& f : fibers_)
        if (!f->ended && f->root) f->root.destroy();
}

TaskHandle TaskScheduler::start(Task task, TaskOwner owner, std::string name) {
    Task::Handle root = task.release();
    if (!root) return {};
    auto fiber = std::make_unique<TaskFiber>();
    fiber->scheduler = this;
    fiber->id = nextId_++;
    fiber->owner = owner;
    fiber->name = std::move(name);
    fiber->root = root;
    fiber->resumeAt = root;
    root.promise().fiber = fiber.get();
    TaskFiber& f = *fiber;
    const TaskHandle handle{f.id};
    fibers_.push_back(std::move(fiber));
    resume(f); // may end it (and free it)
    return handle;
}

void TaskScheduler::resume(TaskFiber& f) {
    f.steppedInFrame = clock_.frameCount;
    f.throughWait = f.wait != TaskFiber::Wait::None; // resumed from a wait: that was this step's one
    if (f.wait == TaskFiber::Wait::Condition) f.condition = nullptr;
    f.wait = TaskFiber::Wait::None;
    std::coroutine_handle<> at = f.resumeAt;
    f.inStep = true;
    at.resume();
    f.inStep = false;
    if (f.root.done()) {
        if (f.root.promise().error) {
            try {
                std::rethrow_exception(f.root.promise().error);
            } catch (const std::exception& e) {
                logLine("frame task '" + f.name + "' ended with an error: " + e.what());
            } catch (...) {
                logLine("frame task '" + f.name + "' ended with an unknown error");
            }
        }
        end(f);
    } else if (f.stopRequested) {
        end(f);
    }
}

void TaskScheduler::end(TaskFiber& f) {
    if (f.ended) return;
    if (f.inStep) { // it is running further up the stack: end it when its step returns
        f.stopRequested = true;
        return;
    }
    f.ended = true;
    f.condition = nullptr;
    if (f.root) f.root.destroy();
    f.root = {};
    if (!resuming_) compact();
}

void TaskScheduler::resumeDue() {
    resuming_ = true;
    const size_t count = fibers_.size(); // tasks started during this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        TaskFiber& f = *fibers_[i];
        if (f.ended || f.inStep || f.steppedInFrame == clock_.frameCount) continue;
        bool due = false;
        switch (f.wait) {
        case TaskFiber::Wait::None:
        case TaskFiber::Wait::Frame: due = true; break;
        case TaskFiber::Wait::ScaledTime: due = clock_.time >= f.until; break;
        case TaskFiber::Wait::UnscaledTime: due = clock_.unscaledTime >= f.until; break;
        case TaskFiber::Wait::Condition: due = f.condition(); break;
        case TaskFiber::Wait::OtherTask: due = !isRunning(f.other); break;
        }
        if (due && !f.ended) resume(f);
    }
    resuming_ = false;
    compact();
}

void TaskScheduler::compact() {
    std::erase_if(fibers_, [](const std::unique_ptr<TaskFiber>& f) { return f->ended; });
}

TaskFiber* TaskScheduler::find(TaskHandle handle) const {
    if (!handle) return nullptr;
    // Fibers are kept in start order, so ids ascend: binary search.
    auto it = std::lower_bound(fibers_.begin(), fibers_.end(), handle.id,
                               [](const std::unique_ptr<TaskFiber>& f, std::uint64_t id) { return f->id < id; });
    if (it == fibers_.end() || (*it)->id != handle.id) return nullptr;
    return it->get();
}

void TaskScheduler::stop(TaskHandle handle) {
    if (TaskFiber* f = find(handle)) end(*f);
}

void TaskScheduler::stop(TaskOwner owner, std::string_view name) {
    const bool wasResuming = resuming_;
    resuming_ = true;
    for (size_t i = 0; i < fibers_.size(); ++i) {
        TaskFiber& f = *fibers_[i];
        if (!f.ended && f.owner == owner && f.name == name) end(f);
    }
    resuming_ = wasResuming;
    if (!resuming_) compact();
}

void TaskScheduler::stopOwnedBy(TaskOwner owner) {
    const bool wasResuming = resuming_;
    resuming_ = true; // keep the list still while we walk it
    for (size_t i = 0; i < fibers_.size(); ++i) {
        TaskFiber& f = *fibers_[i];
        if (!f.ended && f.owner == owner) end(f);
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
        return !f->ended && !f->stopRequested && f->owner == owner;
    }));
}

} // namespace engine
