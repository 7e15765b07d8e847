// Renderers loaded with a scene file read their models while the scene
// loads, not in the frame it wakes: the model's file can be gone by the time
// the loaded scene becomes active and it still draws. Renderers made at run
// time are never prepared and read the file at their first frame.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/shader_library.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/mesh_scatter.h"
#include "engine/render/scene/register_render.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void writeModel(const fs::path& file) {
    std::ofstream(file) << R"({"name": "pebble", "parts": [
      {"name": "stone", "shape": "sphere", "segments": 6, "rings": 4, "radius": 1, "colour": "#7b776e"}]})";
}

// A camera looking down -Z and the renderer under test 5 units ahead.
std::string sceneWith(const std::string& stone, const std::string& renderer) {
    return R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": ")" + stone + R"(", "transform": {"position": [0, 0, -5]}, "components": [)" + renderer + R"(]}]})";
}

// A component whose prepare() holds its load's slice for `ms` milliseconds
// (as painting an interface picture does), noting the frame it ran in.
std::vector<std::uint64_t>& slowFrames() {
    static std::vector<std::uint64_t> frames;
    return frames;
}
class SlowPrepare : public Component {
public:
    int ms = 0;
    void prepare() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        slowFrames().push_back(world().time().frameCount);
    }
    static void describe(TypeBuilder<SlowPrepare>& t) { t.field("ms", &SlowPrepare::ms); }
};

class RendererPrepareTest : public testing::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        if (HasFatalFailure()) return;
        std::string pattern = (fs::temp_directory_path() / "reedwater-prepare-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "models");
        fs::create_directories(dir_ / "scenes");
        writeModel(dir_ / "models" / "pebble.json");
        // This test's own world, its render system reading models from the scratch folder.
        registerRenderComponents(own_.types());
        own_.types().add<SlowPrepare>("SlowPrepare");
        slowFrames().clear();
        RenderSystemOptions options;
        options.contentDir = dir_.string();
        options.drawableSize = [this] { return screen(); };
        system_ = &RenderSystem::install(own_, options);
        scenes_ = &SceneManager::install(own_, dir_.string());
    }
    void TearDown() override {
        if (system_) system_->shutdown();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        SceneGlTest::TearDown();
    }
    void step() { own_.step(1.0f / 60.0f); }

    fs::path dir_;
    World own_;
    RenderSystem* system_ = nullptr;
    SceneManager* scenes_ = nullptr;
};

TEST_F(RendererPrepareTest, AModelLoadedWithItsSceneIsReadBeforeTheSceneWakes) {
    // Each case its own model file (the render system keeps what it read).
    const struct {
        const char* what;
        const char* model;
        const char* component;
    } cases[] = {
        {"a mesh renderer", "pebble_a", R"({"type": "MeshRenderer", "fields": {"model": "pebble_a"}})"},
        {"a scatter", "pebble_b",
         R"({"type": "MeshScatter", "fields": {"model": "pebble_b", "count": 4, "outerRadius": 1}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string scene = std::string("Scene_") + c.model, stone = std::string("Stone_") + c.model;
        const fs::path model = dir_ / "models" / (std::string(c.model) + ".json");
        std::ofstream(dir_ / "scenes" / (scene + ".json")) << sceneWith(stone, c.component);
        writeModel(model);
        const auto load = scenes_->loadSceneAsync(scene);
        load->allowSceneActivation = false;
        for (int f = 0; f < 100 && load->progress() < 0.9f; ++f) step();
        ASSERT_GE(load->progress(), 0.9f) << "built and prepared, held back";
        ASSERT_EQ(own_.find(stone), nullptr) << "not woken yet";

        fs::remove(model);
        LogCapture log;
        load->allowSceneActivation = true;
        step();
        step();
        ASSERT_TRUE(load->isDone());
        EXPECT_FALSE(system_->lastFrame().items.empty()) << "drawn from the model read while loading";
        EXPECT_FALSE(log.contains("no such model"));
    }
}

// A scene loaded across frames while the shaders are still being made (as
// behind the splash): its renderers wait for them a step a frame, the
// ground is built a few chunks a frame, nothing of it is drawn before it is
// active, and its first frame is whole: every chunk, the stone and the
// pebbles strewn on the ground, the same picture as the scene loaded at once.
TEST_F(RendererPrepareTest, ASceneLoadedInSlicesIsDrawnWholeFromItsFirstFrame) {
    std::ofstream(dir_ / "scenes" / "Ground.json") << R"({"objects": [
      {"name": "Main Camera", "transform": {"position": [0, 6, 8], "rotation": [-30, 0, 0]},
       "components": [{"type": "Camera", "fields": {"clearFlags": "SolidColor"}}]},
      {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "Light"}]},
      {"name": "Land", "components": [{"type": "Terrain", "fields": {"size": [40, 40], "chunks": 4, "chunkCells": 8,
        "hillHeight": 2, "basinRadius": 0}}]},
      {"name": "Stone", "transform": {"position": [0, 2, 0]},
       "components": [{"type": "MeshRenderer", "fields": {"model": "pebble", "color": [1, 0.2, 0.2, 1]}}]},
      {"name": "Pebbles", "transform": {"position": [0, 0.5, 0]}, "components": [{"type": "MeshScatter", "fields": {
        "model": "pebble", "count": 6, "innerRadius": 3, "outerRadius": 6, "ground": "Land", "farDistance": 0}}]}]})";
    ASSERT_FALSE(system_->renderer().shadersReady());
    const auto load = scenes_->loadSceneAsync("Ground");
    int frames = 0;
    while (!load->isDone() && frames < 200) {
        step();
        ++frames;
        if (!load->isDone()) {
            EXPECT_TRUE(system_->lastFrame().items.empty()) << "drawn before it was active, frame " << frames;
        }
        if (frames == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the parse finish
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_GE(frames, static_cast<int>(render::ShaderLibrary::builtinBuildSteps()))
        << "the shaders came a step a frame, not all in one";
    const size_t chunks = 16, stoneParts = 1, pebbles = 6;
    EXPECT_EQ(system_->lastFrame().items.size(), chunks + stoneParts + pebbles) << "the activating frame draws it whole";
    const render::Image sliced = render::readScreen(screen());

    ASSERT_TRUE(scenes_->loadScene("Ground")); // again at once: the same picture
    step();
    EXPECT_EQ(system_->lastFrame().items.size(), chunks + stoneParts + pebbles);
    const render::Image atOnce = render::readScreen(screen());
    int differing = 0;
    for (int y = 0; y < screen().y; ++y)
        for (int x = 0; x < screen().x; ++x) differing += sliced.pixel(x, y) != atOnce.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(testing::distinctColours(sliced), 4u) << "the ground and the stone are there";
}

// Behind the splash the shaders are made a program a frame while the next
// scene loads in slices; a program and a long slice (pictures painted, a
// few milliseconds each) in the same frame made the load's longest frames.
// A frame whose slice ran long makes no shader, whether the frame's drawing
// or a renderer inside the slice asks, and both still finish: the scene
// activates with every shader made when it has renderers, and one without
// them that activates first has the rest made by its first frame.
TEST_F(RendererPrepareTest, AFrameWhoseLoadSliceRanLongMakesNoShader) {
    const std::string slow3 = R"({"name": "Picture", "components": [{"type": "SlowPrepare", "fields": {"ms": 3}}]},)";
    const std::string slow1 = R"({"name": "Icon", "components": [{"type": "SlowPrepare", "fields": {"ms": 1}}]},)";
    const std::string stone =
        R"({"name": "Stone", "components": [{"type": "MeshRenderer", "fields": {"model": "pebble"}}]},)";
    const std::string camera = R"({"name": "Main Camera", "components": [{"type": "Camera"}]})";
    const struct {
        const char* what;
        std::string objects;
        bool renderers; // the scene cannot activate before its shaders are made
    } cases[] = {
        {"slices longer than the budget, then a renderer", slow3 + slow3 + slow3 + slow3 + stone + camera, true},
        {"a renderer reached after part of the budget is spent", slow1 + stone + slow1 + slow1 + stone + camera, true},
        {"no renderer: active before the shaders are made", slow3 + slow3 + camera, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own each case: a render system makes its shaders once.
        World world;
        registerRenderComponents(world.types());
        world.types().add<SlowPrepare>("SlowPrepare");
        RenderSystemOptions options;
        options.contentDir = dir_.string();
        options.drawableSize = [this] { return screen(); };
        RenderSystem& system = RenderSystem::install(world, options);
        SceneManager& scenes = SceneManager::install(world, dir_.string());
        slowFrames().clear();
        const std::string name = "Sliced_" + std::to_string(index++);
        std::ofstream(dir_ / "scenes" / (name + ".json")) << R"({"objects": [)" + c.objects + "]}";

        world.step(1.0f / 60.0f); // the first frame is shown before any shader is made
        const auto load = scenes.loadSceneAsync(name);
        std::vector<int> shaderSteps(1, 0); // by frame number
        std::vector<bool> pending(1, true);  // shaders still to be made as the frame began
        while (!load->isDone() && world.time().frameCount < 400) {
            const int before = system.stats().shaderSteps;
            const bool left = !system.renderer().shadersReady();
            world.step(1.0f / 60.0f);
            shaderSteps.resize(world.time().frameCount + 1, 0);
            pending.resize(world.time().frameCount + 1, false);
            pending[world.time().frameCount] = left;
            shaderSteps[world.time().frameCount] = system.stats().shaderSteps - before;
        }
        ASSERT_TRUE(load->isDone()) << "the load finished";
        world.step(1.0f / 60.0f);
        EXPECT_TRUE(system.prepared()) << "every shader and material made by the scene's first frames";
        if (c.renderers) { // all made a step at a time before it activated, none at once in its first frame
            EXPECT_EQ(std::accumulate(shaderSteps.begin(), shaderSteps.end(), 0),
                      static_cast<int>(render::ShaderLibrary::builtinBuildSteps()));
        }

        ASSERT_FALSE(slowFrames().empty());
        for (std::uint64_t f : slowFrames()) {
            SCOPED_TRACE("frame " + std::to_string(f));
            EXPECT_EQ(shaderSteps[f], 0) << "a shader program in a frame whose load slice ran long";
        }
        // The case is real: a long slice came while shaders were still to be made.
        EXPECT_TRUE(std::any_of(slowFrames().begin(), slowFrames().end(),
                                [&](std::uint64_t f) { return pending[f]; }));
        system.shutdown();
    }
}

TEST_F(RendererPrepareTest, ARendererMadeAtRunTimeReadsItsModelAtItsFirstFrame) {
    own_.createObject("Main Camera").addComponent<Camera>();
    GameObject& stone = own_.createObject("Stone");
    stone.transform().setLocalPosition({0, 0, -5});
    stone.addComponent<MeshRenderer>()->model = "pebble";
    fs::remove(dir_ / "models" / "pebble.json"); // gone before its first frame
    LogCapture log;
    step();
    EXPECT_TRUE(system_->lastFrame().items.empty());
    EXPECT_TRUE(log.contains("MeshRenderer on 'Stone': field model: 'pebble': no such model"));
}

} // namespace
} // namespace engine
