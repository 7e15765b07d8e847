// Finding objects by name, path, tag and component type, and the active root
// objects: only objects that are active in a running scene and not on their
// way out are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/world.h"
#include "recorder.h"

namespace {

using coretest::journal;
using coretest::Watcher;
using engine::GameObject;
using engine::World;

// One situation an object can be in. The test makes a fresh World with an active root "T", tagged
// "Target" and holding one Watcher, lets the row change that through its two hooks, and then
// compares the finds with what the row expects.
struct Hiding {
    // Goes to SCOPED_TRACE, so a failed check names its row.
    const char* what;
    // Runs between frames, then `during` runs inside a frame, where the finds are made.
    std::function<void(World&, GameObject& target)> before;
    std::function<void(World&, GameObject& target)> during;
    // One answer for the finds by name, tag and type alike: true means a hit and lists of size 1,
    // false means null and empty lists.
    bool found;
};

// Fills the hook a row has no use for. The loop calls both hooks unchecked, and calling an empty
// std::function would throw.
void nothing(World&, GameObject&) {}

TEST(WorldFindTest, FindsOnlyActiveLiveObjectsOfRunningScenes) {
    const Hiding cases[] = {
        {"active in the running scene", nothing, nothing, true},
        {"in the persistent scene", [](World& w, GameObject& t) { w.dontDestroyOnLoad(t); }, nothing, true},
        {"inactive itself", [](World&, GameObject& t) { t.setActive(false); }, nothing, false},
        {"under an active parent",
         [](World& w, GameObject& t) { t.transform().setParent(&w.createObject("Parent").transform()); }, nothing,
         true},
        {"under an inactive parent",
         [](World& w, GameObject& t) {
             GameObject& p = w.createObject("Parent");
             t.transform().setParent(&p.transform());
             // Only the parent is switched off. The target's own flag is left alone, so the row
             // shows that a child is hidden through its parent.
             p.setActive(false);
         },
         nothing, false},
        {"destroyed earlier in this frame", nothing, [](World& w, GameObject& t) { w.destroy(t); }, false},
        {"child of an object destroyed earlier in this frame",
         [](World& w, GameObject& t) { t.transform().setParent(&w.createObject("Parent").transform()); },
         [](World& w, GameObject&) { w.destroy(*w.find("Parent")); }, false},
        {"in a scene that is not loaded yet",
         [](World& w, GameObject&) {
             engine::Scene& next = w.createScene("Next");
             // The copy has the target's name, tag and component, so a find that looked into the
             // scene not yet activated would hit it and fail the row.
             GameObject& copy = w.createObject("T", &next);
             copy.setTag("Target");
             copy.addComponent<Watcher>();
         },
         [](World& w, GameObject& t) {
             // The running one goes; only the copy in the unloaded scene is left.
             w.destroy(t);
         },
         false},
        {"in a scene that was replaced",
         [](World& w, GameObject&) { w.activateScene(w.createScene("Next")); }, nothing, false},
    };
    for (const Hiding& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        World world;
        // Activated before the target is made, so that the target belongs to this scene and is
        // lost with it in the row that activates another.
        world.activateScene(world.createScene("Level"));
        GameObject& target = world.createObject("T");
        target.setTag("Target");
        target.addComponent<Watcher>();
        world.createObject("Other").setTag("Other"); // never found by the finds below
        c.before(world, target);
        // Keeps the checks to a single run, and shows after the step that they ran at all;
        // otherwise a system that was never called would pass unnoticed.
        bool checked = false;
        world.addSystem(engine::FramePhase::Render, [&] {
            if (checked) return;
            checked = true;
            c.during(world, target);
            EXPECT_EQ(world.find("T") != nullptr, c.found) << "find by name";
            EXPECT_EQ(world.findWithTag("Target") != nullptr, c.found) << "find by tag";
            EXPECT_EQ(world.findAllWithTag("Target").size(), c.found ? 1u : 0u) << "find all by tag";
            EXPECT_EQ(world.findObjectOfType<Watcher>() != nullptr, c.found) << "find by type";
            EXPECT_EQ(world.findObjectsOfType<Watcher>().size(), c.found ? 1u : 0u) << "find all by type";
            const std::vector<GameObject*> roots = world.activeRoots();
            // A found target with a parent is not a root: under the active parent the target
            // counts 0 and "Parent" counts 1. Testing c.found first also avoids reading a target
            // that may have gone with its scene.
            const bool root = c.found && !target.transform().parent();
            EXPECT_EQ(std::count(roots.begin(), roots.end(), &target), root ? 1 : 0) << "the active roots";
            // Entered only in the row with an active parent; an inactive or destroyed one is not
            // found by name either.
            if (GameObject* parent = world.find("Parent")) {
                EXPECT_EQ(std::count(roots.begin(), roots.end(), parent), 1) << "its parent is the root";
            }
            if (c.found) {
                EXPECT_EQ(world.find("T"), &target);
            }
        });
        world.step(0.0625f);
        EXPECT_TRUE(checked);
    }
    journal().clear();
}

TEST(WorldFindTest, APathStartsAtARootAndFollowsChildNames) {
    World world;
    GameObject& canvas = world.createObject("Canvas");
    GameObject& panel = world.createObject("Panel");
    GameObject& button = world.createObject("Button");
    GameObject& stray = world.createObject("Button"); // a root of the same name
    panel.transform().setParent(&canvas.transform());
    button.transform().setParent(&panel.transform());

    EXPECT_EQ(world.find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(world.find("Canvas/Panel"), &panel);
    EXPECT_EQ(world.find("Panel/Button"), nullptr) << "Panel is not a root";
    EXPECT_EQ(world.find("Canvas/Button"), nullptr) << "a path names every step";
    // The nested button was created before the stray root, so a plain name matches at any depth
    // and creation order decides, not closeness to the root.
    EXPECT_EQ(world.find("Button"), &button) << "by plain name: the first created";
    // No frame is stepped before the next find: a destroyed object stops being found at once, and
    // the next one of that name takes its place.
    world.destroy(button);
    EXPECT_EQ(world.find("Button"), &stray);
    panel.setActive(false);
    EXPECT_EQ(world.find("Canvas/Panel"), nullptr) << "inactive at the end of the path";
}

TEST(WorldFindTest, TagsAndTypesFindEveryMatchInCreationOrder) {
    World world;
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B");
    GameObject& c = world.createObject("C");
    for (GameObject* o : {&a, &c}) o->setTag("Water");
    Watcher* wa = a.addComponent<Watcher>();
    Watcher* wb1 = b.addComponent<Watcher>();
    // A second Watcher on the same object: the typed find lists components, not objects, so two
    // objects give three entries.
    Watcher* wb2 = b.addComponent<Watcher>();
    EXPECT_EQ(world.findAllWithTag("Water"), (std::vector<GameObject*>{&a, &c}));
    EXPECT_EQ(world.findWithTag("Water"), &a);
    EXPECT_EQ(world.findObjectsOfType<Watcher>(), (std::vector<Watcher*>{wa, wb1, wb2}));
    EXPECT_TRUE(c.compareTag("Water"));
    EXPECT_FALSE(b.compareTag("Water"));
    EXPECT_EQ(b.tag(), "Untagged");
    journal().clear();
}

} // namespace
