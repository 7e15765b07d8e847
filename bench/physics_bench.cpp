// Physics against Bullet's own calls on the same Bullet world, in the same run:
//
//   BM_ClosestRay / BM_BulletClosestRay        one closest-hit ray down onto bodies and ground
//   BM_SphereCastAll / BM_BulletSphereSweep    a sphere cast through them (ours returns every hit,
//                                              sorted and one per collider; Bullet's closest-hit sweep)
//   BM_Step300 / BM_BulletStep300              one fixed step of 300 dynamic boxes falling on a
//                                              heightfield (ours: a scene of components; Bullet's:
//                                              the same bodies in a world built by hand)
// Every 100 steps both drop their bodies again, so the bodies stay awake.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace {

// Times ray casts, sphere sweeps and fixed steps through the engine's physics and through direct
// Bullet calls. The four query benchmarks share the one scene that settled() builds and lets come
// to rest, and the Bullet versions reach into that scene's own Bullet world, so both sides query
// the same bodies. The step benchmarks move their bodies, so each builds its own world instead:
// Scene from components, RawBullet by hand. Both worlds take their ground from groundHeight() and
// their boxes from dropPoint(), which keeps them alike.
constexpr int kBodies = 300;
constexpr int kCells = 64;
constexpr float kSize = 60.0f;
constexpr float kStep = 0.02f;

// Takes grid indices, not world positions. The result stays between -0.6 and 0.6, a bound that the
// height of the sweeps in sweepAt() depends on.
float groundHeight(int x, int z) { return 0.6f * std::sin(x * 0.4f) * std::cos(z * 0.3f); }

// Layers of 20 boxes in a row along x, 15 rows in all, each row 1.5 higher and 2 further in z; i /
// 20 is meant as whole-number division. Box 45 is column 5 of row 2 and gets (-9, 6, -11). At 2
// apart, boxes 0.8 wide start without touching.
glm::vec3 dropPoint(int i) { return {(i % 20) * 2.0f - 19.0f, 3.0f + (i / 20) * 1.5f, (i / 20) * 2.0f - 15.0f}; }

struct Scene {
    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    std::vector<engine::Rigidbody*> bodies;

    Scene() {
        physics = &engine::PhysicsSystem::install(world);
        world.activateScene(world.createScene("Bench"));
        auto* ground = world.createObject("Ground").addComponent<engine::HeightfieldCollider>();
        ground->size = {kSize, kSize};
        ground->cells = kCells;
        // One more sample than cells each way, 65 x 65 in all, with x running fastest. RawBullet
        // fills its heights in the same order.
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x) ground->heights.push_back(groundHeight(x, z));
        for (int i = 0; i < kBodies; ++i) {
            engine::GameObject& o = world.createObject("Box");
            o.transform().setPosition(dropPoint(i));
            o.addComponent<engine::BoxCollider>()->size = glm::vec3(0.8f);
            bodies.push_back(o.addComponent<engine::Rigidbody>());
        }
        physics->syncNow();
    }
    // Moves the components only; BM_Step300 follows it with syncNow() before it steps again.
    void drop() {
        for (int i = 0; i < kBodies; ++i) {
            bodies[i]->transform().setPosition(dropPoint(i));
            bodies[i]->setVelocity(glm::vec3(0.0f));
        }
    }
    btDiscreteDynamicsWorld& bullet() { return *physics->bulletWorld(*world.activeScene()); }
};

// The same bodies in a Bullet world built by hand, statics filtered the same way.
struct RawBullet {
    // Declaration order matters here: the world is built from the four members above it and must
    // be destroyed before them, and the heights must outlive the shape that reads them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> groundShape;
    btCollisionObject ground;
    btBoxShape box{btVector3(0.4f, 0.4f, 0.4f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawBullet() {
        world.setGravity(btVector3(0, -9.81f, 0));
        float lo = 1e9f, hi = -1e9f;
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x) {
                heights.push_back(groundHeight(x, z));
                lo = std::min(lo, heights.back());
                hi = std::max(hi, heights.back());
            }
        // Bullet keeps the pointer and does not copy the samples, so the shape is made only when
        // the vector has its final size. The 1 makes y the up axis. Samples lie one unit apart,
        // which the scaling turns into 60 / 64 = 0.9375.
        groundShape = std::make_unique<btHeightfieldTerrainShape>(kCells + 1, kCells + 1, heights.data(), lo, hi, 1, false);
        groundShape->setLocalScaling(btVector3(kSize / kCells, 1, kSize / kCells));
        ground.setCollisionShape(groundShape.get());
        // Bullet centres a heightfield on the middle of its height range. Lifting it by that
        // middle puts the samples back at their own heights: for lo = -0.5 and hi = 0.6 the shift
        // is 0.05.
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (lo + hi), 0)));
        // The ground is in the static group and its mask is every group but that one, so statics
        // are not tested against each other.
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBodies; ++i) {
            // Mass 1 and no motion state, so the body takes its place from m_startWorldTransform.
            // All the boxes share one shape and one inertia.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
            const glm::vec3 p = dropPoint(i);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~RawBullet() {
        // Members declared after the world are destroyed before it. Without this the world would
        // still list bodies and a ground that no longer exist when its own destructor runs.
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    void drop() {
        for (int i = 0; i < kBodies; ++i) {
            const glm::vec3 p = dropPoint(i);
            bodies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            bodies[i]->setLinearVelocity(btVector3(0, 0, 0));
            bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
            // Bullet does not move a sleeping body, and setting its transform does not wake it.
            bodies[i]->activate(true);
        }
    }
};

// Built on first use and kept for the whole process. The 150 steps of 0.02 make 3 seconds; a free
// fall from the highest row, at 24, takes about 2.2 at 9.81. Nothing steps the scene afterwards,
// so the queries find the bodies where they came to rest.
Scene& settled() {
    static Scene* s = [] {
        auto* scene = new Scene;
        for (int i = 0; i < 150; ++i) scene->physics->step(kStep);
        return scene;
    }();
    return *s;
}

// The two periods, 37 and 23, have no common factor, so 851 different rays pass before one
// repeats. Ray 40 starts at x = -15, z = 6.
engine::Ray rayAt(int i) { return engine::Ray{{(i % 37) - 18.0f, 30.0f, (i % 23) - 11.0f}, {0, -1, 0}}; }

void BM_ClosestRay(benchmark::State& state) {
    Scene& s = settled();
    int i = 0, hits = 0;
    for (auto _ : state) {
        engine::RaycastHit hit;
        hits += s.physics->raycast(rayAt(i++), 100.0f, hit);
    }
    benchmark::DoNotOptimize(hits);
}

void BM_BulletClosestRay(benchmark::State& state) {
    Scene& s = settled();
    btDiscreteDynamicsWorld& w = s.bullet();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray r = rayAt(i++);
        // The same 100 units straight down that BM_ClosestRay passes as its length.
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z), to = from + btVector3(0, -100, 0);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w.rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
}

// Sweeps along x in 29 lanes. With the radius of 0.35 used below, the sphere's lowest point is at
// 0.65, just above the 0.6 the ground can reach.
engine::Ray sweepAt(int i) { return engine::Ray{{-25.0f, 1.0f, (i % 29) - 14.0f}, {1, 0, 0}}; }

void BM_SphereCastAll(benchmark::State& state) {
    Scene& s = settled();
    std::vector<engine::RaycastHit> hits;
    int i = 0;
    size_t total = 0;
    for (auto _ : state) {
        s.physics->sphereCastAll(sweepAt(i++), 0.35f, 50.0f, hits);
        total += hits.size();
    }
    // Divides the total by the iterations, giving hits per cast: 3000 hits in 1000 casts show as
    // 3.
    state.counters["hits"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}

void BM_BulletSphereSweep(benchmark::State& state) {
    Scene& s = settled();
    btDiscreteDynamicsWorld& w = s.bullet();
    btSphereShape sphere(0.35f);
    int i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray r = sweepAt(i++);
        const btTransform from(btQuaternion::getIdentity(), btVector3(r.origin.x, r.origin.y, r.origin.z));
        // Both transforms have the same rotation, so the sphere is only moved, over the 50 units
        // that BM_SphereCastAll uses.
        const btTransform to(btQuaternion::getIdentity(), from.getOrigin() + btVector3(50, 0, 0));
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        w.convexSweepTest(&sphere, from, to, cb);
        hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
}

void BM_Step300(benchmark::State& state) {
    Scene s;
    int n = 0;
    for (auto _ : state) {
        // The drop comes before steps 100, 200 and so on, with the clock stopped, so moving and
        // syncing the bodies is left out of the step's time.
        if (++n % 100 == 0) {
            state.PauseTiming();
            s.drop();
            s.physics->syncNow();
            state.ResumeTiming();
        }
        s.physics->step(kStep);
    }
}

void BM_BulletStep300(benchmark::State& state) {
    RawBullet b;
    int n = 0;
    for (auto _ : state) {
        if (++n % 100 == 0) {
            state.PauseTiming();
            b.drop();
            state.ResumeTiming();
        }
        // With 0 substeps Bullet advances by exactly the time given, in one step, rather than
        // saving it up for fixed steps of its own.
        b.world.stepSimulation(kStep, 0);
    }
}

// The queries keep the library's default unit, nanoseconds; the steps are shown in microseconds.
BENCHMARK(BM_ClosestRay);
BENCHMARK(BM_BulletClosestRay);
BENCHMARK(BM_SphereCastAll);
BENCHMARK(BM_BulletSphereSweep);
BENCHMARK(BM_Step300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    bench::RatioLines reporter(bench::consoleOptions(),
                               {{"physics, closest-hit ray, BM_ClosestRay / BM_BulletClosestRay", "BM_ClosestRay",
                                 "BM_BulletClosestRay", 1.5, bench::Ratio::Clock::Processor},
                                {"physics, sphere cast, BM_SphereCastAll / BM_BulletSphereSweep", "BM_SphereCastAll",
                                 "BM_BulletSphereSweep", 1.5, bench::Ratio::Clock::Processor},
                                {"physics, step of 300 bodies, BM_Step300 / BM_BulletStep300", "BM_Step300",
                                 "BM_BulletStep300", 1.3, bench::Ratio::Clock::Processor}});
    return bench::runInterleaved(argc, argv, 5, reporter);
}
