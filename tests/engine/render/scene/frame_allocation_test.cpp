// The render system's frame allocates nothing once its lists have grown: a
// frame of a busy scene is counted through a replaced global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/light_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/mesh_scatter.h"
#include "engine/render/scene/render_settings_component.h"
#include "engine/render/scene/terrain.h"
#include "engine/app/quality_settings.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Every plain (not over-aligned) form is replaced, so whatever a library
// allocates with one form is freed by the matching replacement. GCC cannot see
// that these belong together once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* counted(std::size_t size) noexcept {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
} // namespace
void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace engine {
namespace {

class FrameAllocationTest : public testing::SceneGlTest {};

TEST_F(FrameAllocationTest, AWarmFrameAllocatesNothing) {
    world.provide(std::make_shared<QualitySettings>()).setLevel(1);
    world.createObject("Camera").addComponent<Camera>();
    GameObject& sun = world.createObject("Sun");
    sun.transform().setLocalEulerAngles({-40, 20, 0});
    sun.addComponent<Light>();
    world.createObject("Settings").addComponent<RenderSettings>()->fogMode = 3;
    auto* ground = world.createObject("Ground").addComponent<Terrain>();
    ground->transform().setLocalPosition({0, -2, 0});
    ground->basinRadius = 10;
    for (int i = 0; i < 20; ++i) {
        GameObject& o = world.createObject("Duck");
        o.transform().setLocalPosition({static_cast<float>(i % 5) - 2.0f, 0, -4.0f - static_cast<float>(i / 5)});
        auto* r = o.addComponent<MeshRenderer>();
        r->model = i % 2 ? "duck" : "duck_flying_body";
        r->color = i % 3 ? glm::vec4(1.0f) : glm::vec4(0.8f, 0.9f, 1.0f, 1.0f);
    }
    auto* reeds = world.createObject("Reeds").addComponent<MeshScatter>();
    reeds->model = "reeds";
    reeds->count = 12;
    reeds->ground = Ref<Terrain>(ground);
    // Warm-up: lists grow, models load, the shadow map is made. The first
    // frame's allocations also show that the counter sees this code.
    const long start = gAllocations.load();
    rs->renderFrame();
    EXPECT_GT(gAllocations.load() - start, 0);
    for (int i = 0; i < 3; ++i) frame();
    const long before = gAllocations.load();
    rs->renderFrame();
    const long during = gAllocations.load() - before;
    EXPECT_EQ(during, 0);
    EXPECT_GT(rs->stats().drawItems, 40);
    EXPECT_GT(rs->stats().renderer.triangles, 0u);
}

} // namespace
} // namespace engine
