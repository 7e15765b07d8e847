// The main-thread queue: other threads post, only the main thread runs the work,
// in posting order, and work posted while draining waits for the next drain.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"

namespace {

TEST(MainThreadQueueTest, WorkFromManyThreadsRunsOnceEachOnTheDrainingThreadInPostingOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    engine::MainThreadQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Touched only by the work, that is only on the main thread: no lock needed if the queue is right.
    std::vector<int> lastSeen(kThreads, -1);
    int ran = 0, outOfOrder = 0, offMain = 0;
    std::atomic<int> finished{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    if (lastSeen[t] != i - 1) ++outOfOrder;
                    lastSeen[t] = i;
                    ++ran;
                });
            finished.fetch_add(1);
        });
    size_t drained = 0;
    while (finished.load() < kThreads) drained += queue.drain(); // drains while others post
    for (auto& th : threads) th.join();
    drained += queue.drain();

    EXPECT_EQ(ran, kThreads * kPerThread);
    EXPECT_EQ(drained, static_cast<size_t>(kThreads * kPerThread));
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    engine::MainThreadQueue queue;
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueueTest, TheWorldDrainsOncePerFrameBeforeTheUpdates) {
    engine::World world;
    std::vector<std::uint64_t> ranInFrame;
    auto queue = world.sharedMainQueue();
    std::thread poster([queue, &ranInFrame, &world] {
        queue->post([&] {
            ranInFrame.push_back(world.time().frameCount);
            // A callback that posts again (a network retrying) runs a frame later.
            world.mainQueue().post([&] { ranInFrame.push_back(world.time().frameCount); });
        });
    });
    poster.join();
    EXPECT_TRUE(ranInFrame.empty()) << "nothing runs before the frame";
    world.step(0.016f);
    world.step(0.016f);
    EXPECT_EQ(ranInFrame, (std::vector<std::uint64_t>{1, 2}));
}

} // namespace
