/*
 * Runs the Orvo network against an in-memory AdScreen and checks the callbacks it sends. The order
 * is initialize, load, show: each step answers through a listener, and a show uses up what the
 * load made ready. RecordingListener turns each callback into a line of text in a Recorder. The
 * answers arrive on another thread, so the tests wait for the expected text instead of checking
 * right after the call. The screen itself is read and pressed directly from the test thread.
 */
#include "kit/adnet/orvo/network.h"

#include "kit/adnet/admob/interstitial_ad.h"
#include "kit/adnet/admob/network.h"

#include "../adnet_test_support.h"

#include <gtest/gtest.h>

namespace {
namespace orvo_test { // the network's own names (both networks have a Network) kept to this file

using namespace kit::adnet;
using namespace kit::adnet::orvo;
using adnet_test::Recorder;

// Stands in for the game's ad manager: records every callback as text.
class RecordingListener : public InitializationListener, public LoadListener, public ShowListener {
public:
    // Keeps only a reference, so the Recorder has to outlive the listener and any answer still on
    // its way to it.
    explicit RecordingListener(Recorder& rec) : rec_(rec) {}
    void OnInitializationComplete() override { rec_.add("init-complete"); }
    void OnInitializationFailed(InitializationError error, const std::string& message) override {
        rec_.add(std::string("init-failed:") + errorName(error));
        // Once true it stays true: a later callback with an empty message doesn't clear it.
        messageSeen_ = messageSeen_ || !message.empty();
    }
    void OnOrvoAdsAdLoaded(const std::string& id) override { rec_.add("loaded:" + id); }
    void OnOrvoAdsFailedToLoad(const std::string& id, LoadError error, const std::string& message) override {
        rec_.add("load-failed:" + id + ":" + errorName(error));
        messageSeen_ = messageSeen_ || !message.empty();
    }
    void OnOrvoAdsShowFailure(const std::string& id, ShowError error, const std::string& message) override {
        rec_.add("show-failed:" + id + ":" + errorName(error));
        messageSeen_ = messageSeen_ || !message.empty();
    }
    void OnOrvoAdsShowStart(const std::string& id) override { rec_.add("start:" + id); }
    void OnOrvoAdsShowClick(const std::string& id) override { rec_.add("click:" + id); }
    void OnOrvoAdsShowComplete(const std::string& id, ShowCompletionState state) override {
        // Writes both the number and the name of the state, as in
        // "complete:Android_Rewarded:1:Completed", so a change to either one fails the tests.
        rec_.add("complete:" + id + ":" + std::to_string(static_cast<int>(state)) + ":" + completionName(state));
    }
    bool messageSeen() const { return messageSeen_; }

private:
    Recorder& rec_;
    // Atomic because the callbacks set it on the network's thread while the test reads it on its
    // own.
    std::atomic<bool> messageSeen_{false};
};

// Placement ids are matched with case: "android_rewarded" is refused as an invalid argument
// further down.
const std::string kInter = "Android_Interstitial";
const std::string kRewarded = "Android_Rewarded";

class OrvoTest : public ::testing::Test {
protected:
    // Builds the network on first use, so a test can change the config beforehand. After
    // network.reset() the next call builds a new instance from the config as it then stands.
    Network& net() {
        if (!network) network = std::make_unique<Network>(config, screen);
        return *network;
    }
    void initialise(bool testMode = false) {
        net().initialize("game-1", testMode, listener);
        // A failed ASSERT here leaves only this helper; the calling test carries on and fails at
        // its next check.
        ASSERT_TRUE(rec.waitFor("init-complete"));
    }
    // Loads and returns the answer ("loaded:<id>" or "load-failed:<id>:<kind>").
    std::string loadAndWait(const std::string& id) {
        // Remembers where the record ends before asking, so that an equal answer from an earlier
        // load isn't taken for this one.
        size_t from = rec.size();
        net().load(id, listener);
        std::string event = rec.waitForNew(from, {"loaded:" + id, "load-failed:" + id});
        // An empty result means neither answer came in time. Giving it a name makes the failed
        // comparison readable.
        return event.empty() ? "timeout" : event;
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    AdsConfig config = adnet_test::fastConfig();
    AdScreen screen;
    Recorder rec;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>(rec);
    // Declared last and so destroyed first, while the listener, the recorder and the screen it
    // works with still exist.
    std::unique_ptr<Network> network;
};

TEST_F(OrvoTest, InitialisesOnItsOwnThread) {
    EXPECT_FALSE(net().isInitialized());
    initialise();
    EXPECT_TRUE(net().isInitialized());
    EXPECT_TRUE(rec.noneOn(mainThread));
    // Initialising a network that is already up isn't an error: it answers with a second
    // completion, hence the count of 2.
    net().initialize("game-1", false, listener); // again: answers complete at once
    ASSERT_TRUE(rec.waitFor("init-complete", 2));
}

TEST_F(OrvoTest, InitialisationFailuresNameTheirKindAndCanBeRetried) {
    // An empty game id is refused, but the instance stays usable: the same one succeeds with a
    // proper id just below.
    net().initialize("", false, listener);
    ASSERT_TRUE(rec.waitFor("init-failed:InvalidArgument"));
    EXPECT_FALSE(net().isInitialized());
    net().initialize("game-1", false, listener);
    ASSERT_TRUE(rec.waitFor("init-complete"));
    EXPECT_TRUE(net().isInitialized());

    // A new instance is needed because the current one is already initialised, and the forced
    // failure must be in the config before it is built.
    network.reset();
    config.orvo.init.fail = true;
    net().initialize("game-1", false, listener);
    ASSERT_TRUE(rec.waitFor("init-failed:Internal"));
    EXPECT_FALSE(net().isInitialized());
    EXPECT_TRUE(listener->messageSeen());
}

TEST_F(OrvoTest, LoadAnswersFollowTheConfiguration) {
    // Asked before any initialize(), so the load is refused with an answer rather than left
    // hanging.
    EXPECT_EQ(loadAndWait(kRewarded), "load-failed:Android_Rewarded:NotInitialized");
    struct Case {
        const char* name;
        Fill fill;
        bool testMode;
        std::optional<bool> internet;
        std::string placement;
        std::string expected;
    };
    // The rows also settle which rule wins. Test mode overrides a fill of never, but being offline
    // beats both test mode and a fill of always. Each row sets the internet answer itself, so the
    // connection of the machine running the test plays no part.
    const Case cases[] = {
        {"fills", Fill::always(), false, true, kRewarded, "loaded:Android_Rewarded"},
        {"no fill", Fill::never(), false, true, kRewarded, "load-failed:Android_Rewarded:NoFill"},
        {"chance zero", Fill::chance(0.0), false, true, kInter, "load-failed:Android_Interstitial:NoFill"},
        {"test mode always fills", Fill::never(), true, true, kRewarded, "loaded:Android_Rewarded"},
        {"unknown placement", Fill::always(), false, true, "android_rewarded", "load-failed:android_rewarded:InvalidArgument"},
        {"offline", Fill::always(), true, false, kInter, "load-failed:Android_Interstitial:NetworkError"},
    };
    for (const auto& c : cases) {
        network.reset();
        config.orvo.interstitial.fill = c.fill;
        config.orvo.rewarded.fill = c.fill;
        config.internet = c.internet;
        // The recorder keeps the completions of earlier rows. Waiting for one more than this count
        // makes sure that the new instance is the one that answered.
        const size_t initsBefore = rec.count("init-complete");
        net().initialize("game-1", c.testMode, listener);
        ASSERT_TRUE(rec.waitFor("init-complete", initsBefore + 1)) << c.name;
        EXPECT_EQ(loadAndWait(c.placement), c.expected) << c.name;
    }
    EXPECT_TRUE(listener->messageSeen());
}

struct ShowCase {
    const char* name;
    std::string placement;
    double watchSeconds; // < 0: interrupt instead of closing
    bool click;
    std::string expectedComplete;
};

// Each row loads, shows, optionally clicks, then ends the ad by closing or interrupting it. The
// reported state must follow from how much of the countdown had run by then.
TEST_F(OrvoTest, ShowStartsAndCompletesWithTheStateOfTheWatch) {
    config.orvo.rewarded.countdownSeconds = 15;
    config.orvo.rewarded.closeButtonAfterSeconds = 5;
    config.orvo.interstitial.countdownSeconds = 5;
    config.orvo.interstitial.closeButtonAfterSeconds = 5;
    // Closing at 5 s is a skip for the rewarded ad, whose countdown is 15 s, but a completion for
    // the interstitial, whose countdown is 5 s. An interruption reports Unknown, whatever was
    // watched.
    const ShowCase cases[] = {
        {"rewarded watched to the end", kRewarded, 15.0, false, "complete:Android_Rewarded:1:Completed"},
        {"rewarded closed early", kRewarded, 5.0, false, "complete:Android_Rewarded:0:Skipped"},
        {"rewarded interrupted", kRewarded, -1.0, false, "complete:Android_Rewarded:2:Unknown"},
        {"interstitial with a click", kInter, 5.0, true, "complete:Android_Interstitial:1:Completed"},
    };
    initialise();
    for (const auto& c : cases) {
        ASSERT_EQ(loadAndWait(c.placement), "loaded:" + c.placement) << c.name;
        // The rewarded placement is shown three times, so its start events are counted; otherwise
        // an old one would satisfy the wait.
        const size_t startsBefore = rec.count("start:" + c.placement);
        net().show(c.placement, listener);
        // The ad is on the screen as soon as show() returns, though the start callback may come
        // later.
        auto f = screen.fullScreen();
        ASSERT_TRUE(f.has_value()) << c.name;
        EXPECT_EQ(f->network, AdNetworkId::Orvo);
        EXPECT_EQ(f->rewarded, c.placement == kRewarded) << c.name;
        EXPECT_TRUE(screen.blocksInput());
        ASSERT_TRUE(rec.waitFor("start:" + c.placement, startsBefore + 1)) << c.name;
        if (c.click) {
            EXPECT_TRUE(screen.pressAd());
            ASSERT_TRUE(rec.waitFor("click:" + c.placement)) << c.name;
        }
        if (c.watchSeconds < 0) {
            EXPECT_TRUE(screen.interrupt());
        } else {
            screen.advance(c.watchSeconds);
            EXPECT_TRUE(screen.pressClose()) << c.name;
        }
        EXPECT_FALSE(screen.blocksInput());
        ASSERT_TRUE(rec.waitFor(c.expectedComplete)) << c.name;
    }
    // One click over all four rows: only the row that presses the ad may report one.
    EXPECT_EQ(rec.countPrefix("click:"), 1u);
    EXPECT_TRUE(rec.noneOn(mainThread));
}

// Goes through the refusals in turn: before initialisation, known but not loaded, unknown id, and
// another ad on the screen.
TEST_F(OrvoTest, ShowFailuresNameTheirKind) {
    net().show(kRewarded, listener);
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Rewarded:NotInitialized"));
    initialise();
    net().show(kRewarded, listener);
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Rewarded:NotReady"));
    net().show("Nope", listener);
    ASSERT_TRUE(rec.waitFor("show-failed:Nope:InvalidArgument"));

    // A shown placement is used up: a second show before a new load is refused.
    ASSERT_EQ(loadAndWait(kInter), "loaded:Android_Interstitial");
    net().show(kInter, listener);
    ASSERT_TRUE(screen.blocksInput());
    // Loading is allowed while another ad is showing; only the show has to wait for a free screen.
    ASSERT_EQ(loadAndWait(kRewarded), "loaded:Android_Rewarded");
    net().show(kRewarded, listener); // the interstitial is still up
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Rewarded:AlreadyShowing"));
    screen.advance(10);
    ASSERT_TRUE(screen.pressClose());
    // The screen is free again, so this refusal can only come from the interstitial having been
    // used up by its first show.
    net().show(kInter, listener);
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Interstitial:NotReady"));
    net().show(kRewarded, listener); // kept ready by the refused show
    ASSERT_TRUE(rec.waitFor("start:Android_Rewarded"));
    EXPECT_TRUE(listener->messageSeen());
}

TEST_F(OrvoTest, ForcedShowFailureKeepsThePlacementReady) {
    config.orvo.rewarded.failShow = true;
    initialise();
    ASSERT_EQ(loadAndWait(kRewarded), "loaded:Android_Rewarded");
    net().show(kRewarded, listener);
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Rewarded:Internal"));
    EXPECT_FALSE(screen.blocksInput());
    net().show(kRewarded, listener);
    // Had the first failure used up the placement, this second show would report NotReady instead
    // of Internal.
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Rewarded:Internal", 2)); // still ready, still failing
}

TEST_F(OrvoTest, AFullScreenAdOfTheOtherNetworkBlocksAShow) {
    // Both networks are given the same AdScreen, and that is where their full-screen ads compete
    // for the one slot.
    admob::Network first(config, screen);
    admob::InterstitialAd inter(first, "unit");
    inter.onAdLoaded().subscribe(rec.callback("admob-loaded"));
    inter.load(admob::AdRequest{});
    ASSERT_TRUE(rec.waitFor("admob-loaded"));
    inter.show();
    ASSERT_TRUE(screen.blocksInput());
    initialise();
    ASSERT_EQ(loadAndWait(kInter), "loaded:Android_Interstitial");
    net().show(kInter, listener);
    ASSERT_TRUE(rec.waitFor("show-failed:Android_Interstitial:AlreadyShowing"));
    // The refused show must leave the ad of the other network in place.
    EXPECT_EQ(screen.fullScreen()->network, AdNetworkId::Admob);
}

TEST_F(OrvoTest, ShutdownDropsPendingAnswersAndTakesItsAdOffTheScreen) {
    initialise();
    ASSERT_EQ(loadAndWait(kRewarded), "loaded:Android_Rewarded");
    net().show(kRewarded, listener);
    ASSERT_TRUE(rec.waitFor("start:Android_Rewarded"));
    ASSERT_TRUE(screen.blocksInput());
    config.orvo.interstitial.latency = Latency::fixed(30'000);
    // A separate recorder lets the test compare the complete list of late events, without those of
    // the first instance mixed in.
    Recorder late;
    auto lateListener = std::make_shared<RecordingListener>(late);
    std::weak_ptr<RecordingListener> weakLate = lateListener;
    // Destroys the first instance while its rewarded ad is still up. That must clear the screen
    // without reporting a completion.
    network.reset();
    net().initialize("game-1", false, lateListener); // 0-5 ms, but the load below waits 30 s
    ASSERT_TRUE(late.waitFor("init-complete"));
    net().load(kInter, lateListener);
    // Gives up the test's own reference. From here the weak pointer shows whether the network
    // still holds the listener.
    lateListener.reset();
    EXPECT_FALSE(weakLate.expired()); // held by the pending answer
    // Must not sit out the 30 s latency: the pending load is dropped, its listener released and no
    // answer sent.
    net().shutdown();
    EXPECT_TRUE(weakLate.expired()); // dropped with it
    EXPECT_EQ(late.events(), std::vector<std::string>{"init-complete"});
    EXPECT_FALSE(screen.blocksInput()); // the first network instance took its ad along
    // Both calls come after shutdown and must be harmless to make.
    net().show(kInter, listener);
    net().load(kInter, listener);
    EXPECT_EQ(rec.countPrefix("complete:"), 0u);
}

} // namespace orvo_test
} // namespace
