#pragma once
// Test fixture for frame tasks and delayed calls: a component that owns them,
// and a trail that stamps every line with the frame it was written in.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/world.h"

namespace tasktest {

// Lines like "tick@3": what happened, and in which frame (0 = before the first).
struct Trail {
    const engine::Time* clock = nullptr;
    std::vector<std::string> lines;
    void operator()(const std::string& what) { lines.push_back(what + "@" + std::to_string(clock->frameCount)); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

// Counts the coroutine frames it lives in as they are destroyed.
struct Guard {
    int* ended;
    ~Guard() { ++*ended; }
};

class Host : public engine::Component {
public:
    Trail* trail = nullptr;
    std::function<void(Host&)> onUpdate; // runs in update() when set
    static inline int ticksEver = 0;      // counts calls even after the host is gone

    void update() override {
        if (onUpdate) onUpdate(*this);
    }
    void Tick() { note("tick"); }
    void Tock() { note("tock"); }
    void SetValue(int) { note("value"); }
    static void describe(engine::TypeBuilder<Host>& t) {
        t.method("Tick", &Host::Tick).method("Tock", &Host::Tock).method("SetValue", &Host::SetValue);
    }

private:
    void note(const std::string& what) {
        ++ticksEver;
        if (trail) (*trail)(gameObject().name() + "." + what);
    }
};

// A host and a second one in a world whose frames are a quarter second long.
class HostFixture {
public:
    static constexpr float kFrame = 0.25f;
    HostFixture() {
        world.types().add<Host>("Host");
        trail.clock = &world.time();
        host = &addHost("H");
        other = &addHost("O");
    }
    Host& addHost(const std::string& name) {
        Host* h = world.createObject(name).addComponent<Host>();
        h->trail = &trail;
        return *h;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    // Declared before the world, so tasks still held by the world can use them while it goes.
    Trail trail;
    int ended = 0;
    engine::World world;
    Host* host = nullptr;
    Host* other = nullptr;
};

} // namespace tasktest
