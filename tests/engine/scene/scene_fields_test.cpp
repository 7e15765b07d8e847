// A scene file that uses every object key and every kind of editor field,
// built for real; and object templates made into objects at run time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/log.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "scene_test_types.h"

namespace {

using engine::GameObject;
using scenetest::Buddy;
using scenetest::Marker;
using scenetest::markerJournal;
using scenetest::Probe;
using Lines = std::vector<std::string>;

// Loads scenes and templates from a scratch folder into a real World, then checks the resulting
// objects by their values and by the lines that Marker components write to a shared journal. The
// fixture registers the component types and installs the scene manager; each test loads a scene
// before anything else. takeJournal() empties the journal, so each comparison covers only what
// happened since the last call. Vectors that went through rotation or scaling are compared within
// 1e-4 per component, because exact equality would trip over rounding.
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-4f))); }

class SceneFieldsTest : public testing::Test {
protected:
    SceneFieldsTest() {
        markerJournal().clear();
        scenetest::registerTypes(world.types());
        scenes = &engine::SceneManager::install(world, content.dir());
    }
    // This body runs before the members are destroyed, so lines written while the world is torn
    // down would come after it. The clear in the constructor keeps those out of the next test.
    ~SceneFieldsTest() override { markerJournal().clear(); }
    Lines takeJournal() {
        Lines out;
        // The swap hands over the lines and leaves the journal empty in one step.
        out.swap(markerJournal());
        return out;
    }

    // Declared before the world, so it is destroyed after it and the folder outlasts the manager's
    // use of it.
    scenetest::ScratchContent content;
    engine::World world;
    engine::SceneManager* scenes = nullptr;
};

TEST_F(SceneFieldsTest, EveryObjectKeyAndFieldKindIsBuiltAsWritten) {
    ASSERT_TRUE(scenes->loadScene("Everything"));
    GameObject* root = world.find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Water");
    EXPECT_EQ(root->layer(), 4);
    EXPECT_TRUE(near(root->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(near(root->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(root->transform().localScale(), {2, 2, 2}));

    // Parents by id; names may repeat when ids tell the objects apart.
    GameObject* twinA = world.find("Root/Twin");
    ASSERT_NE(twinA, nullptr);
    // Worked through: (0,0,-1) times 2 is (0,0,-2), a quarter turn about y makes it (-2,0,0), and
    // adding the root's (1,2,3) gives (-1,2,3).
    EXPECT_TRUE(near(twinA->transform().position(), {-1, 2, 3})) << "(0,0,-1) scaled by 2, turned 90 degrees";
    ASSERT_EQ(twinA->transform().childCount(), 1u);
    // Reached by child index, because the path lookup passes over inactive objects, as the last
    // check of this block shows.
    GameObject& twinB = twinA->transform().child(0)->gameObject();
    EXPECT_EQ(twinB.name(), "Twin");
    EXPECT_FALSE(twinB.activeSelf());
    EXPECT_EQ(world.find("Root/Twin/Twin"), nullptr) << "inactive";

    const Probe& p = *root->getComponent<Probe>();
    EXPECT_EQ(p.count, -12);
    EXPECT_EQ(p.speed, 2.5f);
    // This is far beyond a float's range, so the check fails if the value passes through one on
    // its way from the file.
    EXPECT_EQ(p.weight, 1e100);
    EXPECT_TRUE(p.flag);
    // The three escaped bytes are a single UTF-8 character, which has to arrive unchanged.
    EXPECT_EQ(p.label, "snow \xe2\x98\x83");
    EXPECT_EQ(p.size, glm::vec2(4, 5));
    EXPECT_EQ(p.offset, glm::vec3(1, -2, 3.5f));
    // The expected channels are bytes divided by 255: 128 gives about 0.502 and 64 about 0.251.
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(p.colour - glm::vec4(1, 128 / 255.0f, 0, 64 / 255.0f)), glm::vec4(1e-6f))));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1, and
    // its absolute value is compared.
    EXPECT_NEAR(std::abs(glm::dot(p.turn, engine::Transform::fromEulerDegrees({10, 20, 30}))), 1.0f, 1e-6f);
    EXPECT_EQ(p.mode, scenetest::Mode::Wild);
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));

    // References: to an inactive object by id, to objects later in the file, null in a list.
    EXPECT_EQ(p.target.get(), &twinB);
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[0].get(), world.find("Friend"));
    EXPECT_EQ(p.targets[1].get(), root);
    EXPECT_FALSE(p.targets[2]);
    Buddy* friendBuddy = world.find("Friend")->getComponent<Buddy>();
    EXPECT_EQ(p.buddy.get(), friendBuddy);
    // Still 1 before invoke(), so the 42 afterwards can only come from the call.
    EXPECT_EQ(friendBuddy->count, 1);
    EXPECT_EQ(p.prefab.name, "Crate");
    EXPECT_TRUE(p.prefab);
    p.onPress.invoke();
    EXPECT_EQ(friendBuddy->count, 42);

    // A component written as disabled is awakened but not enabled; an inactive object sleeps.
    const Marker& m = *root->getComponent<Marker>();
    EXPECT_FALSE(m.enabled());
    // An enabled Marker would add an enable line after its awake line, as the crates in the next
    // test do. No start line appears either, as no frame has been stepped.
    EXPECT_EQ(takeJournal(), Lines{"Root.awake"});
    EXPECT_NE(world.find("Empty"), nullptr);
}

TEST_F(SceneFieldsTest, ATemplateBecomesLiveObjectsWithTheirOwnReferences) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    // Lets the scene's own markers start now. Their lines are then thrown away by takeJournal()
    // below and cannot mix with those of the copies.
    world.step(1.0f / 60);
    std::string error;
    const engine::Prefab crate{"Crate", scenes->templates().get("Crate", error)};
    ASSERT_TRUE(crate) << error;
    takeJournal();

    GameObject* a = engine::instantiate(world, crate, {5, 0, 0});
    GameObject* b = engine::instantiate(world, crate, {0, 0, 7}, engine::Transform::fromEulerDegrees({0, 90, 0}));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The order is part of the check: the root comes before its child, awake before enable, and
    // the first copy is complete before the second begins.
    EXPECT_EQ(takeJournal(), (Lines{"Crate.awake", "Crate.enable", "Lid.awake", "Lid.enable", "Crate.awake",
                                    "Crate.enable", "Lid.awake", "Lid.enable"}))
        << "awake at once, in the running scene";
    EXPECT_EQ(&a->scene(), world.activeScene());
    EXPECT_TRUE(near(a->transform().position(), {5, 0, 0}));
    GameObject& lidA = a->transform().child(0)->gameObject();
    GameObject& lidB = b->transform().child(0)->gameObject();
    // The crate stands at (5,0,0) without rotation, so the lid sits 1 above it.
    EXPECT_TRUE(near(lidA.transform().position(), {5, 1, 0}));
    // Forward is -z when unrotated; a turn of 90 degrees about y carries (0,0,-1) to (-1,0,0).
    EXPECT_TRUE(near(b->transform().forward(), {-1, 0, 0}));
    const Probe& pa = *a->getComponent<Probe>();
    const Probe& pb = *b->getComponent<Probe>();
    EXPECT_EQ(pa.count, 9);
    EXPECT_EQ(pa.target.get(), &lidA) << "each copy refers to its own parts";
    EXPECT_EQ(pb.target.get(), &lidB);
    EXPECT_EQ(pb.buddy.get(), lidB.getComponent<Buddy>());
    world.step(1.0f / 60);
    // Start waits for the next step, whereas awake and enable had already run inside
    // instantiate().
    EXPECT_THAT(takeJournal(), testing::ElementsAre("Crate.start", "Lid.start", "Crate.start", "Lid.start"));

    // The copies belong to the scene: a scene change takes them.
    engine::Ref<GameObject> ref(a);
    // After this load the raw pointers a and b must not be used; the Ref made beforehand is what
    // can still be asked, and it has to come up empty.
    ASSERT_TRUE(scenes->loadScene("Second"));
    EXPECT_FALSE(ref);
}

TEST_F(SceneFieldsTest, ATemplateMadeUnderAParentWakesUpThereToo) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    std::string error;
    const engine::Prefab crate{"Crate", scenes->templates().get("Crate", error)};
    GameObject* keeper = world.find("Keeper");
    // The parent is moved off the origin to tell world from local placement. Had instantiate()
    // taken (1,10,0) as local, the crate would end up at (1,20,0).
    keeper->transform().setPosition({0, 10, 0});
    takeJournal();

    // glm's quaternion constructor takes w first, so this is no rotation.
    GameObject* c = engine::instantiate(world, crate, {1, 10, 0}, glm::quat(1, 0, 0, 0), &keeper->transform());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform().parent(), &keeper->transform());
    EXPECT_TRUE(near(c->transform().position(), {1, 10, 0}));
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(takeJournal(), (Lines{"Crate.awake", "Crate.enable", "Lid.awake", "Lid.enable"}));
    EXPECT_EQ(world.find("Keeper/Crate/Lid"), &c->transform().child(0)->gameObject());
}

TEST_F(SceneFieldsTest, ATemplateThatCannotBeBuiltMakesNothing) {
    ASSERT_TRUE(scenes->loadScene("Current"));
    // The field wants a Buddy on F, which has only a Marker and a Probe. The Marker is listed
    // ahead of the faulty Probe, so a half-built object left behind would show in Marker::live.
    content.writeTemplate("Faulty", R"({"objects": [
        {"name": "F", "components": [{"type": "Marker"}, {"type": "Probe", "fields": {"buddy": "F"}}]}]})");
    std::string error;
    const engine::Prefab faulty{"Faulty", scenes->templates().get("Faulty", error)};
    ASSERT_TRUE(faulty) << "it parses; the problem shows only when it is built: " << error;
    const int markers = Marker::live;
    takeJournal();

    engine::LogCapture log;
    EXPECT_EQ(engine::instantiate(world, faulty, {0, 0, 0}), nullptr);
    EXPECT_EQ(log.count("instantiate: template \"Faulty\" could not be built: " + content.dir() +
                        "/templates/Faulty.json: object \"F\", component \"Probe\", field \"buddy\": object \"F\" "
                        "has no Buddy component"),
              1u);
    // An empty prefab also yields null but has a message of its own, so the two failures can be
    // told apart in the log.
    EXPECT_EQ(engine::instantiate(world, engine::Prefab{}, {0, 0, 0}), nullptr);
    EXPECT_EQ(log.count("instantiate: the template field is empty"), 1u);
    EXPECT_EQ(Marker::live, markers);
    EXPECT_EQ(world.find("F"), nullptr);
    // An empty journal means that no Marker was awakened before the build was given up.
    EXPECT_EQ(takeJournal(), Lines{});
}

} // namespace
