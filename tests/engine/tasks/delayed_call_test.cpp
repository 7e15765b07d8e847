// Delayed and repeating calls of a component's methods by name, on scaled time.
// Frames are a quarter second long, so "@4" is one second in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "task_host.h"

namespace {

using tasktest::Host;
using Lines = std::vector<std::string>;

// HostFixture gives each test its own world, where components H and O write to one trail. Tests
// schedule calls by registered method name, step frames and compare the stamped lines.
class DelayedCallTest : public testing::Test, public tasktest::HostFixture {
protected:
    // Taking the trail empties it, so a call returns what was written since the last take,
    // including lines from before these frames.
    Lines ticksOver(int n) {
        frames(n);
        return trail.take();
    }
};

Lines at(const std::string& what, std::initializer_list<int> frameNumbers) {
    Lines out;
    for (int f : frameNumbers) out.push_back(what + "@" + std::to_string(f));
    return out;
}

TEST_F(DelayedCallTest, InvokeCallsTheMethodOnceAfterTheDelay) {
    host->Invoke("Tick", 1.0f);
    EXPECT_TRUE(host->IsInvoking("Tick"));
    EXPECT_TRUE(host->IsInvoking());
    // Due at 1.0, which the fourth frame of 0.25 reaches; the six frames after it would show a
    // second call.
    EXPECT_EQ(ticksOver(10), at("H.tick", {4}));
    EXPECT_FALSE(host->IsInvoking("Tick")) << "a call that has fired is no longer pending";
    EXPECT_FALSE(host->IsInvoking());
}

struct RepeatCase {
    float delay, rate;
    // An initializer_list does not own its numbers. They last as long as the local array of cases,
    // so do not keep a copy beyond it.
    std::initializer_list<int> frames; // within 12 frames
};

// The period counts from the due time, not from the frame that made the call: with delay 0 and
// period 0.5 the first call comes at 0.25 and the next at 0.5, not 0.75. With delay 0.5 and period
// 1 the times are 0.5, 1.5 and 2.5, thus frames 2, 6 and 10; the next would be frame 14, past the
// 12 that are run.
TEST_F(DelayedCallTest, InvokeRepeatingFirstCallsAfterTheDelayThenEveryPeriod) {
    const RepeatCase cases[] = {
        {0.5f, 0.25f, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0.5f, 1.0f, {2, 6, 10}},
        {1.0f, 0.5f, {4, 6, 8, 10, 12}},
        {0.3f, 0.5f, {2, 4, 6, 8, 10, 12}}, // due at 0.3, 0.8, 1.3 ...: each in the first frame past it
        {0.0f, 0.5f, {1, 2, 4, 6, 8, 10, 12}}, // due at 0: the first frame; then on the 0.5 grid
        {0.5f, 0.0f, {2}},                 // a period of 0 means once
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", period " << c.rate);
        // A fresh world per case starts the clock at frame 0 and keeps out the repeating calls of
        // earlier cases.
        tasktest::HostFixture f;
        f.host->InvokeRepeating("Tick", c.delay, c.rate);
        f.frames(12);
        EXPECT_EQ(f.trail.take(), at("H.tick", c.frames));
        EXPECT_EQ(f.host->IsInvoking("Tick"), c.rate > 0);
    }
}

TEST_F(DelayedCallTest, ALongFrameGivesOneCallNotABurst) {
    host->InvokeRepeating("Tick", 0, 0.125f);
    // By 0.3125 the times 0, 0.125 and 0.25 have all come due, yet one call is made; the short
    // frames that follow get one each.
    frames(1, 0.3125f);
    EXPECT_EQ(trail.take().size(), 1u);
    frames(3, 0.125f);
    EXPECT_EQ(trail.take().size(), 3u);
}

TEST_F(DelayedCallTest, CancelInvokeByNameOrAllOfOneComponent) {
    host->InvokeRepeating("Tick", 0.25f, 0.25f);
    host->InvokeRepeating("Tock", 0.25f, 0.25f);
    other->InvokeRepeating("Tick", 0.25f, 0.25f);
    EXPECT_EQ(ticksOver(1), (Lines{"H.tick@1", "H.tock@1", "O.tick@1"})) << "in the order they were scheduled";

    host->CancelInvoke("Tick");
    EXPECT_FALSE(host->IsInvoking("Tick"));
    EXPECT_TRUE(host->IsInvoking("Tock"));
    EXPECT_TRUE(host->IsInvoking());
    EXPECT_EQ(ticksOver(1), (Lines{"H.tock@2", "O.tick@2"}));

    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_TRUE(other->IsInvoking("Tick")) << "another component's calls are its own";
    EXPECT_EQ(ticksOver(1), (Lines{"O.tick@3"}));
    host->CancelInvoke("Tick"); // nothing pending: nothing happens
}

TEST_F(DelayedCallTest, TimeScaleZeroFreezesPendingCalls) {
    host->Invoke("Tick", 0.5f);
    host->InvokeRepeating("Tock", 0.25f, 0.25f);
    frames(1);
    EXPECT_EQ(trail.take(), (Lines{"H.tock@1"}));
    world.setTimeScale(0);
    // The frame count goes on through frames 2 to 9 while scaled time stays at 0.25. Frame 10
    // brings it to 0.5, when both calls are due.
    EXPECT_EQ(ticksOver(8), Lines{});
    EXPECT_TRUE(host->IsInvoking("Tick")) << "still pending while frozen";
    world.setTimeScale(1);
    EXPECT_EQ(ticksOver(1), (Lines{"H.tick@10", "H.tock@10"}));
}

TEST_F(DelayedCallTest, AnUnknownMethodIsLoggedAndNothingIsScheduled) {
    engine::LogCapture log;
    host->Invoke("Nope", 0.5f);
    host->InvokeRepeating("Nope", 0.5f, 1);
    host->Invoke("SetValue", 0.5f); // needs an argument: not callable by a delayed call
    // InvokeRepeating reports under the same "Invoke:" prefix, so the two calls make two equal
    // messages.
    EXPECT_EQ(log.count("Invoke: Host has no method 'Nope' without arguments; nothing scheduled"), 2u);
    EXPECT_EQ(log.count("Invoke: Host has no method 'SetValue' without arguments; nothing scheduled"), 1u);
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_EQ(ticksOver(4), Lines{});

    struct Unlisted : engine::Component {};
    Unlisted* u = world.createObject("U").addComponent<Unlisted>();
    u->Invoke("Tick", 0);
    EXPECT_TRUE(log.contains("Invoke: an unregistered component has no method 'Tick'"));
    EXPECT_FALSE(u->IsInvoking());
}

TEST_F(DelayedCallTest, DestroyingTheOwnerCancelsItsCalls) {
    host->Invoke("Tick", 0.5f);
    host->InvokeRepeating("Tock", 0.25f, 0.25f);
    world.destroy(host->gameObject()); // between frames: at once
    // The counter is static, so it can be read after the host is gone, but it carries over from
    // earlier tests and must be zeroed.
    Host::ticksEver = 0;
    frames(4);
    EXPECT_EQ(Host::ticksEver, 0);

    // During a frame, before the calls' turn: they do not fire in that frame either.
    other->InvokeRepeating("Tick", 0.25f, 0.25f);
    Host& killer = addHost("K");
    killer.onUpdate = [this](Host& self) {
        self.world().destroy(other->gameObject());
        // Cleared so that the next frame does not reach for the destroyed object through `other`.
        self.onUpdate = nullptr;
    };
    frames(3);
    EXPECT_EQ(Host::ticksEver, 0);
}

TEST_F(DelayedCallTest, ACallScheduledOrCancelledByACallTakesEffectFromTheNextCall) {
    // Tick schedules Tick again with no delay: the new call waits for the next frame.
    int rescheduled = 0;
    host->onUpdate = nullptr;
    struct Again : Host {
        int* count = nullptr;
        void callAgain() {
            ++*count;
            Invoke("Again", 0);
        }
        // The name given here is what Invoke looks up, not the C++ name callAgain.
        static void describe(engine::TypeBuilder<Again>& t) { t.method("Again", &Again::callAgain); }
    };
    world.types().add<Again>("Again");
    Again* again = world.createObject("A").addComponent<Again>();
    again->count = &rescheduled;
    again->Invoke("Again", 0);
    frames(3);
    EXPECT_EQ(rescheduled, 3) << "once per frame, not again within the frame that ran it";

    // A call cancelled by an earlier call of the same frame does not fire.
    struct Canceller : Host {
        Host* victim = nullptr;
        void Cancel() { victim->CancelInvoke("Tick"); }
        static void describe(engine::TypeBuilder<Canceller>& t) { t.method("Cancel", &Canceller::Cancel); }
    };
    world.types().add<Canceller>("Canceller");
    Canceller* c = world.createObject("C").addComponent<Canceller>();
    c->victim = host;
    // Both calls are due in the same frame. Scheduled first, Cancel also runs first and removes
    // Tick before its turn.
    c->Invoke("Cancel", 0.25f);
    host->Invoke("Tick", 0.25f);
    trail.take();
    EXPECT_EQ(ticksOver(2), Lines{});
}

} // namespace
