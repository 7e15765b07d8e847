#pragma once
// Test fixture: components that write every callback they receive to one
// journal, so a test can compare the exact order of callbacks with a list.
//
// A line reads "<object>.<hook>" for a Recorder and "<object>.w.<hook>" for a
// Watcher (the second type). Hooks: awake enable start fixed update late gui
// disable destroy; "ping" is the method delayed calls reach by name.
// An action can be hung on a line: it runs right after that line is recorded,
// which is how a test acts from inside a given callback.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/world.h"

namespace coretest {

class Journal {
public:
    void record(engine::Component& c, std::string_view prefix, std::string_view hook);
    // A line that does not come from a component (a system, a frame task).
    void note(std::string line) { lines_.push_back(std::move(line)); }
    // Every line since the last take().
    std::vector<std::string> take();
    // Runs `action` once, right after the next time `line` is recorded.
    void once(std::string line, std::function<void(engine::Component&)> action);
    // Runs `action` every time `line` is recorded.
    void always(std::string line, std::function<void(engine::Component&)> action);
    void clear();

    // What the world's clock said during the last fixed step (to check the fixed delta).
    float lastFixedDelta = -1;

private:
    struct Action {
        std::string line;
        std::function<void(engine::Component&)> run;
        bool repeat;
    };
    std::vector<std::string> lines_;
    std::vector<Action> actions_;
};

// The one journal the recording components write to (components are made by
// the world with no arguments). Each test clears it in SetUp.
Journal& journal();

class Recorder : public engine::Component {
public:
    void awake() override { log("awake"); }
    void onEnable() override { log("enable"); }
    void start() override { log("start"); }
    void fixedUpdate() override;
    void update() override { log("update"); }
    void lateUpdate() override { log("late"); }
    void onGUI() override { log("gui"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
    void Ping() { log("ping"); }

    static void describe(engine::TypeBuilder<Recorder>& t) { t.method("Ping", &Recorder::Ping); }

protected:
    virtual std::string_view prefix() const { return ""; }
    void log(std::string_view hook) { journal().record(*this, prefix(), hook); }
};

class Watcher : public Recorder {
public:
    static void describe(engine::TypeBuilder<Watcher>& t) { t.method("Ping", &Watcher::Ping); }

protected:
    std::string_view prefix() const override { return "w."; }
};

// A world whose clock steps in exact binary fractions, with both types registered.
struct RecordingWorld {
    RecordingWorld();
    engine::World world;
    // One object with a Recorder in the running (persistent) scene.
    Recorder& spawn(const std::string& name);
};

} // namespace coretest
