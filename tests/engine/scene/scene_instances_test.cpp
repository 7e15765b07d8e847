// Templates placed in a scene file: each entry brings in the template's
// objects under its own name, parent and transform; references inside one
// instance stay inside it, so two instances never mix up their parts; the
// file reaches into an instance with "Instance/Child"; templates may hold
// instances of other templates; and bad entries are refused naming the entry.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "scene_test_types.h"

namespace {

using scenetest::Probe;

// Writes scene texts that place templates, loads them and follows the references between the
// resulting objects. The constructor registers the types and writes the "Bird" and "Flock"
// templates that the scenes name, so both exist before a load. load() answers with the object
// called "Root", so every text given to it must contain one. Parts of two copies share their
// names, so the tests find each part from its own instance's transform and compare addresses.
// Faulty entries bypass load() and are judged by the log.
class SceneInstancesTest : public testing::Test {
protected:
    SceneInstancesTest() {
        scenetest::registerTypes(world.types());
        scenes = &engine::SceneManager::install(world, content.dir());
        // A bird whose probe points at its own wing.
        content.writeTemplate("Bird", R"({"objects": [
          {"name": "Bird", "components": [{"type": "Probe", "fields": {"target": "Wing", "count": 1}}]},
          {"name": "Wing", "parent": "Bird", "transform": {"position": [0.5, 0, 0]}}]})");
        // A flock: a template holding two instances of another.
        content.writeTemplate("Flock", R"({"objects": [
          {"name": "Flock", "components": [{"type": "Probe", "fields": {"targets": ["Lead", "Lead/Wing"]}}]},
          {"template": "Bird", "name": "Lead", "parent": "Flock", "transform": {"position": [0, 0, 1]}},
          {"template": "Bird", "name": "Second", "parent": "Flock", "transform": {"position": [0, 0, 2]}}]})");
    }
    // Returns null when the scene is refused, when no scene is active or when it has no "Root", so
    // one ASSERT_NE at the head of a test covers all three. Each call overwrites the scene file
    // "S".
    engine::GameObject* load(const std::string& text) {
        content.writeScene("S", text);
        if (!scenes->loadScene("S")) return nullptr;
        // The tests look at the scene after its first frame, not straight after the load.
        world.step(1.0f / 60);
        return world.activeScene() ? world.find("Root") : nullptr;
    }
    engine::World world;
    scenetest::ScratchContent content;
    engine::SceneManager* scenes = nullptr;
};

TEST_F(SceneInstancesTest, EachInstanceHasItsOwnPartsAndTakesTheEntrysNameParentAndPlace) {
    ASSERT_NE(load(R"({"objects": [
      {"name": "Root"},
      {"template": "Bird", "name": "Duck 1", "parent": "Root", "transform": {"position": [10, 0, 0]}},
      {"template": "Bird", "name": "Duck 2", "parent": "Root", "transform": {"position": [20, 0, 0]}},
      {"name": "Watcher", "components": [{"type": "Probe", "fields": {"target": "Duck 2/Wing", "targets": ["Duck 1"]}}]}]})"),
              nullptr);
    engine::GameObject* d1 = world.find("Duck 1");
    engine::GameObject* d2 = world.find("Duck 2");
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(d1->transform().parent(), &world.find("Root")->transform());
    // The entry's position is local to its parent.
    EXPECT_EQ(d2->transform().localPosition(), glm::vec3(20, 0, 0));
    // Searched from the duck's own transform, since both ducks have a part called "Wing".
    const engine::Transform* wing1 = d1->transform().find("Wing");
    const engine::Transform* wing2 = d2->transform().find("Wing");
    ASSERT_TRUE(wing1 && wing2);
    // The template says just "Wing", a name that exists twice in the loaded scene. Each copy has
    // to resolve it among its own parts, or both ducks would point at one wing.
    EXPECT_EQ(d1->getComponent<Probe>()->target.get(), &wing1->gameObject()) << "the first duck's own wing";
    EXPECT_EQ(d2->getComponent<Probe>()->target.get(), &wing2->gameObject()) << "the second duck's own wing";
    EXPECT_EQ(d1->getComponent<Probe>()->count, 1) << "the template's field values come along";
    const Probe* watcher = world.find("Watcher")->getComponent<Probe>();
    EXPECT_EQ(watcher->target.get(), &wing2->gameObject()) << "\"Duck 2/Wing\" reaches into the instance";
    ASSERT_EQ(watcher->targets.size(), 1u);
    EXPECT_EQ(watcher->targets[0].get(), d1) << "an instance's name is its root";
}

TEST_F(SceneInstancesTest, TemplatesHoldInstancesOfOtherTemplates) {
    ASSERT_NE(load(R"({"objects": [
      {"name": "Root"},
      {"template": "Flock", "name": "Flock A", "parent": "Root"},
      {"template": "Flock", "name": "Flock B", "parent": "Root", "transform": {"position": [0, 5, 0]}}]})"),
              nullptr);
    engine::GameObject* a = world.find("Flock A");
    engine::GameObject* b = world.find("Flock B");
    ASSERT_TRUE(a && b);
    // The second flock is the one examined: a lookup that stopped at the first match in the scene
    // would land in flock A.
    const Probe* pb = b->getComponent<Probe>();
    ASSERT_EQ(pb->targets.size(), 2u);
    const engine::Transform* leadB = b->transform().find("Lead");
    ASSERT_NE(leadB, nullptr);
    EXPECT_EQ(pb->targets[0].get(), &leadB->gameObject()) << "flock B's own lead";
    // "Lead/Wing" is written inside the Flock template, so it reaches from one template into an
    // instance of another.
    EXPECT_EQ(pb->targets[1].get(), &leadB->find("Wing")->gameObject()) << "and that lead's own wing";
    EXPECT_EQ(leadB->gameObject().getComponent<Probe>()->target.get(), &leadB->find("Wing")->gameObject());
    // Flock B stands at (0,5,0) and "Second" at (0,0,2) within it, giving (0,5,2). Nothing is
    // rotated, so exact comparison works.
    EXPECT_EQ(b->transform().find("Second")->position(), glm::vec3(0, 5, 2));
}

TEST_F(SceneInstancesTest, AnEntryOverridesFieldsAndAddsComponentsOfItsOwnCopyOnly) {
    ASSERT_NE(load(R"({"objects": [
      {"name": "Root"},
      {"name": "Pond"},
      {"template": "Bird", "name": "Duck 1", "parent": "Root",
       "components": [{"type": "Probe", "fields": {"count": 7, "targets": ["Pond"]}}, {"type": "Marker"}]},
      {"template": "Bird", "name": "Duck 2", "parent": "Root"}]})"),
              nullptr);
    const Probe* p1 = world.find("Duck 1")->getComponent<Probe>();
    const Probe* p2 = world.find("Duck 2")->getComponent<Probe>();
    // The entry's Probe is matched with the one the template already has, and only the fields it
    // lists change: count goes from 1 to 7, while target, which it leaves out, is kept.
    EXPECT_EQ(p1->count, 7) << "set again after the template's own value";
    ASSERT_EQ(p1->targets.size(), 1u);
    // The Bird template has no "Pond", so this name can only be found among the scene file's own
    // objects.
    EXPECT_EQ(p1->targets[0].get(), world.find("Pond")) << "an override's reference sees the file";
    EXPECT_EQ(p1->target.get(), &world.find("Duck 1")->transform().find("Wing")->gameObject())
        << "the template's own references stay its own";
    EXPECT_NE(world.find("Duck 1")->getComponent<scenetest::Marker>(), nullptr) << "a component the template lacks is added";
    EXPECT_EQ(p2->count, 1) << "the other copy keeps the template's values";
    EXPECT_EQ(world.find("Duck 2")->getComponent<scenetest::Marker>(), nullptr);
}

// The entry is pasted behind a valid "Root" object, so it must be one complete JSON object with no
// comma after it. The other text is a fragment that has to occur in some line of the log.
struct BadEntry {
    const char* entry;
    const char* mustSay;
};

TEST_F(SceneInstancesTest, BadEntriesAreRefusedNamingTheEntry) {
    // "Later" is the name of no object in the file, and "Root" is a plain object with no part
    // called "Wing", so the last two rows fail on names that cannot be resolved.
    const BadEntry cases[] = {
        {R"({"template": "Nope", "name": "Ghost"})", "object \"Ghost\""},
        {R"({"template": "Bird", "name": "Duck", "tag": "Duck"})", "unknown key \"tag\""},
        {R"({"template": "Bird", "name": "Duck", "components": [{"type": "Probe", "fields": {"target": "Wing"}}]})",
         "no object \"Wing\""}, // an override sees the file's names, not the template's
        {R"({"template": 5})", "must be a template's name"},
        {R"({"template": "Bird", "name": "Duck", "parent": "Later"})", "parent"},
        {R"({"name": "W", "components": [{"type": "Probe", "fields": {"target": "Root/Wing"}}]})", "Root"},
    };
    for (const BadEntry& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new capture for each row, so that a line from an earlier row cannot satisfy this one.
        engine::LogCapture log;
        // For the row with the number 5 this gives {"objects": [{"name": "Root"}, {"template":
        // 5}]}.
        content.writeScene("Bad", std::string(R"({"objects": [{"name": "Root"}, )") + c.entry + "]}");
        EXPECT_FALSE(scenes->loadScene("Bad"));
        bool said = false;
        for (const std::string& l : log.lines()) said = said || l.find(c.mustSay) != std::string::npos;
        EXPECT_TRUE(said) << "no line says '" << c.mustSay << "'";
    }
    // Here the circle runs through an instance entry and not through a component field. Expanding
    // it would bring in another "Loop" each time, so it has to be noticed for the load to end.
    content.writeTemplate("Loop", R"({"objects": [{"template": "Loop", "name": "Again"}]})");
    engine::LogCapture log;
    content.writeScene("Looping", R"({"objects": [{"template": "Loop", "name": "L"}]})");
    EXPECT_FALSE(scenes->loadScene("Looping"));
    EXPECT_TRUE(log.contains("refers to itself"));
}

} // namespace
