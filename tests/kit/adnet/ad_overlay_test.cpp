// The ad screen over the game: a full-screen ad holds the game's input and
// only its close button (pressed with the real mouse) takes it down.
#include "kit/adnet/ad_overlay.h"

#include <gtest/gtest.h>

#include "adnet_test_support.h"
#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "kit/adnet/ad_platform.h"
#include "kit/adnet/admob/interstitial_ad.h"

namespace {

using namespace kit::adnet;

struct OverlayFixture {
    engine::World world;
    engine::Input* input = nullptr;
    AdPlatform* platform = nullptr;
    adnet_test::Recorder rec;

    OverlayFixture() {
        world.provide(std::make_shared<engine::Screen>()).setActualSize(1280, 720);
        input = &engine::installInput(world);
        AdsConfig c = adnet_test::fastConfig();
        c.admob.interstitial.countdownSeconds = 0.5;
        c.admob.interstitial.closeButtonAfterSeconds = 0.5;
        platform = &AdPlatform::install(world, c);
        installAdOverlay(world, *platform);
        world.step(1.0f / 60);
    }
    ~OverlayFixture() { platform->shutdown(); }

    std::unique_ptr<admob::InterstitialAd> show() {
        auto ad = std::make_unique<admob::InterstitialAd>(platform->admob(), "unit");
        ad->onAdLoaded().subscribe(rec.callback("loaded"));
        ad->load(admob::AdRequest{});
        EXPECT_TRUE(rec.waitFor("loaded"));
        ad->show();
        return ad;
    }
    void clickAt(glm::vec2 p) {
        input->inject(engine::InputEvent::mouseMove(p));
        input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
        world.step(1.0f / 60);
        input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, false));
        world.step(1.0f / 60);
    }
    bool gameSeesKey() {
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, true));
        world.step(1.0f / 60);
        const bool seen = input->backKeyDown();
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, false));
        world.step(1.0f / 60);
        return seen;
    }
};

TEST(AdOverlay, AFullScreenAdHoldsTheGamesInputUntilItsCloseButtonIsPressed) {
    OverlayFixture f;
    EXPECT_TRUE(f.gameSeesKey()) << "no ad: input flows";
    auto ad = f.show();
    EXPECT_EQ(f.platform->screen().screenSize().width, 1280) << "the ad screen follows the game's screen";
    EXPECT_FALSE(f.gameSeesKey()) << "the game under an ad takes no input";

    for (int i = 0; i < 40; ++i) f.world.step(1.0f / 60); // the countdown runs out, the close button shows
    ASSERT_TRUE(f.platform->screen().fullScreen()->closeButtonShown);
    f.clickAt({640, 360}); // on the ad, not its close button
    EXPECT_TRUE(f.platform->screen().fullScreen().has_value());

    float x, y, w, h;
    AdOverlay::closeButtonRect(1280, 720, x, y, w, h);
    f.clickAt({x + w / 2, y + h / 2});
    EXPECT_FALSE(f.platform->screen().fullScreen().has_value()) << "the close button takes the ad down";
    EXPECT_TRUE(f.gameSeesKey()) << "input flows again";
}

} // namespace
