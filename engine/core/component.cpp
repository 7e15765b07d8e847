/*
 * Passes a component's requests on to its world, which holds the frame tasks and delayed calls
 * under the component's pointer. A delayed call is asked for by name, but the name is resolved
 * through the type registry when it is scheduled, so a wrong one is reported then and not when the
 * delay runs out. The world is reached through the owning object, so a component must be attached
 * before these are used.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) { world().setComponentEnabled(*this, on); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && awakened_ && !destroying_ && !owner_->destroying() && owner_->activeInHierarchy();
}

TaskHandle Component::startTask(Task task, std::string name) {
    // The component's own enabled flag is not consulted: a disabled component on an active object
    // can still start tasks.
    if (destroying_ || owner_->destroying() || !owner_->activeInHierarchy()) {
        logLine("frame task '" + name + "' not started: object '" + owner_->name() + "' is inactive");
        return {};
    }
    // Between frames, what the first step destroys (an immediate scene load
    // tears down this very component) is freed only after the step returns.
    World::FlushHold hold(world());
    return world().tasks().start(std::move(task), this, std::move(name));
}

void Component::stopTask(TaskHandle handle) { world().tasks().stop(handle); }
void Component::stopTask(std::string_view name) { world().tasks().stop(this, name); }
void Component::stopAllTasks() { world().tasks().stopOwnedBy(this); }

namespace {
// Gives null, after one log line, when the type is unregistered, the name is unknown or the method
// takes an argument, since a delayed call has no value to pass.
const MethodInfo* callable(const Component& c, std::string_view method) {
    const ComponentType* type = c.world().types().typeOf(c);
    const MethodInfo* info = type ? type->method(method) : nullptr;
    if (!info || info->arg != ArgKind::None) {
        logLine("Invoke: " + std::string(type ? type->name : "an unregistered component") +
                " has no method '" + std::string(method) + "' without arguments; nothing scheduled");
        return nullptr;
    }
    return info;
}
} // namespace

void Component::Invoke(std::string_view method, float delay) {
    // A repeat rate of 0 stands for a single call.
    InvokeRepeating(method, delay, 0);
}

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    if (destroying_) return;
    // The scheduled lambda keeps this pointer into the type's list of methods, so that list must
    // not change while calls are pending.
    const MethodInfo* info = callable(*this, method);
    if (!info) return;
    // The world cancels every pending call of a component when it is destroyed,
    // so the pointer is never used after that.
    world().delayedCalls().schedule(this, std::string(method), delay, repeatRate,
                                    [this, info] { info->call(*this, MethodArg{}); });
}

void Component::CancelInvoke() { world().delayedCalls().cancelAll(this); }
void Component::CancelInvoke(std::string_view method) { world().delayedCalls().cancel(this, method); }
bool Component::IsInvoking() const { return world().delayedCalls().isPending(this); }
bool Component::IsInvoking(std::string_view method) const { return world().delayedCalls().isPending(this, method); }

} // namespace engine
