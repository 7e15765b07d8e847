/*
 * Runs bytes through the engine's scene parser, builder and scheduler, and reports how far they
 * got. Everything and Lists hold references, prefabs and method calls, and Target supplies the
 * methods to call, so one scene can change or destroy objects while its hooks run. The types are
 * registered first, since both the scene and the templates are read against that registry. Each
 * call has its own world; the template directory on disk is shared by all calls in the process.
 */
#include "fuzz/scene_loader_entry.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_parser.h"

namespace fuzzing {

namespace {

using engine::Component;
using engine::GameObject;
using engine::MethodCall;
using engine::Prefab;
using engine::Ref;

// The values leave a gap, and 200 fits an unsigned byte but not a signed one, so a codec that
// counted positions or narrowed through a signed type would get Large wrong.
enum class Kind : std::uint8_t { Small, Large = 200 };
enum class Side : int { Left = -1, Right = 1 };

} // namespace
} // namespace fuzzing

namespace engine {
ENGINE_DECLARE_NAMED_ENUM(fuzzing::Kind);
ENGINE_DECLARE_NAMED_ENUM(fuzzing::Side);
// Each name carries its number because neither enumeration counts up from 0 in ones: "Large" is
// second but means 200, and "Left" is -1.
ENGINE_ENUM_CODEC_WITH_VALUES(fuzzing::Kind, {"Small", 0}, {"Large", 200})
ENGINE_ENUM_CODEC_WITH_VALUES(fuzzing::Side, {"Left", -1}, {"Right", 1})
} // namespace engine

namespace fuzzing {
namespace {

// What method-call fields can reach; some of it changes the world mid-frame.
class Target : public Component {
public:
    int hits = 0;
    float scale = 1;
    bool on = false;
    std::string label;
    void Hit() { ++hits; }
    void SetHits(int v) { hits = v; }
    void SetScale(float v) { scale = v; }
    // Does more than set the flag: SetOn(false) also deactivates the object, possibly while its
    // other components are still in this frame's hooks.
    void SetOn(bool v) {
        on = v;
        gameObject().setActive(v);
    }
    void SetLabel(const std::string& v) { label = v; }
    // The caller may sit on the same object. In the Trap template, Everything's start() calls this
    // on its own object and then carries on with the rest of start().
    void Vanish() { world().destroy(gameObject()); }
    // The method is given as text, so the string has to stay the same as the name registered in
    // describe().
    void Later() { Invoke("Hit", 0); }
    static void describe(engine::TypeBuilder<Target>& t) {
        t.field("hits", &Target::hits).field("scale", &Target::scale).field("on", &Target::on);
        t.field("label", &Target::label);
        // Between them the methods take no argument, an int, a float, a bool and a string, so each
        // of these argument forms can be reached from a scene.
        t.method("Hit", &Target::Hit).method("SetHits", &Target::SetHits).method("SetScale", &Target::SetScale);
        t.method("SetOn", &Target::SetOn).method("SetLabel", &Target::SetLabel).method("Vanish", &Target::Vanish);
        t.method("Later", &Target::Later);
    }
};

// One field of every kind the codecs know.
class Everything : public Component {
public:
    int count = 0;
    float speed = 0;
    double weight = 0;
    bool flag = false;
    std::string text;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 colour{0.0f};
    // glm's constructor takes w first, so this is the identity rotation and a scene that omits
    // "turn" gets its prefab unrotated.
    glm::quat turn{1, 0, 0, 0};
    Kind kind = Kind::Small;
    Side side = Side::Left;
    Ref<GameObject> other;
    Ref<Target> target;
    Ref<Component> anyComponent;
    Prefab prefab;
    MethodCall onStart;

    // The method call runs before prefab and other are tested, because it may destroy the object
    // that other names. In Crate, SetHits(3) reaches Lid first, then a Pebble is created under
    // Lid.
    void start() override {
        onStart.invoke();
        if (prefab) instantiate(world(), prefab, offset, turn, other ? &other->transform() : nullptr);
    }
    // Both references are tested again on every update, since a method call may have removed their
    // objects in the meantime.
    void update() override {
        if (target) target->hits += count;
        if (other) other->transform().setLocalPosition(offset);
    }
    static void describe(engine::TypeBuilder<Everything>& t) {
        t.field("count", &Everything::count).field("speed", &Everything::speed).field("weight", &Everything::weight);
        t.field("flag", &Everything::flag).field("text", &Everything::text).field("size", &Everything::size);
        t.field("offset", &Everything::offset).field("colour", &Everything::colour).field("turn", &Everything::turn);
        t.field("kind", &Everything::kind).field("side", &Everything::side).field("other", &Everything::other);
        t.field("target", &Everything::target).field("anyComponent", &Everything::anyComponent);
        t.field("prefab", &Everything::prefab).field("onStart", &Everything::onStart);
    }
};

// Lists of each kind of thing, lists of lists.
class Lists : public Component {
public:
    std::vector<int> numbers;
    std::vector<std::string> names;
    std::vector<glm::vec3> points;
    std::vector<std::vector<int>> grid;
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Target>> targets;
    std::vector<Prefab> prefabs;
    std::vector<MethodCall> calls;

    void start() override {
        for (const MethodCall& c : calls) c.invoke();
        // Prefabs and points pair up by index and the shorter list ends the loop: three prefabs
        // with two points create at most two objects. An empty prefab is skipped but still uses up
        // its point.
        for (size_t i = 0; i < prefabs.size() && i < points.size(); ++i)
            if (prefabs[i]) instantiate(world(), prefabs[i], points[i]);
    }
    static void describe(engine::TypeBuilder<Lists>& t) {
        t.field("numbers", &Lists::numbers).field("names", &Lists::names).field("points", &Lists::points);
        t.field("grid", &Lists::grid).field("objects", &Lists::objects).field("targets", &Lists::targets);
        t.field("prefabs", &Lists::prefabs).field("calls", &Lists::calls);
    }
};

void registerTypes(engine::ComponentRegistry& types) {
    types.add<Target>("Target");
    types.add<Everything>("Everything");
    types.add<Lists>("Lists");
}

// Object templates the inputs may name, written once to a private content
// directory and read through the scene manager's own template cache.
const char* const kTemplates[][2] = {
    {"Pebble", R"({"objects": [{"name": "Pebble", "components": [{"type": "Target", "fields": {"hits": 1}}]}]})"},
    {"Crate", R"({"objects": [
        {"name": "Crate", "components": [{"type": "Everything", "fields": {"prefab": "Pebble", "other": "Lid",
          "target": "Lid", "onStart": {"object": "Lid", "component": "Target", "method": "SetHits", "arg": 3}}}]},
        {"name": "Lid", "parent": "Crate", "components": [{"type": "Target"}]}]})"},
    {"Trap", R"({"objects": [{"name": "Trap", "components": [{"type": "Target"}, {"type": "Everything",
          "fields": {"onStart": {"object": "Trap", "component": "Target", "method": "Vanish"}}}]}]})"},
    {"Loop", R"({"objects": [{"name": "Loop", "components": [{"type": "Everything", "fields": {"prefab": "Loop"}}]}]})"},
    {"Broken", R"({"objects": [{"name": "Broken", "components": [{"type": "Nope"}]}]})"},
};

// Owns the directory of template files: the constructor writes it, the destructor removes it with
// everything inside.
class TemplateDir {
public:
    TemplateDir() {
        std::error_code ec;
        // The process id keeps fuzzers running side by side apart, so one that exits does not
        // delete the files another is reading.
        dir_ = std::filesystem::temp_directory_path(ec) / ("reedwater-fuzz-templates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates", ec);
        // "Pebble" becomes templates/Pebble.json. The stream is a temporary, so each file is
        // flushed and closed before the next one is opened.
        for (const auto& t : kTemplates) std::ofstream(dir_ / "templates" / (std::string(t[0]) + ".json")) << t[1];
    }
    ~TemplateDir() {
        // The error_code form reports a failed removal instead of throwing, which would end the
        // process from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

} // namespace

SceneLoaderOutcome loadSceneBytes(const std::uint8_t* data, std::size_t size) {
    // Created by the first call and kept until the process exits, so the templates are not
    // rewritten for every input.
    static const TemplateDir templateDir;
    SceneLoaderOutcome outcome;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Declared ahead of the parse result and the builder, so it is destroyed after them.
    engine::World world;
    registerTypes(world.types());
    engine::SceneManager& scenes = engine::SceneManager::install(world, templateDir.path());
    engine::TemplateCache& templates = scenes.templates();
    engine::SceneParseResult parsed = engine::parseScene(text, "fuzz.json", world.types(), templates.source());
    if (!parsed.scene) {
        outcome.error = parsed.error;
        return outcome;
    }
    outcome.parsed = true;

    // Build the way an asynchronous load does: a few objects per slice.
    engine::Scene& scene = world.createScene("Fuzz");
    engine::SceneBuilder builder(world, *parsed.scene, scene, templates.source());
    // step() returns true when no work is left. A failed build must end the loop too, as failed()
    // is asked only afterwards.
    while (!builder.step(3)) {
    }
    // Here parsed stays true while built stays false, which tells a refused build from a refused
    // parse. The partly built scene is discarded and never activated.
    if (builder.failed()) {
        outcome.error = builder.error();
        world.discardScene(scene);
        return outcome;
    }
    outcome.built = true;
    world.activateScene(scene);
    world.step(1.0f / 60);
    // The second frame steps the world again after the changes made by the first.
    world.step(1.0f / 60);
    return outcome;
}

} // namespace fuzzing
