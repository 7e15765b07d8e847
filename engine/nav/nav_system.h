#pragma once
// NavSystem: the world service behind navigation meshes and agents.
//
//   engine::NavSystem& nav = engine::NavSystem::install(world, {contentDir});
//
// One navigation mesh (and one Detour crowd) per loaded scene that holds a
// NavMeshSurface. When the surface is enabled the system gathers the scene's
// static geometry, hashes it with the bake settings, and loads the mesh from
// the cache (engine/nav/nav_cache.h) when a file for that hash exists: a
// scene's mesh is baked once, never at every load. Otherwise it bakes on a
// worker thread (the frame goes on; bakeProgress() reports 0..1 and the log
// says when it starts and ends), saves the result to the cache and loads it.
// A content tool bakes at build time with prepareNow().
//
// Once a frame (the SceneLoad phase, after late update: engine/core/frame_order.h)
// it runs one crowd update per scene with the frame's scaled delta and moves
// the agents' objects; time scale 0 holds them.
//
// Owns: the meshes, crowds and bake jobs; bake threads are joined when it is
// destroyed. Main thread only; the worker touches nothing but its own copy of
// the inputs and the cache files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"

namespace engine {

class NavMesh;
class NavMeshAgent;
class NavMeshSurface;

struct NavOptions {
    std::string contentDir;
    std::vector<std::string> cacheDirs; // empty: defaultNavCacheDirs(contentDir)
    int maxAgentsPerScene = 128;
    // Runs on a bake's worker thread before the bake starts (not for
    // prepareNow). Tests hold a bake with it to see the frames go on.
    std::function<void()> beforeBake;
};

enum class NavMeshSource { None, Baking, Cache, Baked, Failed };

class NavSystem {
public:
    static NavSystem& install(World& world, NavOptions options = {});
    NavSystem(World& world, NavOptions options);
    ~NavSystem();
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The world's origin moved by `shift` (World::shiftOrigin calls it once
    // install() has run): the meshes, the agents and their destinations go
    // with it, their paths unbroken.
    void shiftOrigin(glm::vec3 shift);

    // The scene's mesh once it is loaded; null before, or with none asked for.
    NavMesh* navMesh(const Scene& scene);
    NavMeshSource source(const Scene& scene) const;
    // 0..1 while baking, 1 once loaded, 0 when there is no mesh for the scene.
    float bakeProgress(const Scene& scene) const;
    // The cache file the scene's mesh came from or went to; empty if none.
    std::string cachePath(const Scene& scene) const;
    // Bakes run by this system so far (a cached mesh costs none).
    int bakesRun() const;

    // Across the loaded scenes' meshes.
    bool samplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh);
    bool isOnNavMesh(glm::vec3 point, float maxDistance = 0.5f);

    // One crowd update (the frame's system calls it; tests may too).
    void update(float dt);
    // Blocks until running bakes have finished and their meshes are loaded.
    void waitForBakes();
    // Loads or bakes the scene's mesh on this thread (a content tool); false with a message.
    bool prepareNow(const Scene& scene, std::string& error, const std::function<void(float)>& progress = {});

    // ---- for the components ----
    void enlist(NavMeshSurface& s);
    void delist(NavMeshSurface& s);
    void enlist(NavMeshAgent& a);
    void delist(NavMeshAgent& a);
    // Loads cached meshes and places agents now (agents' queries call it).
    void prepare();
    bool setDestination(NavMeshAgent& a, glm::vec3 target);
    void stop(NavMeshAgent& a);
    void resume(NavMeshAgent& a);
    bool hasPath(const NavMeshAgent& a) const;
    bool pathPending(const NavMeshAgent& a) const;
    float remainingDistance(const NavMeshAgent& a) const;
    glm::vec3 velocity(const NavMeshAgent& a) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
