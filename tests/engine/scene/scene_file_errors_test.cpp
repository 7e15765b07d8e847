// Bad scene files: each is refused with one message that names the file and,
// where they apply, the object, component and field; the load fails and the
// scene that was running goes on untouched. Every case is tried as an
// immediate load and as an asynchronous one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "scene_test_types.h"

namespace {

using scenetest::Marker;
using scenetest::markerJournal;
using scenetest::Probe;

// Runs a table of faulty scene texts against a world in which another scene is already running.
// For each row the test writes Bad.json, sets up a new world, loads "Current" and steps it once,
// and notes the marker counts. Only then does it ask for "Bad", through loadScene or through
// loadSceneAsync as the test parameter says. The row's expected fragments are looked for in the
// single log report, and the state noted earlier is compared after two more frames. The notes have
// to be taken before the bad load, or there is nothing to compare with.
struct BadFile {
    const char* what;
    // An empty string is itself a case, the empty file, so absence needs a marker of its own.
    std::string text; // "<none>": there is no file
    // Each fragment is searched for separately, which leaves the text between them open. The
    // broken template row needs this, because the path of the scratch folder stands between its
    // two fragments.
    std::vector<std::string> mentions;
};

// Object "A" with a Probe whose fields are `fields`, and object "B" with a Buddy.
std::string probeWith(const std::string& fields) {
    // The argument is pasted between the braces of "fields" as it is, so it must be the inside of
    // a JSON object: "count": 2.5 becomes {"count": 2.5}. A has no Buddy and B has one, which the
    // rows on component references and method calls rely on.
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {)" + fields +
           R"(}}]}, {"name": "B", "components": [{"type": "Buddy"}]}]})";
}

// Ends in a space so that a row can append the quoted field name, giving object "A", component
// "Probe", field "count": and so on. The string is set up during program start, so badFiles() must
// not be called from another global's initialiser; the test body calls it later than that.
const std::string kProbeField = R"(object "A", component "Probe", field )";

// The rows move from the whole file to object keys, component fields, references and finally
// templates. An object without a usable name is reported by its index counted from zero, so the
// second one is "#1". A whole number too big for an int, 1e12, gets a different message from the
// fraction 2.5, which is no integer at all. The enum row uses 3 because it lies between the listed
// values 1 and 5: membership is tested, not range.
std::vector<BadFile> badFiles() {
    // In the deep row the file, its object list, the object, its component list, the component and
    // its fields already open six levels, so 100 brackets make 106. Its brackets all close, which
    // leaves the text well-formed JSON that only the depth check refuses as JSON. The rows naming
    // "Broken" and "Loop" need the templates written in SetUp().
    return {
        {"missing file", "<none>", {"there is no scene named \"Bad\"", "/scenes/Bad.json: no such file"}},
        {"not JSON", R"({"objects": [)", {"/scenes/Bad.json: not valid JSON"}},
        {"empty file", "", {"/scenes/Bad.json: not valid JSON"}},
        {"not an object", "[1, 2]", {"/scenes/Bad.json: expected a JSON object with an \"objects\" array"}},
        {"unknown top-level key", R"({"objects": [], "lights": 1})", {"/scenes/Bad.json: unknown key \"lights\""}},
        {"objects not a list", R"({"objects": {"A": 1}})", {"/scenes/Bad.json: expected an \"objects\" array"}},
        {"an object that is not an object", R"({"objects": [5]})", {"object \"#0\": expected an object"}},
        {"an object without a name", R"({"objects": [{"name": "A"}, {"tag": "x"}]})",
         {"object \"#1\": \"name\" must be a string"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"object \"A\": unknown key \"colour\""}},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
         {"object \"A\": \"layer\" must be a whole number from 0 to 31"}},
        {"active not a boolean", R"({"objects": [{"name": "A", "active": 1}]})",
         {"object \"A\": \"active\" must be true or false"}},
        {"bad transform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         {"object \"A\": transform position: expected an array of 3 numbers"}},
        {"unknown transform key", R"({"objects": [{"name": "A", "transform": {"size": [1, 2, 3]}}]})",
         {"object \"A\": transform: unknown key \"size\""}},
        {"duplicated id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         {"object \"B\": another object already has the id \"x\""}},
        {"components not a list", R"({"objects": [{"name": "A", "components": {}}]})",
         {"object \"A\": \"components\" must be an array"}},
        {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"object \"A\", component \"Nope\": unknown component type"}},
        {"unknown component key", R"({"objects": [{"name": "A", "components": [{"type": "Buddy", "fieldz": {}}]}]})",
         {"object \"A\", component \"Buddy\": unknown key \"fieldz\""}},
        {"unknown field", probeWith(R"("nope": 1)"), {kProbeField + "\"nope\": no such field"}},
        {"string for an integer", probeWith(R"("count": "3")"),
         {kProbeField + "\"count\": expected an integer, got a string"}},
        {"fraction for an integer", probeWith(R"("count": 2.5)"),
         {kProbeField + "\"count\": expected an integer, got a number"}},
        {"integer out of range", probeWith(R"("count": 1e12)"), {kProbeField + "\"count\": integer out of range"}},
        {"string for a number", probeWith(R"("speed": "fast")"),
         {kProbeField + "\"speed\": expected a number, got a string"}},
        {"number for a boolean", probeWith(R"("flag": 1)"),
         {kProbeField + "\"flag\": expected true or false, got a number"}},
        {"vec3 of two numbers", probeWith(R"("offset": [1, 2])"),
         {kProbeField + "\"offset\": expected an array of 3 numbers, got an array of 2"}},
        {"vec3 of four numbers", probeWith(R"("offset": [1, 2, 3, 4])"),
         {kProbeField + "\"offset\": expected an array of 3 numbers, got an array of 4"}},
        {"bad colour", probeWith(R"("colour": "#12345")"), {kProbeField + "\"colour\": expected a colour"}},
        {"enum by a name it lacks", probeWith(R"("mode": "Bussy")"),
         {kProbeField + "\"mode\": unknown value \"Bussy\" (one of Calm, Busy, Wild)"}},
        {"enum by a number it lacks", probeWith(R"("mode": 3)"),
         {kProbeField + "\"mode\": value 3 is not one of Calm = 0, Busy = 1, Wild = 5"}},
        {"bad list element", probeWith(R"("numbers": [1, "two"])"),
         {kProbeField + "\"numbers\": element 1: expected an integer, got a string"}},
        {"reference to a missing object", probeWith(R"("target": "Ghost")"),
         {kProbeField + "\"target\": no object \"Ghost\" in this file"}},
        {"reference that is not a name", probeWith(R"("target": 3)"),
         {kProbeField + "\"target\": expected an object name, got a number"}},
        {"ambiguous reference",
         R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
              {"name": "A", "components": [{"type": "Probe", "fields": {"target": "Twin"}}]}]})",
         {kProbeField + "\"target\": 2 objects are named \"Twin\""}},
        {"parent after its child", R"({"objects": [{"name": "A", "parent": "B"}, {"name": "B"}]})",
         {"object \"A\": parent \"B\" must come before its children in the file"}},
        {"parent of its own", R"({"objects": [{"name": "A", "parent": "A"}]})",
         {"object \"A\": parent \"A\" must come before its children"}},
        {"missing parent", R"({"objects": [{"name": "A", "parent": "Ghost"}]})",
         {"object \"A\": parent: no object \"Ghost\" in this file"}},
        // Found only when building: the object exists but lacks the component the field wants.
        {"reference to an object without that component", probeWith(R"("buddy": "A")"),
         {kProbeField + "\"buddy\": object \"A\" has no Buddy component"}},
        {"method call on an object without that component",
         probeWith(R"("onPress": {"object": "A", "component": "Buddy", "method": "Ping"})"),
         {kProbeField + "\"onPress\": object \"A\" has no Buddy component"}},
        {"method call with a wrong argument kind",
         probeWith(R"("onPress": {"object": "B", "component": "Buddy", "method": "SetCount", "arg": "three"})"),
         {kProbeField + "\"onPress\": expected an integer, got a string"}},
        {"method call to an unknown method",
         probeWith(R"("onPress": {"object": "B", "component": "Buddy", "method": "Fly"})"),
         {kProbeField + "\"onPress\": component type \"Buddy\" has no method \"Fly\""}},
        {"unknown template", probeWith(R"("prefab": "Ghost")"),
         {kProbeField + "\"prefab\": no template named \"Ghost\""}},
        {"broken template", probeWith(R"("prefab": "Broken")"),
         {kProbeField + "\"prefab\": template \"Broken\": ", "/templates/Broken.json: object \"X\", component \"Nope\": "
                                                              "unknown component type"}},
        {"template that names itself", probeWith(R"("prefab": "Loop")"),
         {kProbeField + "\"prefab\": template \"Loop\": ", "template \"Loop\" refers to itself"}},
        {"nested too deep", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"numbers": )" +
                                std::string(100, '[') + std::string(100, ']') + "}}]}]}",
         {"/scenes/Bad.json: nested more than 64 levels deep"}},
    };
}

// The parameter is true for the asynchronous load and false for the immediate one. The world is
// not a member, because every row needs a new one; only the content folder is shared between rows.
class SceneFileErrorsTest : public testing::TestWithParam<bool> {
protected:
    // Runs once for each parameter value, not once for each row. The templates can stay in place
    // because the loop replaces nothing but Bad.json.
    void SetUp() override {
        // The fault lies in the template, so the report has to name both the field that asked for
        // it and the template's own file.
        content.writeTemplate("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        // Its only field names the template itself, so following the reference would never come to
        // an end unless the loader notices the circle.
        content.writeTemplate("Loop", R"({"objects": [{"name": "L", "components": [
            {"type": "Probe", "fields": {"prefab": "Loop"}}]}]})");
    }
    scenetest::ScratchContent content;
};

TEST_P(SceneFileErrorsTest, EachBadFileIsRefusedWithOneMessageAndTheCurrentSceneRunsOn) {
    const bool async = GetParam();
    for (const BadFile& c : badFiles()) {
        SCOPED_TRACE(c.what);
        const std::string scenePath = content.dir() + "/scenes/Bad.json";
        std::filesystem::remove(scenePath);
        if (c.text != "<none>") content.writeScene("Bad", c.text);

        // The previous row's world was destroyed at the end of its turn, and lines from that must
        // not count here.
        markerJournal().clear();
        engine::World world;
        scenetest::registerTypes(world.types());
        engine::SceneManager& scenes = engine::SceneManager::install(world, content.dir());
        ASSERT_TRUE(scenes.loadScene("Current"));
        // One frame lets "Current" settle, so its start-up is over before the counts below are
        // taken.
        world.step(1.0f / 60);
        // The address is kept across the bad load: finding the same one afterwards shows that the
        // object was left alone and not rebuilt.
        engine::GameObject* keeper = world.find("Keeper");
        ASSERT_NE(keeper, nullptr);
        Marker& keeperMarker = *keeper->getComponent<Marker>();
        const int updates = keeperMarker.updates;
        const int markers = Marker::live;
        // Emptied last, so that a line found at the end can only come from the bad load or the
        // frames after it.
        markerJournal().clear();

        engine::LogCapture log;
        std::string error;
        int stepped = 0;
        if (async) {
            auto op = scenes.loadSceneAsync("Bad");
            // The bound keeps a load that never finishes from hanging the test. Each unfinished
            // turn sleeps for at least 1 ms, so the load gets at least five seconds.
            for (int i = 0; i < 5000 && !op->isDone(); ++i) {
                world.step(1.0f / 60);
                ++stepped;
                // Asked again after the step, to save the sleep when that step finished the load.
                if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(op->isDone());
            EXPECT_TRUE(op->failed());
            error = op->error();
        } else {
            EXPECT_FALSE(scenes.loadScene("Bad")) << "the load reports that it failed";
        }

        std::vector<std::string> reports;
        for (const std::string& l : log.lines())
            if (l.find("could not be loaded") != std::string::npos) reports.push_back(l);
        // Has to be an ASSERT, because reports[0] is read right after it.
        ASSERT_EQ(reports.size(), 1u) << "one message";
        EXPECT_THAT(reports[0], testing::StartsWith("scene \"Bad\" could not be loaded: "));
        for (const std::string& m : c.mentions) {
            EXPECT_THAT(reports[0], testing::HasSubstr(m));
            // The immediate load returns only true or false, so error is still empty there and the
            // log is the sole source.
            if (async) {
                EXPECT_THAT(error, testing::HasSubstr(m)) << "the operation carries the same message";
            }
        }

        // The running scene is as it was, and runs on.
        world.step(1.0f / 60);
        world.step(1.0f / 60);
        stepped += 2;
        EXPECT_EQ(world.activeScene()->name(), "Current");
        EXPECT_EQ(world.find("Keeper"), keeper);
        EXPECT_EQ(keeper->getComponent<Probe>()->count, 7);
        // With 3 frames during an asynchronous load the marker must have gained 3 + 2 = 5 updates;
        // after an immediate load it is 2. A frame skipped or run twice breaks the equality.
        EXPECT_EQ(keeperMarker.updates, updates + stepped) << "an update in every frame, during the load too";
        EXPECT_TRUE(markerJournal().empty()) << "nothing was enabled, disabled or destroyed: "
                                             << testing::PrintToString(markerJournal());
        EXPECT_EQ(Marker::live, markers) << "whatever was built of the bad file is gone";
        // A scene left over from the bad file would raise this count.
        EXPECT_EQ(world.loadedScenes().size(), 2u);
        EXPECT_FALSE(scenes.loading());
    }
    // The last row's world is already gone at this point, so the lines of its teardown are cleared
    // as well.
    markerJournal().clear();
}

// The lambda supplies the end of each test's name. GoogleTest wants these unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ImmediateAndAsync, SceneFileErrorsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Async" : "Immediate"; });

} // namespace
