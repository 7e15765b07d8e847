// Navigation against Detour's own calls and a plain file read, in the same run:
//
//   BM_CrowdUpdate / BM_DetourCrowdUpdate     one frame of 64 agents walking to and fro across a
//                                             yard with walls (ours: NavMeshAgent components and
//                                             NavSystem::update; Detour's: dtCrowd::update on the
//                                             same mesh); time per agent
//   BM_LoadNavMesh / BM_ReadNavMeshFile       a baked mesh read from the cache and loaded into
//                                             Detour, against reading the same file's bytes
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/core/world.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace {

// Builds a walled yard, bakes its navigation mesh into a temporary directory, and times crowds and
// mesh loading on it. Yard is the common ground: each crowd benchmark builds its own, ours with
// agents and Detour's with the mesh alone, while bakedFile() builds one just for the file it
// leaves to the two file benchmarks. All of this setup stands before the timing loops, so baking
// is not measured. main() deletes the directory last, after the benchmarks that read from it have
// run.
constexpr int kAgents = 64;
constexpr float kFrame = 1.0f / 60;

// Made on the first call and the same path from then on, so the yards and the file benchmarks meet
// in one directory. The random number in the name keeps two runs at the same time out of each
// other's bakes.
std::filesystem::path cacheDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("reedwater-nav-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Lanes repeat after 32: agents 3 and 35 both get z = -12.5. As one half starts at home and the
// other half away, the two agents of a lane walk towards each other.
glm::vec3 home(int i) { return {-16.0f, 0, (i % 32) - 15.5f}; }
glm::vec3 away(int i) { return {16.0f, 0, (i % 32) - 15.5f}; }

struct Yard {
    engine::World world;
    engine::NavSystem* nav = nullptr;
    std::vector<engine::NavMeshAgent*> agents;

    explicit Yard(bool withAgents) {
        engine::PhysicsSystem::install(world);
        engine::NavOptions o;
        o.cacheDirs = {cacheDir().string()};
        nav = &engine::NavSystem::install(world, o);
        world.activateScene(world.createScene("BenchYard"));
        auto box = [&](glm::vec3 at, glm::vec3 size) {
            engine::GameObject& g = world.createObject("Box");
            g.transform().setPosition(at);
            g.addComponent<engine::BoxCollider>()->size = size;
        };
        box({0, -0.5f, 0}, {40, 1, 40});
        // Walls at x = -12, -6, 0, 6 and 12. Odd w (-1 % 2 is -1, so it counts too) spans z -4 to
        // 16, even w spans -16 to 4. The wide gap thus changes sides from wall to wall, and no
        // lane between -15.5 and 15.5 runs straight through.
        for (int w = -2; w <= 2; ++w) box({w * 6.0f, 1, w % 2 ? 6.0f : -6.0f}, {0.6f, 2, 20});
        world.createObject("Navigation").addComponent<engine::NavMeshSurface>()->cellSize = 0.25f;
        // The bake needs the boxes and the surface in place, and it has to be finished before
        // agents are added or the mesh or its file is used.
        nav->prepare();
        nav->waitForBakes();
        if (!withAgents) return;
        for (int i = 0; i < kAgents; ++i) {
            engine::GameObject& g = world.createObject("Agent");
            g.transform().setPosition(i < 32 ? home(i) : away(i));
            agents.push_back(g.addComponent<engine::NavMeshAgent>());
        }
        for (int i = 0; i < kAgents; ++i) agents[i]->setDestination(i < 32 ? away(i) : home(i));
    }
};

void BM_CrowdUpdate(benchmark::State& state) {
    Yard y(true);
    std::vector<bool> out(kAgents, true);
    for (auto _ : state) {
        y.nav->update(kFrame);
        for (int i = 0; i < kAgents; ++i)
            if (!y.agents[i]->hasPath()) {
                // Having no path is the signal to turn round. Agent 0 starts at home with out
                // true; flipped to false it differs from (i < 32), so it is sent home. Agent 40
                // starts away, and its false equals (i < 32), so it is sent away again.
                out[i] = !out[i];
                y.agents[i]->setDestination(out[i] == (i < 32) ? away(i) : home(i));
            }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}

void BM_DetourCrowdUpdate(benchmark::State& state) {
    Yard y(false);
    engine::NavMesh* mesh = y.nav->navMesh(*y.world.activeScene());
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(kAgents, 4.0f, mesh->detourMesh());
    // The braces zero the fields not set below, so the agents use the crowd's query filter 0.
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    // Half extents of the search box around a point, so it reaches 2 to each side and 4 up and
    // down.
    const float ext[3] = {2, 4, 2};
    auto target = [&](int i, glm::vec3 to) {
        dtPolyRef ref;
        float nearest[3];
        mesh->query()->findNearestPoly(&to.x, ext, &mesh->filter(), &ref, nearest);
        crowd->requestMoveTarget(i, ref, nearest);
    };
    std::vector<glm::vec3> goal(kAgents);
    for (int i = 0; i < kAgents; ++i) {
        glm::vec3 at = i < 32 ? home(i) : away(i);
        dtPolyRef ref;
        float nearest[3];
        mesh->query()->findNearestPoly(&at.x, ext, &mesh->filter(), &ref, nearest);
        // The returned index is not kept: a fresh crowd fills its slots in order, so the agent
        // added at turn i has index i, which target() and getAgent(i) rely on.
        crowd->addAgent(nearest, &p);
        goal[i] = i < 32 ? away(i) : home(i);
        target(i, goal[i]);
    }
    for (auto _ : state) {
        crowd->update(kFrame, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            const float dx = a->npos[0] - goal[i].x, dz = a->npos[2] - goal[i].z;
            // Squared distance on the ground plane, so 0.25 means within 0.5 of the goal. With dx
            // = dz = 0.3 the sum is 0.18 and the agent turns round. Goals lie at x = 16 or -16, so
            // the sign of x tells which end was reached.
            if (dx * dx + dz * dz < 0.25f) {
                goal[i] = goal[i].x > 0 ? home(i) : away(i);
                target(i, goal[i]);
            }
        }
    }
    // The crowd works on the yard's mesh, so it goes first, while y is still alive.
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations() * kAgents);
}

std::string bakedFile() {
    // Benchmark functions are entered more than once; the static keeps this to a single bake. The
    // yard is gone when the path is returned, but the file stays until main() removes the
    // directory.
    static const std::string path = [] {
        Yard y(false);
        return y.nav->cachePath(*y.world.activeScene());
    }();
    return path;
}

void BM_ReadNavMeshFile(benchmark::State& state) {
    const std::string path = bakedFile();
    size_t bytes = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Opening with ate puts the position at the end, so tellg() is the file's size. Without
        // the seek back to 0 the read would get nothing.
        std::vector<unsigned char> data(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        bytes += static_cast<size_t>(in.gcount());
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_LoadNavMesh(benchmark::State& state) {
    const std::string path = bakedFile();
    const std::filesystem::path file(path);
    const std::string name = "BenchYard";
    // The hash is the file's own: read it back through the cache's name.
    const std::string stem = file.stem().string();
    // The digits after the last dash are read as hexadecimal: a stem ending in "-1f" gives 31.
    // Searching from the end keeps dashes earlier in the name out of it.
    const std::uint64_t hash = std::stoull(stem.substr(stem.rfind('-') + 1), nullptr, 16);
    int ok = 0;
    for (auto _ : state) {
        std::vector<unsigned char> data;
        std::string from, error;
        engine::NavMesh mesh;
        // load() runs only if the read succeeded, and a pass adds 1 only if both did. Buffer and
        // mesh are new in each pass, so their allocation and release are part of the time.
        ok += engine::readNavCache({file.parent_path().string()}, name, hash, data, from) && mesh.load(data, error);
    }
    if (ok != static_cast<int>(state.iterations())) state.SkipWithError("the cached mesh did not load");
}

BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourCrowdUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadNavMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadNavMeshFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The strings must match the names registered above; each pair puts our benchmark first and
    // the one it is measured against second.
    bench::RatioLines reporter(bench::consoleOptions(),
                               {{"navigation, crowd update, BM_CrowdUpdate / BM_DetourCrowdUpdate", "BM_CrowdUpdate",
                                 "BM_DetourCrowdUpdate", 1.2, bench::Ratio::Clock::Processor},
                                {"navigation, cached mesh load, BM_LoadNavMesh / BM_ReadNavMeshFile", "BM_LoadNavMesh",
                                 "BM_ReadNavMeshFile", 3.0, bench::Ratio::Clock::Processor}});
    const int rc = bench::runInterleaved(argc, argv, 5, reporter);
    std::error_code ec;
    // The error_code form reports a failed delete in ec instead of throwing, so the status of the
    // run is still returned.
    std::filesystem::remove_all(cacheDir(), ec);
    return rc;
}
