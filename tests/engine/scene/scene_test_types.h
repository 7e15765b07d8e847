#pragma once
// Test fixture: component types the scene test files use, a journal of the
// lifecycle callbacks of Marker components (to show a scene was left alone),
// and a scratch content directory with scenes/ and templates/.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/world.h"

namespace scenetest {

enum class Mode : int { Calm = 0, Busy = 1, Wild = 5 };

} // namespace scenetest

namespace engine {
ENGINE_DECLARE_NAMED_ENUM(scenetest::Mode);
} // namespace engine

namespace scenetest {

// "<object>.<hook>" for every Marker callback, in order.
std::vector<std::string>& markerJournal();

class Marker : public engine::Component {
public:
    Marker() { ++live; }
    ~Marker() override { --live; }
    static inline int live = 0; // Markers that exist, built or not
    int updates = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { ++updates; }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

protected:
    void note(const std::string& hook) { markerJournal().push_back(gameObject().name() + "." + hook); }
};

// A Marker with heavy work to prepare: prepare() goes in the journal too,
// with the field value it saw.
class Warmed : public Marker {
public:
    int level = 0;
    int prepared = 0;
    void prepare() override {
        ++prepared;
        note("prepare " + std::to_string(level));
    }
    static void describe(engine::TypeBuilder<Warmed>& t) { t.field("level", &Warmed::level); }
};

// A Marker whose preparation takes `parts` calls of prepare(): each does one
// part (journalled) and asks to be called again until the last.
class Piecewise : public Marker {
public:
    int parts = 1;
    int done = 0;
    void prepare() override {
        note("part " + std::to_string(++done));
        if (done < parts) prepareAgain();
    }
    static void describe(engine::TypeBuilder<Piecewise>& t) { t.field("parts", &Piecewise::parts); }
};

// A Marker whose prepare() takes `ms` milliseconds of the clock.
class Slow : public Marker {
public:
    int ms = 0;
    void prepare() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        note("prepare");
    }
    static void describe(engine::TypeBuilder<Slow>& t) { t.field("ms", &Slow::ms); }
};

class Buddy : public engine::Component {
public:
    int count = 0;
    int pings = 0;
    void SetCount(int v) { count = v; }
    void Ping() { ++pings; }
    static void describe(engine::TypeBuilder<Buddy>& t) {
        t.field("count", &Buddy::count).method("SetCount", &Buddy::SetCount).method("Ping", &Buddy::Ping);
    }
};

// A field of every kind.
class Probe : public engine::Component {
public:
    int count = 0;
    float speed = 0;
    double weight = 0;
    bool flag = false;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 colour{0.0f};
    glm::quat turn{1, 0, 0, 0};
    Mode mode = Mode::Calm;
    std::vector<int> numbers;
    std::vector<std::string> names;
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Ref<Buddy> buddy;
    engine::Prefab prefab;
    engine::MethodCall onPress;
    static void describe(engine::TypeBuilder<Probe>& t);
};

void registerTypes(engine::ComponentRegistry& types);

// The fixture files in tests/engine/scene/data.
std::string dataDir();

// A content directory of its own, removed when the test ends. It starts with
// the fixture scenes and templates; tests add files of their own.
class ScratchContent {
public:
    ScratchContent();
    ~ScratchContent();
    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;
    const std::string& dir() const { return dir_; }
    void writeScene(const std::string& name, const std::string& text) const;
    void writeTemplate(const std::string& name, const std::string& text) const;
    void writeFile(const std::string& relative, const std::string& text) const;

private:
    std::string dir_;
};

} // namespace scenetest
