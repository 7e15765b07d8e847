/*
 * Checks the ad screen as plain state, with no display or clock behind it: ad sizes become pixels,
 * banners get positions, and one full-screen ad at a time runs through its countdown. The
 * full-screen tests build a request whose hooks write into a HookLog, present it, move time by
 * hand with advance(), then press or interrupt. Each then compares what the state reports with
 * what the hooks recorded. Time passes only through advance(), so the results don't depend on how
 * fast the test runs.
 */
#include "kit/adnet/detail/screen_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kit::adnet;
using detail::CloseCause;
using detail::FullScreenRequest;
using detail::ScreenState;

TEST(AdSize, ResolvesToPixelsOnTheScreen) {
    struct Case {
        const char* name;
        AdSize size;
        int screenW, screenH;
        PixelSize expected;
    };
    // The smart rows depend on screen height alone: 1080 gives 90, 720 gives 50, 400 gives 32. The
    // adaptive rows fit a height of width * 50 / 320, held to at most 90 and a fifth of the screen
    // height, but not below 32. So 480 wide gives 75, a 200 high screen gives 40 and a 100 high
    // one gives 32. A requested width of 5000 is cut to the 640 of the screen.
    const Case cases[] = {
        {"standard", AdSize::banner(), 1920, 1080, {320, 50}},
        {"medium rectangle", AdSize::mediumRectangle(), 1920, 1080, {300, 250}},
        {"smart, tall screen", AdSize::smartBanner(), 1920, 1080, {1920, 90}},
        {"smart, mid screen", AdSize::smartBanner(), 1280, 720, {1280, 50}},
        {"smart, short screen", AdSize::smartBanner(), 800, 400, {800, 32}},
        {"adaptive full width, wide", AdSize::anchoredAdaptive(AdSize::kFullWidth), 1920, 1080, {1920, 90}},
        {"adaptive full width, phone", AdSize::anchoredAdaptive(AdSize::kFullWidth), 320, 480, {320, 50}},
        {"adaptive 480 wide", AdSize::anchoredAdaptive(480), 1920, 1080, {480, 75}},
        {"adaptive wider than screen", AdSize::anchoredAdaptive(5000), 640, 1080, {640, 90}},
        {"adaptive, very short screen", AdSize::anchoredAdaptive(AdSize::kFullWidth), 1920, 200, {1920, 40}},
        {"adaptive, tiny screen", AdSize::anchoredAdaptive(AdSize::kFullWidth), 400, 100, {400, 32}},
        {"fixed nonsense clamps to 1x1", AdSize::fixed(-5, 0), 1920, 1080, {1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.size.pixels(c.screenW, c.screenH), c.expected) << c.name;
    EXPECT_TRUE(AdSize::mediumRectangle().isMediumRectangle());
    EXPECT_FALSE(AdSize::banner().isMediumRectangle());
}

// Callers pass these anchors as plain integers, so reordering the enum would silently move their
// banners. Numbers on either side of 0 to 6 give an empty optional rather than a nearby anchor.
TEST(BannerAnchor, NumbersAreFixedAndOutOfRangeIsRefused) {
    EXPECT_EQ(bannerAnchorFromInt(0), BannerAnchor::Top);
    EXPECT_EQ(bannerAnchorFromInt(1), BannerAnchor::Bottom);
    EXPECT_EQ(bannerAnchorFromInt(2), BannerAnchor::TopLeft);
    EXPECT_EQ(bannerAnchorFromInt(3), BannerAnchor::TopRight);
    EXPECT_EQ(bannerAnchorFromInt(4), BannerAnchor::BottomLeft);
    EXPECT_EQ(bannerAnchorFromInt(5), BannerAnchor::BottomRight);
    EXPECT_EQ(bannerAnchorFromInt(6), BannerAnchor::Center);
    EXPECT_FALSE(bannerAnchorFromInt(-1).has_value());
    EXPECT_FALSE(bannerAnchorFromInt(7).has_value());
}

TEST(ScreenState, PlacesBannersByAnchorInCreationOrderAndFollowsScreenSize) {
    ScreenState s(1000, 800);
    struct Case {
        BannerAnchor anchor;
        int x, y;
    };
    // For a 320x50 banner on 1000x800, the centred x is (1000 - 320) / 2 = 340 and the right edge
    // is 1000 - 320 = 680. The bottom y is 800 - 50 = 750 and the middle y is (800 - 50) / 2 =
    // 375.
    const Case cases[] = {
        {BannerAnchor::Top, 340, 0},         {BannerAnchor::Bottom, 340, 750},    {BannerAnchor::TopLeft, 0, 0},
        {BannerAnchor::TopRight, 680, 0},    {BannerAnchor::BottomLeft, 0, 750},  {BannerAnchor::BottomRight, 680, 750},
        {BannerAnchor::Center, 340, 375},
    };
    for (const auto& c : cases) {
        // Key 7 is reused on each pass, so putting a banner under a known key must replace the old
        // one. The size check of 1 below fails if banners pile up.
        s.putBanner(7, {1, AdNetworkId::Admob, AdSize::banner(), c.anchor, {"pic"}});
        auto b = s.banners();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_EQ(b[0].y, c.y) << static_cast<int>(c.anchor);
        EXPECT_EQ(b[0].anchor, c.anchor);
        EXPECT_EQ(b[0].size, (PixelSize{320, 50}));
        EXPECT_EQ(b[0].picture.name, "pic");
    }
    // Added after key 7 but listed before it below: the list is ordered by key, not by the order
    // of the calls.
    s.putBanner(3, {1, AdNetworkId::Admob, AdSize::smartBanner(), BannerAnchor::Top, {}});
    // At 300 high the smart banner drops to its 32 pixel height and spans the new width of 2000.
    // The centred one moves to y = (300 - 50) / 2 = 125, so positions come from the current screen
    // size and not from the size at creation.
    s.setScreenSize(2000, 300);
    s.setScreenSize(0, 500); // ignored
    auto b = s.banners();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].size, (PixelSize{2000, 32})); // key 3 first
    EXPECT_EQ(b[1].y, 125); // the centred standard banner moved with the screen
    s.removeBanner(3);
    s.removeBanner(99); // unknown key: nothing
    EXPECT_EQ(s.banners().size(), 1u);
}

// Each request gets its own log, which tells apart the hooks of several ads shown on one
// ScreenState.
struct HookLog {
    int completes = 0;
    int clicks = 0;
    std::vector<CloseCause> closes;
};

FullScreenRequest request(HookLog& log, double countdown, double closeAfter, detail::OwnerToken owner = 1) {
    FullScreenRequest r;
    r.owner = owner;
    r.network = AdNetworkId::Orvo;
    r.kind = FullScreenKind::RewardedVideo;
    r.countdownSeconds = countdown;
    r.closeButtonAfterSeconds = closeAfter;
    r.picture = {"video"};
    // The hooks hold the log by reference, so the log must still exist whenever one of them can
    // run.
    r.hooks.countdownComplete = [&log] { ++log.completes; };
    r.hooks.clicked = [&log] { ++log.clicks; };
    r.hooks.closed = [&log](CloseCause c) { log.closes.push_back(c); };
    return r;
}

TEST(ScreenState, CountdownShowsTheCloseButtonThenCompletesOnce) {
    ScreenState s(1920, 1080);
    HookLog log;
    ASSERT_TRUE(s.present(request(log, 10.0, 4.0)));
    auto f = s.fullScreen();
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->rewarded);
    EXPECT_EQ(f->network, AdNetworkId::Orvo);
    EXPECT_DOUBLE_EQ(f->secondsRemaining, 10.0);
    EXPECT_FALSE(f->closeButtonShown);
    EXPECT_FALSE(s.pressClose()); // not shown yet: ignored
    // Negative, NaN and infinite steps must leave the countdown alone. One NaN added to the
    // elapsed time would spoil each later comparison.
    s.advance(-1.0);
    s.advance(std::numeric_limits<double>::quiet_NaN());
    s.advance(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(s.fullScreen()->secondsRemaining, 10.0);
    // Exactly 4 of the 4 seconds: the button appears when its time is reached, not only once it
    // has passed.
    s.advance(4.0);
    EXPECT_TRUE(s.fullScreen()->closeButtonShown);
    EXPECT_DOUBLE_EQ(s.fullScreen()->secondsRemaining, 6.0);
    EXPECT_EQ(log.completes, 0);
    // The total is now 11 of 10 seconds. The overshoot is cut off, so the remaining time reads 0
    // and not -1.
    s.advance(7.0);
    EXPECT_EQ(log.completes, 1);
    EXPECT_TRUE(s.fullScreen()->countdownComplete);
    EXPECT_DOUBLE_EQ(s.fullScreen()->secondsRemaining, 0.0);
    s.advance(5.0);
    EXPECT_EQ(log.completes, 1);
    // A click is reported but leaves the ad up, which is why pressClose() still succeeds
    // afterwards.
    EXPECT_TRUE(s.pressAd());
    EXPECT_EQ(log.clicks, 1);
    EXPECT_TRUE(s.pressClose());
    EXPECT_EQ(log.closes, std::vector<CloseCause>{CloseCause::PlayerAfterCountdown});
    EXPECT_FALSE(s.fullScreen().has_value());
    EXPECT_FALSE(s.pressClose());
    EXPECT_FALSE(s.pressAd());
}

TEST(ScreenState, ClosingEarlyIsASkipAndInterruptIsNeither) {
    ScreenState s(1920, 1080);
    HookLog skip;
    ASSERT_TRUE(s.present(request(skip, 15.0, 0.0)));
    // With 0.1 s left the ad still counts as skipped. The close button, available from second 0,
    // has no say in whether the countdown was completed.
    s.advance(14.9);
    EXPECT_TRUE(s.pressClose());
    EXPECT_EQ(skip.completes, 0);
    EXPECT_EQ(skip.closes, std::vector<CloseCause>{CloseCause::PlayerSkipped});

    HookLog cut;
    ASSERT_TRUE(s.present(request(cut, 15.0, 0.0)));
    // An interruption needs no close button and reports its own cause, so it can't be mistaken for
    // a player's choice.
    EXPECT_TRUE(s.interrupt());
    EXPECT_EQ(cut.completes, 0);
    EXPECT_EQ(cut.closes, std::vector<CloseCause>{CloseCause::Interrupted});
    EXPECT_FALSE(s.interrupt());

    HookLog instant; // a zero-length ad is complete even before the first frame
    ASSERT_TRUE(s.present(request(instant, 0.0, 0.0)));
    EXPECT_TRUE(s.pressClose());
    EXPECT_EQ(instant.completes, 1);
    EXPECT_EQ(instant.closes, std::vector<CloseCause>{CloseCause::PlayerAfterCountdown});
}

TEST(ScreenState, OneFullScreenAdAtATimeAndAShutDownOwnerLeavesSilently) {
    ScreenState s(1920, 1080);
    HookLog first, second;
    ASSERT_TRUE(s.present(request(first, 5.0, 5.0, 1)));
    EXPECT_FALSE(s.present(request(second, 5.0, 5.0, 2)));
    s.putBanner(10, {1, AdNetworkId::Admob, AdSize::banner(), BannerAnchor::Top, {}});
    s.putBanner(11, {2, AdNetworkId::Orvo, AdSize::banner(), BannerAnchor::Top, {}});
    // Takes away both the full-screen ad and the banner of owner 1, while the banner of owner 2
    // stays. No hook runs, because the owner that would receive it is going away.
    s.removeOwner(1);
    EXPECT_FALSE(s.fullScreen().has_value());
    ASSERT_EQ(s.banners().size(), 1u);
    EXPECT_EQ(s.banners()[0].network, AdNetworkId::Orvo);
    EXPECT_TRUE(first.closes.empty());
    EXPECT_EQ(first.completes, 0);
    // The same request that was refused above now succeeds, so removing the owner has freed the
    // full-screen slot.
    EXPECT_TRUE(s.present(request(second, 5.0, 5.0, 2)));
}

} // namespace
