/*
 * Appends each callback line to one shared journal and then runs the actions hung on that line, so
 * a test can act from inside a callback. The world fixture registers both recording types and sets
 * a fixed step that adds up exactly.
 */
#include "recorder.h"

namespace coretest {

Journal& journal() {
    static Journal j;
    return j;
}

void Journal::record(engine::Component& c, std::string_view prefix, std::string_view hook) {
    std::string line = c.gameObject().name() + "." + std::string(prefix) + std::string(hook);
    lines_.push_back(line);
    // Run matching actions; an action may hang new ones, which wait for a later line.
    std::vector<Action> due;
    for (auto it = actions_.begin(); it != actions_.end();) {
        if (it->line == line) {
            // Copied out before the erase, so a one-shot is already off the list when it runs and
            // cannot fire again if its own action records the same line.
            due.push_back(*it);
            if (!it->repeat) {
                it = actions_.erase(it);
                continue;
            }
        }
        ++it;
    }
    for (Action& a : due) a.run(c);
}

std::vector<std::string> Journal::take() {
    // Swapping empties lines_ but leaves the hung actions in place.
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

void Journal::once(std::string line, std::function<void(engine::Component&)> action) {
    actions_.push_back(Action{std::move(line), std::move(action), false});
}

void Journal::always(std::string line, std::function<void(engine::Component&)> action) {
    actions_.push_back(Action{std::move(line), std::move(action), true});
}

void Journal::clear() {
    lines_.clear();
    actions_.clear();
    lastFixedDelta = -1;
}

void Recorder::fixedUpdate() {
    // Read inside the hook, because deltaTime goes back to the frame's value after the fixed
    // steps.
    journal().lastFixedDelta = world().time().deltaTime;
    log("fixed");
}

RecordingWorld::RecordingWorld() {
    world.types().add<Recorder>("Recorder");
    world.types().add<Watcher>("Watcher");
    world.time().fixedDeltaTime = 0.0625f; // 1/16: every sum below is exact
}

Recorder& RecordingWorld::spawn(const std::string& name) {
    return *world.createObject(name).addComponent<Recorder>();
}

} // namespace coretest
