/*
 * Turns enabled surfaces into loaded meshes and enabled agents into members of a Detour crowd,
 * then steps each crowd and writes its positions back onto the objects. Components only queue
 * themselves; prepare() empties the queues, sending surfaces through begin() to the cache or a
 * bake, and agents through tryJoin() until they land on a mesh. A worker hands its result over in
 * a BakeJob, which finish() picks up on the main thread. The crowd works in the mesh's own
 * coordinates and the components in world ones, so positions pass through toMesh() or toWorld()
 * between them. An agent's lastMatrix records where the system last put or tried it, and a
 * difference from it means that other code moved the object.
 */
#include "engine/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"

namespace engine {

namespace {

// Floor for stoppingDistance, in both the braking and the arrival test: with the default of 0 an
// agent still has a 5 cm circle to arrive in.
constexpr float kArriveMin = 0.05f;
constexpr float kDestinationReach = 2.0f; // how far off the mesh a destination may be (across)

// Shared by the worker's closure and the scene's record, so it lives until both let go. While the
// thread runs the main thread may read only the two atomics; ok, data, error and path are plain
// and must wait for the join in finish().
struct BakeJob {
    std::thread thread;
    std::atomic<float> progress{0};
    std::atomic<bool> done{false};
    bool ok = false;
    std::vector<unsigned char> data;
    std::string error;
    std::string path; // where it was saved; empty if nowhere
};

// Held through a unique_ptr because agents keep its raw address in navScene, which must survive
// growth of the scenes vector. The agents listed here are raw pointers too, so leave() has to take
// each one out before its component goes away.
struct SceneNav {
    const Scene* scene = nullptr;
    Ref<NavMeshSurface> surface;
    NavMesh mesh;
    dtCrowd* crowd = nullptr;
    NavMeshSource source = NavMeshSource::None;
    std::shared_ptr<BakeJob> job;
    std::uint64_t hash = 0;
    std::string path;
    int loggedQuarter = 0;
    std::chrono::steady_clock::time_point bakeStart;
    std::vector<NavMeshAgent*> agents;

    // This body runs before the members are destroyed, so the crowd is freed while the mesh it was
    // built on still exists.
    ~SceneNav() {
        if (crowd) dtFreeCrowd(crowd);
    }
};

void logLineQuoted(const std::string& what, const Scene& scene, const std::string& rest) {
    logLine("navmesh: " + what + " \"" + scene.name() + "\"" + rest);
}

// Rebuilt from the fields at every update, which is how changed fields take effect. Sizes have
// small floors and the ranges scale with the radius: 0.5 gives a collision range of 6 and a path
// optimisation range of 15.
dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.05f);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.queryFilterType = 0;
    return p;
}

// Distance along the agent's corners when they reach the end of its path; -1 when they do not.
float cornersLeft(const dtCrowdAgent& ag) {
    // The crowd keeps only the next few corners, so the last one carries the END flag only when
    // the goal is among them. Testing ncorners first also keeps the index from becoming -1. For
    // example, an agent at (0,0,0) with corners (3,0,0) and (3,0,4), the second flagged, has 3 + 4
    // = 7 left.
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return -1;
    float left = 0;
    glm::vec3 from(ag.npos[0], ag.npos[1], ag.npos[2]);
    for (int i = 0; i < ag.ncorners; ++i) {
        const glm::vec3 c(ag.cornerVerts[3 * i], ag.cornerVerts[3 * i + 1], ag.cornerVerts[3 * i + 2]);
        left += glm::length(c - from);
        from = c;
    }
    return left;
}

// The turn about +Y that points kForward along the flat direction f: Ry(a) * (0, 0, -1) = (-sin a, 0, -cos a).
float yawOfDirection(glm::vec3 f) { return std::atan2(-f.x, -f.z); }
// Taken from the rotated forward vector, so pitch and roll drop out; a rotation rebuilt from this
// angle alone stands upright.
float yawOf(const glm::quat& q) { return yawOfDirection(q * kForward); }

} // namespace

struct NavSystem::Impl {
    World& world;
    NavOptions options;
    std::vector<std::string> dirs;
    std::vector<std::unique_ptr<SceneNav>> scenes;
    std::vector<Ref<NavMeshSurface>> pendingSurfaces;
    std::vector<Ref<NavMeshAgent>> pendingAgents;
    // Jobs whose scene was dropped during the bake. Destroying a joinable std::thread ends the
    // process, so they stay here until the destructor joins them.
    std::vector<std::shared_ptr<BakeJob>> orphans;
    int bakes = 0;

    Impl(World& w, NavOptions o) : world(w), options(std::move(o)) {
        dirs = options.cacheDirs.empty() ? defaultNavCacheDirs(options.contentDir) : options.cacheDirs;
    }
    // Bakes are not cancelled: destruction blocks until each running one has ended. It must happen
    // in this body, before the members holding the jobs are destroyed.
    ~Impl() {
        for (auto& sn : scenes)
            if (sn->job) orphans.push_back(sn->job);
        for (auto& job : orphans)
            if (job->thread.joinable()) job->thread.join();
    }

    SceneNav* find(const Scene& s) const {
        for (auto& sn : scenes)
            if (sn->scene == &s) return sn.get();
        return nullptr;
    }

    // Needs a loaded mesh, since init() binds the crowd to it. The number of agents is fixed here;
    // past it addAgent() gives a negative index, which tryJoin() logs.
    bool makeCrowd(SceneNav& sn) {
        sn.crowd = dtAllocCrowd();
        if (!sn.crowd || !sn.crowd->init(options.maxAgentsPerScene, 4.0f, sn.mesh.detourMesh())) {
            logLineQuoted("no crowd for", *sn.scene, "");
            return false;
        }
        return true;
    }

    // Both the cache and the bake end here. Failure is told only through sn.source, which is why
    // finish() looks at it afterwards.
    void loaded(SceneNav& sn, std::vector<unsigned char>& data, NavMeshSource source) {
        std::string error;
        if (!sn.mesh.load(data, error) || !makeCrowd(sn)) {
            logLineQuoted("cannot use the mesh of", *sn.scene, ": " + error);
            sn.source = NavMeshSource::Failed;
            return;
        }
        sn.source = source;
        // The zero matrix equals no real localToWorld(), whose last element is 1, so prepare()
        // sees each of them as moved and does not skip it.
        for (const Ref<NavMeshAgent>& r : pendingAgents) // a new mesh: every waiting agent tries again
            if (NavMeshAgent* a = r.get()) a->lastMatrix = glm::mat4(0.0f);
    }

    // Cache first; otherwise a bake, on a worker or (sync) right here.
    void begin(SceneNav& sn, NavMeshSurface& surface, bool sync, std::string* errorOut,
               const std::function<void(float)>& progress) {
        const NavBakeSettings settings = surface.settings();
        // Gathered on the main thread because it reads the world; the worker gets the finished
        // geometry. The cast through uint32 turns a layerMask of -1 into all 32 bits set.
        NavGeometry geometry =
            gatherStaticGeometry(world, *sn.scene, static_cast<LayerMask>(static_cast<std::uint32_t>(surface.layerMask)));
        // The key covers geometry and settings together, so a change to either misses the old
        // cache file and leads to a new bake.
        sn.hash = navInputHash(geometry, settings);
        std::vector<unsigned char> data;
        if (readNavCache(dirs, sn.scene->name(), sn.hash, data, sn.path)) {
            loaded(sn, data, NavMeshSource::Cache);
            return;
        }
        auto job = std::make_shared<BakeJob>();
        // Everything the worker needs is copied or moved into the closure. It must not hold sn,
        // the scene or this object, since the scene's record can be dropped while the bake runs.
        const std::string name = sn.scene->name();
        const std::uint64_t hash = sn.hash;
        const std::vector<std::string> dirsCopy = dirs;
        std::function<void()> before = sync ? nullptr : options.beforeBake;
        auto work = [job, geometry = std::move(geometry), settings, name, hash, dirsCopy, progress,
                     before = std::move(before)] {
            if (before) before();
            job->ok = bakeNavMesh(geometry, settings, job->data, job->error, [&](float f) {
                job->progress = f;
                if (progress) progress(f);
            });
            // A failed write does not fail the bake: the mesh is still loaded from memory, and the
            // empty path makes finish() log that it was not cached.
            if (job->ok && !writeNavCache(dirsCopy, name, hash, job->data, job->path)) job->path.clear();
            // Stored last, so once prepare() sees it the results are complete and the join waits
            // only for the thread to wind up.
            job->done = true;
        };
        ++bakes;
        sn.bakeStart = std::chrono::steady_clock::now();
        sn.loggedQuarter = 0;
        if (sync) {
            // No thread is started on this way, so finish() finds nothing to join and takes the
            // result directly.
            work();
            sn.job = job;
            finish(sn, errorOut);
            return;
        }
        logLineQuoted("baking", *sn.scene, " (first use: the mesh is cached for the next time)");
        sn.source = NavMeshSource::Baking;
        job->thread = std::thread(std::move(work));
        sn.job = std::move(job);
    }

    // Needs sn.job to be set. It takes the job out of the record first, so bakeProgress() then
    // answers from the mesh. If the bake is still running the join blocks, which prepareNow()
    // relies on.
    void finish(SceneNav& sn, std::string* errorOut = nullptr) {
        std::shared_ptr<BakeJob> job = std::move(sn.job);
        if (job->thread.joinable()) job->thread.join();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              sn.bakeStart)
                            .count();
        if (!job->ok) {
            logLineQuoted("cannot bake", *sn.scene, ": " + job->error);
            if (errorOut) *errorOut = job->error;
            sn.source = NavMeshSource::Failed;
            return;
        }
        sn.path = job->path;
        logLineQuoted("baked", *sn.scene,
                      " in " + std::to_string(ms) + " ms" +
                          (job->path.empty() ? std::string(", not cached (no writable cache folder)")
                                             : ", cached in " + job->path));
        loaded(sn, job->data, NavMeshSource::Baked);
        if (errorOut && sn.source == NavMeshSource::Failed) *errorOut = "the baked mesh could not be loaded";
    }

    SceneNav& sceneFor(const Scene& s) {
        if (SceneNav* sn = find(s)) return *sn;
        auto sn = std::make_unique<SceneNav>();
        sn->scene = &s;
        scenes.push_back(std::move(sn));
        return *scenes.back();
    }

    // Expects an agent that is in no crowd: prepare() filters out joined ones and update() calls
    // leave() first. False means no mesh yet, too far from it, or a full crowd.
    bool tryJoin(NavMeshAgent& a) {
        SceneNav* sn = find(a.gameObject().scene());
        if (!sn || !sn->mesh.valid() || !sn->crowd) return false;
        const glm::vec3 p = sn->mesh.toMesh(a.transform().position());
        const float reach = a.radius + 0.5f;
        // Half extents of the search box. Radius 0.5 and height 2 search 1 to each side and 2 up
        // and down.
        const float ext[3] = {reach, std::max(a.height, 1.0f), reach};
        dtPolyRef ref = 0;
        float nearest[3];
        sn->mesh.query()->findNearestPoly(&p.x, ext, &sn->mesh.filter(), &ref, nearest);
        if (!ref) return false;
        // The box reaches further at its corners than the circle meant here: with a reach of 1, a
        // point 0.9 off in both x and z is about 1.27 away and is refused. Height is limited by
        // the box alone.
        const float dx = nearest[0] - p.x, dz = nearest[2] - p.z;
        if (dx * dx + dz * dz > reach * reach) return false;
        const dtCrowdAgentParams params = paramsOf(a);
        const int idx = sn->crowd->addAgent(nearest, &params);
        if (idx < 0) {
            logLine("navmesh: the crowd of \"" + sn->scene->name() + "\" is full; \"" + a.gameObject().name() +
                    "\" stays off the mesh");
            return false;
        }
        a.crowdIndex = idx;
        a.navScene = sn;
        sn->agents.push_back(&a);
        // Snaps the object onto the mesh and then records the matrix; in the other order update()
        // would take the snap for a move by other code and join the agent again.
        a.transform().setPosition(sn->mesh.toWorld(glm::vec3(nearest[0], nearest[1], nearest[2])));
        a.lastMatrix = a.transform().localToWorld();
        // Starts a destination set before joining, or takes up the walk again after a move by
        // code. An agent that had already arrived stays where it was put.
        if (a.hasDestination && !a.stopped_ && !a.arrived) request(a);
        return true;
    }

    // Also accepts an agent that is in no crowd. The destination fields are left alone so that a
    // later tryJoin() can carry on; the index must be cleared because the crowd may give the slot
    // to another agent.
    void leave(NavMeshAgent& a) {
        auto* sn = static_cast<SceneNav*>(a.navScene);
        if (sn && a.crowdIndex >= 0) {
            if (sn->crowd) sn->crowd->removeAgent(a.crowdIndex);
            std::erase(sn->agents, &a);
        }
        a.crowdIndex = -1;
        a.navScene = nullptr;
    }

    // The crowd walks to the nearest mesh point, while destination_ keeps the point asked for. The
    // path itself is worked out during later crowd updates, so pathPending() can be true after a
    // success.
    bool request(NavMeshAgent& a) {
        auto* sn = static_cast<SceneNav*>(a.navScene);
        if (!sn || a.crowdIndex < 0) return false;
        const float ext[3] = {kDestinationReach, 4.0f, kDestinationReach};
        dtPolyRef ref = 0;
        float nearest[3];
        const glm::vec3 goal = sn->mesh.toMesh(a.destination_);
        sn->mesh.query()->findNearestPoly(&goal.x, ext, &sn->mesh.filter(), &ref, nearest);
        if (!ref) return false;
        return sn->crowd->requestMoveTarget(a.crowdIndex, ref, nearest);
    }

    const dtCrowdAgent* crowdAgent(const NavMeshAgent& a) const {
        auto* sn = static_cast<SceneNav*>(a.navScene);
        return sn && a.crowdIndex >= 0 ? sn->crowd->getAgent(a.crowdIndex) : nullptr;
    }

    // The order matters: surfaces first, then finished bakes, then agents, so that a mesh loaded
    // in this call can take its waiting agents in the same call.
    void prepare() {
        if (!pendingSurfaces.empty()) {
            std::vector<Ref<NavMeshSurface>> list;
            list.swap(pendingSurfaces);
            for (const Ref<NavMeshSurface>& r : list) {
                NavMeshSurface* s = r.get();
                if (!s || !s->isActiveAndEnabled()) continue;
                SceneNav& sn = sceneFor(s->gameObject().scene());
                if (sn.surface && sn.surface.get() != s) {
                    logLineQuoted("a second NavMeshSurface is ignored in", *sn.scene, " (object \"" +
                                                                                        s->gameObject().name() + "\")");
                    continue;
                }
                sn.surface = s;
                begin(sn, *s, false, nullptr, {});
            }
        }
        for (auto& sn : scenes) {
            if (!sn->job) continue;
            if (sn->job->done) {
                finish(*sn);
                continue;
            }
            // Progress 0.6 gives 2.4, cut to 2, logged as 50%. A jump from 0.2 to 0.8 logs 75%
            // alone, and the end is left to finish().
            const int quarter = static_cast<int>(sn->job->progress * 4);
            if (quarter > sn->loggedQuarter && quarter < 4) {
                sn->loggedQuarter = quarter;
                logLineQuoted("baking", *sn->scene, " " + std::to_string(quarter * 25) + "%");
            }
        }
        if (!pendingAgents.empty()) {
            // Returning true removes the entry: the agent is gone, inactive, already in a crowd,
            // or has just joined. The others wait, and the matrix test spares a mesh search every
            // frame for those standing still.
            std::erase_if(pendingAgents, [&](const Ref<NavMeshAgent>& r) {
                NavMeshAgent* a = r.get();
                if (!a || !a->isActiveAndEnabled() || a->crowdIndex >= 0) return true;
                if (a->transform().localToWorld() == a->lastMatrix) return false; // tried here already
                a->lastMatrix = a->transform().localToWorld();
                return tryJoin(*a);
            });
        }
    }

    void dropScene(SceneNav& sn) {
        // Iterates over a copy because leave() erases from sn.agents. Agents must leave before the
        // record is erased below, or navScene would dangle; they go back to the queue for a mesh
        // loaded later.
        for (NavMeshAgent* a : std::vector<NavMeshAgent*>(sn.agents)) {
            leave(*a);
            a->lastMatrix = glm::mat4(0.0f);
            pendingAgents.emplace_back(a);
        }
        if (sn.job) orphans.push_back(std::move(sn.job));
        // Destroys sn itself, so neither the reference nor an iterator into scenes may be used
        // after this call.
        std::erase_if(scenes, [&](const std::unique_ptr<SceneNav>& p) { return p.get() == &sn; });
    }

    void update(float dt) {
        prepare();
        // Comes after prepare(), so bakes still finish and agents still join while time stands
        // still. Written this way round it also turns away a NaN delta.
        if (!(dt > 0)) return;
        for (auto& snp : scenes) {
            SceneNav& sn = *snp;
            if (!sn.crowd) continue;
            // Objects moved by code: the agent goes where the object went.
            for (NavMeshAgent* a : std::vector<NavMeshAgent*>(sn.agents)) {
                // The whole matrix is compared exactly, so a turn, a scaling or a moved parent
                // counts as a move by code as well.
                if (a->transform().localToWorld() != a->lastMatrix) {
                    leave(*a);
                    if (!tryJoin(*a)) {
                        // Remembers the failed place, so prepare() does not search there again
                        // until the object moves or a new mesh loads.
                        a->lastMatrix = a->transform().localToWorld();
                        pendingAgents.emplace_back(a);
                    }
                    continue;
                }
                dtCrowdAgentParams params = paramsOf(*a);
                // Braking: slow down in time to stop at the stopping distance.
                const dtCrowdAgent* ag = sn.crowd->getAgent(a->crowdIndex);
                // These corners date from the previous crowd update; a negative result means the
                // end is not in sight and no braking is needed yet.
                const float left = cornersLeft(*ag);
                if (left >= 0 && a->hasDestination && !a->arrived) {
                    const float room = std::max(left - std::max(a->stoppingDistance, kArriveMin), 0.0f);
                    // The speed from which the agent can just stop within room, v = sqrt(2 * a *
                    // d). With acceleration 8 and 0.3 left, room is 0.25 and the cap is 2 + 0.1 =
                    // 2.1. The extra 0.1 keeps it creeping into the arrival circle instead of
                    // stalling at its edge.
                    params.maxSpeed = std::min(params.maxSpeed, std::sqrt(2.0f * params.maxAcceleration * room) + 0.1f);
                }
                sn.crowd->updateAgentParameters(a->crowdIndex, &params);
            }
            sn.crowd->update(dt, nullptr);
            for (NavMeshAgent* a : sn.agents) {
                const dtCrowdAgent* ag = sn.crowd->getAgent(a->crowdIndex);
                Transform& t = a->transform();
                const glm::vec3 pos = sn.mesh.toWorld(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]));
                const glm::vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
                // Compares squared speed, so below 0.1 a second the object keeps its rotation; the
                // direction of so small a velocity is mostly noise.
                if (a->updateRotation && vel.x * vel.x + vel.z * vel.z > 0.01f) {
                    const float current = yawOf(t.rotation());
                    const float wanted = yawOfDirection(vel);
                    // Wraps the difference to half a turn either way, so the agent takes the
                    // shorter side: from 170 to -170 degrees the raw -340 becomes +20.
                    float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
                    // At 120 degrees a second and a delta of 0.05 s this is 6 degrees. The floor
                    // at 0 keeps the clamp's bounds in order for a negative angularSpeed.
                    const float limit = glm::radians(std::max(a->angularSpeed, 0.0f)) * dt;
                    delta = std::clamp(delta, -limit, limit);
                    t.setPositionAndRotation(pos, glm::angleAxis(current + delta, glm::vec3(0, 1, 0)));
                } else {
                    t.setPosition(pos);
                }
                // Recorded after the system's own write, so the next update sees only moves made
                // by others.
                a->lastMatrix = t.localToWorld();
                // Until the target is valid the corners may not lead to the destination yet, so
                // they must not count as an arrival.
                if (!a->hasDestination || a->arrived || a->stopped_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
                    continue;
                const float left = cornersLeft(*ag);
                if (left >= 0 && left <= std::max(a->stoppingDistance, kArriveMin) + 0.01f) {
                    // Clearing the target ends the path, and zeroing the velocities stops the
                    // agent here rather than letting it glide on. hasDestination stays true;
                    // arrived is what marks the walk as over.
                    sn.crowd->resetMoveTarget(a->crowdIndex);
                    dtCrowdAgent* e = sn.crowd->getEditableAgent(a->crowdIndex);
                    dtVset(e->vel, 0, 0, 0);
                    dtVset(e->nvel, 0, 0, 0);
                    dtVset(e->dvel, 0, 0, 0);
                    a->arrived = true;
                }
            }
        }
    }
};

// The callbacks look the service up on each call instead of holding a reference to it, and do
// nothing when the world no longer has it.
NavSystem& NavSystem::install(World& world, NavOptions options) {
    NavSystem& n = world.provide(std::make_shared<NavSystem>(world, std::move(options)));
    world.addSystem(FramePhase::SceneLoad, [&world] {
        if (auto* ns = world.service<NavSystem>()) ns->update(world.time().deltaTime);
    });
    world.addOriginListener([&world](glm::vec3 shift) {
        if (auto* ns = world.service<NavSystem>()) ns->shiftOrigin(shift);
    });
    return n;
}

// Only the origin changes; crowd positions and paths are in mesh coordinates and stay valid. An
// agent at mesh x 1005 with the origin shifted by -1000 is at world x 5. The objects must have
// been shifted already, since their matrices are recorded here.
void NavSystem::shiftOrigin(glm::vec3 shift) {
    for (auto& sn : impl_->scenes) {
        sn->mesh.setOrigin(sn->mesh.origin() + shift);
        // The agents' objects went with the world: no move by code to follow,
        // and where they are heading went too.
        for (NavMeshAgent* a : sn->agents) {
            a->lastMatrix = a->transform().localToWorld();
            a->destination_ += shift;
        }
    }
    for (const Ref<NavMeshAgent>& r : impl_->pendingAgents)
        if (NavMeshAgent* a = r.get()) a->destination_ += shift;
}

NavSystem::NavSystem(World& world, NavOptions options) : impl_(std::make_unique<Impl>(world, std::move(options))) {}
// Defined here because Impl is incomplete in the header, and unique_ptr needs the full type to
// delete it.
NavSystem::~NavSystem() = default;

int NavSystem::bakesRun() const { return impl_->bakes; }

// Calls prepare() first, so a surface enabled earlier in the same frame can already have its
// cached mesh. The pointer holds until the surface is delisted.
NavMesh* NavSystem::navMesh(const Scene& scene) {
    impl_->prepare();
    SceneNav* sn = impl_->find(scene);
    return sn && sn->mesh.valid() ? &sn->mesh : nullptr;
}

// The const queries from here on do not call prepare(): a bake that has ended still reads as
// Baking until the next call that does.
NavMeshSource NavSystem::source(const Scene& scene) const {
    SceneNav* sn = impl_->find(scene);
    return sn ? sn->source : NavMeshSource::None;
}

float NavSystem::bakeProgress(const Scene& scene) const {
    SceneNav* sn = impl_->find(scene);
    if (!sn) return 0;
    if (sn->job) return sn->job->progress;
    return sn->mesh.valid() ? 1.0f : 0.0f;
}

std::string NavSystem::cachePath(const Scene& scene) const {
    SceneNav* sn = impl_->find(scene);
    return sn ? sn->path : std::string();
}

// The first scene with a hit wins, in the order the records were made; it is not the nearest point
// over all the meshes.
bool NavSystem::samplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh) {
    impl_->prepare();
    for (auto& sn : impl_->scenes)
        if (sn->mesh.valid() && sn->mesh.samplePosition(point, maxDistance, onMesh)) return true;
    return false;
}

bool NavSystem::isOnNavMesh(glm::vec3 point, float maxDistance) {
    glm::vec3 unused;
    return samplePosition(point, maxDistance, unused);
}

void NavSystem::update(float dt) { impl_->update(dt); }

// Once joined, the jobs have done set, so the prepare() below finishes and loads them all in this
// call.
void NavSystem::waitForBakes() {
    for (auto& sn : impl_->scenes)
        if (sn->job && sn->job->thread.joinable()) sn->job->thread.join();
    impl_->prepare();
}

bool NavSystem::prepareNow(const Scene& scene, std::string& error, const std::function<void(float)>& progress) {
    // This scene's surface is handled here, on this thread, not by a worker.
    std::erase_if(impl_->pendingSurfaces,
                  [&](const Ref<NavMeshSurface>& r) { return !r || &r->gameObject().scene() == &scene; });
    NavMeshSurface* surface = nullptr;
    for (GameObject* o : impl_->world.objectsOf(scene))
        if ((surface = o->getComponent<NavMeshSurface>())) break;
    if (!surface) {
        error = "the scene has no NavMeshSurface";
        return false;
    }
    SceneNav& sn = impl_->sceneFor(scene);
    // A worker may already be baking this scene: wait for it and use its mesh. If that bake
    // failed, a new one runs below, this time with its message going to error.
    if (sn.job) impl_->finish(sn);
    if (sn.mesh.valid()) return true;
    sn.surface = surface;
    impl_->begin(sn, *surface, true, &error, progress);
    // Lets waiting agents join the new mesh before returning.
    impl_->prepare();
    return sn.mesh.valid();
}

void NavSystem::prepare() { impl_->prepare(); }

// Only queued: the geometry is gathered at the next prepare(), from what the scene holds by then.
void NavSystem::enlist(NavMeshSurface& s) { impl_->pendingSurfaces.emplace_back(&s); }

// A second, ignored surface matches no record, so disabling it leaves the scene's mesh alone. The
// return right after dropScene() is needed because that call erases from the vector being looped
// over.
void NavSystem::delist(NavMeshSurface& s) {
    for (auto& sn : impl_->scenes)
        if (sn->surface.get() == &s) {
            impl_->dropScene(*sn);
            return;
        }
}

void NavSystem::enlist(NavMeshAgent& a) {
    a.lastMatrix = glm::mat4(0.0f);
    impl_->pendingAgents.emplace_back(&a);
}

// Removes the agent from both places that may know it: the crowd's raw pointer list and the
// waiting queue.
void NavSystem::delist(NavMeshAgent& a) {
    impl_->leave(a);
    std::erase_if(impl_->pendingAgents, [&](const Ref<NavMeshAgent>& r) { return r.get() == &a || !r; });
}

// The outcome depends on the agent's state. Off the mesh it returns false but keeps the
// destination for tryJoin(); stopped, it only tests the point and leaves the request to resume();
// walking, a failed request forgets the destination.
bool NavSystem::setDestination(NavMeshAgent& a, glm::vec3 target) {
    impl_->prepare();
    a.destination_ = target;
    a.hasDestination = true;
    a.arrived = false;
    if (a.crowdIndex < 0) return false;
    if (a.stopped_) {
        auto* sn = static_cast<SceneNav*>(a.navScene);
        return sn->mesh.isOnNavMesh(target, kDestinationReach);
    }
    if (!impl_->request(a)) {
        a.hasDestination = false;
        return false;
    }
    return true;
}

// Drops the crowd's target but not the destination, which resume() requests again. Off the mesh
// the flag alone is enough, as tryJoin() checks it.
void NavSystem::stop(NavMeshAgent& a) {
    a.stopped_ = true;
    if (auto* sn = static_cast<SceneNav*>(a.navScene); sn && a.crowdIndex >= 0) sn->crowd->resetMoveTarget(a.crowdIndex);
}

void NavSystem::resume(NavMeshAgent& a) {
    // Without this, resuming an agent that is already walking would request its path afresh.
    if (!a.stopped_) return;
    a.stopped_ = false;
    if (a.hasDestination && !a.arrived) impl_->request(a);
}

bool NavSystem::hasPath(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->crowdAgent(a);
    if (!ag || !a.hasDestination || a.arrived) return false;
    // A stopped agent has no target in the crowd, yet still counts as having a path because its
    // destination is kept.
    return a.stopped_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavSystem::pathPending(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->crowdAgent(a);
    if (!ag || a.stopped_ || !a.hasDestination || a.arrived) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavSystem::remainingDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->crowdAgent(a);
    if (!ag || !a.hasDestination || a.arrived) return 0;
    auto* sn = static_cast<SceneNav*>(a.navScene);
    const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]); // the mesh's own coordinates
    // With no finished path in the crowd the whole way is searched anew, which costs more than
    // measuring an existing one. pathLength() takes world positions, hence toWorld(); its negative
    // answer for no path becomes 0.
    if (a.stopped_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        const float d = sn->mesh.pathLength(sn->mesh.toWorld(pos), a.destination_);
        return d < 0 ? 0 : d;
    }
    constexpr int kMax = 256;
    float straight[kMax * 3];
    int n = 0;
    // Pulls the corridor's polygons into a straight path right to the target, unlike
    // cornersLeft(), which sees only the next corners. At most 256 points are measured; the first
    // is the agent's own position and adds nothing.
    sn->mesh.query()->findStraightPath(ag->npos, ag->targetPos, ag->corridor.getPath(), ag->corridor.getPathCount(),
                                       straight, nullptr, nullptr, &n, kMax);
    float left = 0;
    glm::vec3 from = pos;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
        left += glm::length(c - from);
        from = c;
    }
    return left;
}

// Needs no conversion: the mesh's coordinates differ from the world's by a shift only, which
// leaves velocities unchanged.
glm::vec3 NavSystem::velocity(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = impl_->crowdAgent(a);
    return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

} // namespace engine
