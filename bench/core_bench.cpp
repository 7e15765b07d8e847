// What a frame of the engine core costs per object, next to the least any
// engine could do: a plain loop over 10,000 heap objects calling one virtual
// method each, measured in the same run. The ratios are printed at the end.
//
//   BM_PlainVirtualLoop    the baseline
//   BM_PlainVirtualLoopSpreadOut  the baseline's loop over objects spaced like a scene's (for reading the ratios)
//   BM_WorldStepUpdates    World::step with 10,000 components that override update()
//   BM_WorldStepTasks      World::step with 10,000 frame tasks, each `co_await NextFrame{}` in a loop
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/core/world.h"
#include "engine/tasks/task.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kFrame = 1.0f / 60;

// ---- baseline --------------------------------------------------------------------

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
struct Plain : PlainBase {
    int ticks = 0;
    void update() override { ++ticks; }
};
// A second kind, so that the compiler cannot prove every object is a Plain and
// turn the virtual call into an inlined add: the baseline must make the call.
struct PlainToo : PlainBase {
    int ticks = 0;
    void update() override { ticks += 2; }
};

std::unique_ptr<PlainBase> makePlain() {
    static volatile bool other = false; // never set: every object is a Plain
    if (other) return std::make_unique<PlainToo>();
    return std::make_unique<Plain>();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kObjects; ++i) objects.push_back(makePlain());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The same loop over objects spread out in memory the way a scene's are: each
// one followed by an allocation the size of a scene object with its transform.
// Not the goal's baseline: it shows how much of a ratio is heap layout alone.
void BM_PlainVirtualLoopSpreadOut(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    std::vector<std::unique_ptr<char[]>> spacers;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(makePlain());
        spacers.push_back(std::make_unique<char[]>(sizeof(engine::GameObject)));
    }
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// ---- the world ---------------------------------------------------------------------

class Ticker : public engine::Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

void BM_WorldStepUpdates(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kObjects; ++i) world.createObject("Ticker").addComponent<Ticker>();
    world.step(kFrame); // the start()s and joining the hook lists happen once, not per frame
    for (auto _ : state) world.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

class TaskOwner : public engine::Component {};

engine::Task everyFrame(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::NextFrame{};
    }
}

void BM_WorldStepTasks(benchmark::State& state) {
    engine::World world;
    TaskOwner& owner = *world.createObject("Owner").addComponent<TaskOwner>();
    std::vector<int> counters(kObjects, 0);
    for (int i = 0; i < kObjects; ++i) owner.startTask(everyFrame(counters[static_cast<size_t>(i)]));
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects);
    if (counters.front() < 2 || counters.back() < 2) state.SkipWithError("the tasks did not run");
}

BENCHMARK(BM_PlainVirtualLoop)->MinTime(0.3);
BENCHMARK(BM_PlainVirtualLoopSpreadOut)->MinTime(0.3);
BENCHMARK(BM_WorldStepUpdates)->MinTime(0.3);
BENCHMARK(BM_WorldStepTasks)->MinTime(0.3);

} // namespace

int main(int argc, char** argv) {
    // The world's loops against the same work as a plain loop of virtual calls,
    // and against that loop over objects spread through memory as a world's are.
    const auto processor = bench::Ratio::Clock::Processor;
    bench::RatioLines reporter(
        bench::consoleOptions(),
        {{"core, BM_WorldStepUpdates / plain virtual loop", "BM_WorldStepUpdates", "BM_PlainVirtualLoop", 2.0, processor},
         {"core, BM_WorldStepTasks / plain virtual loop", "BM_WorldStepTasks", "BM_PlainVirtualLoop", 2.0, processor},
         {"core, BM_WorldStepUpdates / plain loop spread out", "BM_WorldStepUpdates", "BM_PlainVirtualLoopSpreadOut", 0,
          processor},
         {"core, BM_WorldStepTasks / plain loop spread out", "BM_WorldStepTasks", "BM_PlainVirtualLoopSpreadOut", 0,
          processor}});
    return bench::runInterleaved(argc, argv, 6, reporter);
}
