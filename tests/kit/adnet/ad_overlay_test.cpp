// The ad screen over the game: a full-screen ad holds the game's input and
// only its close button (pressed with the real mouse, or the back key once
// the button is shown) takes it down; it covers the whole window. Its parts
// are found by name like widgets, so replay scripts can click and check them.
#include "kit/adnet/ad_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <imgui.h>

#include "adnet_test_support.h"
#include "engine/app/screen.h"
#include "engine/app/world_setup.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/replay/replay.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "kit/adnet/ad_platform.h"
#include "kit/adnet/admob/interstitial_ad.h"
#include "kit/world_setup.h"

namespace {

using namespace kit::adnet;

// The engine's and the kit's parts of the world set-up, as the game has them
// (a 1280x720 screen, input and the UI; no audio or scenes), with fast ads.
struct OverlayFixture {
    // The services behind the pointers below are installed into this world, so it is declared
    // first and destroyed last.
    engine::World world;
    engine::EngineServices engineParts;
    kit::KitServices kitParts;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    AdPlatform* platform = nullptr;
    adnet_test::Recorder rec;

    OverlayFixture() {
        engine::EngineSetup e;
        e.screenSize = {1280, 720};
        e.audio = false;
        e.scenes = false;
        engineParts = engine::installEngineServices(world, std::move(e));
        kit::KitSetup k;
        k.ads = adnet_test::fastConfig();
        // Half a second of countdown lasts about 30 frames at 1/60 s, so a loop of 40 frames (0.67
        // s) is sure to run it out, while a test that steps a frame or two is still well inside
        // it.
        k.ads->admob.interstitial.countdownSeconds = 0.5;
        k.ads->admob.interstitial.closeButtonAfterSeconds = 0.5;
        // The kit's install takes the engine's parts as an argument, so the engine's services have
        // to be installed before it.
        kitParts = kit::installKitServices(world, k, engineParts);
        input = engineParts.input;
        ui = engineParts.ui;
        platform = kitParts.ads;
        world.step(1.0f / 60);
    }
    // Runs before any member is destroyed, so the ad services stop while the recorder and the
    // world still exist. Without it the recorder, declared last, would be the first to go.
    ~OverlayFixture() { kit::shutDownKitServices(kitParts); }

    // Subscribes before it loads, so that a fast answer cannot slip by, and blocks until the
    // answer is recorded, because a show needs a loaded ad. The caller owns the returned ad and
    // keeps it in a local, which is destroyed before the fixture.
    std::unique_ptr<admob::InterstitialAd> show() {
        auto ad = std::make_unique<admob::InterstitialAd>(platform->admob(), "unit");
        ad->onAdLoaded().subscribe(rec.callback("loaded"));
        ad->load(admob::AdRequest{});
        EXPECT_TRUE(rec.waitFor("loaded"));
        ad->show();
        return ad;
    }
    // The press and the release each get a frame of their own, so the UI sees the button go down
    // and then up, as with a real click. One call therefore moves the world on by two frames.
    void clickAt(glm::vec2 p) {
        input->inject(engine::InputEvent::mouseMove(p));
        input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
        world.step(1.0f / 60);
        input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, false));
        world.step(1.0f / 60);
    }
    void pressBack() {
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, true));
        world.step(1.0f / 60);
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, false));
        world.step(1.0f / 60);
    }
    // Reads the key after the frame that received the press, then releases it and steps again, so
    // the next probe starts with the key up. Escape also closes an ad whose close button is shown,
    // so with an ad on screen this probe belongs in the countdown.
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
    // The baseline: the probe can answer true, so the false under the ad means that input is held,
    // not that the key never arrives.
    EXPECT_TRUE(f.gameSeesKey()) << "no ad: input flows";
    auto ad = f.show();
    EXPECT_EQ(f.platform->screen().screenSize().width, 1280) << "the ad screen follows the game's screen";
    EXPECT_FALSE(f.gameSeesKey()) << "the game under an ad takes no input";

    for (int i = 0; i < 40; ++i) f.world.step(1.0f / 60); // the countdown runs out, the close button shows
    ASSERT_TRUE(f.platform->screen().fullScreen()->closeButtonShown);
    f.clickAt({640, 360}); // on the ad, not its close button
    EXPECT_TRUE(f.platform->screen().fullScreen().has_value());

    float x, y, w, h;
    // Fills its last four arguments by reference from the window size. The click then goes to the
    // middle of that rectangle, so the test does not depend on where the button is laid out.
    AdOverlay::closeButtonRect(1280, 720, x, y, w, h);
    f.clickAt({x + w / 2, y + h / 2});
    EXPECT_FALSE(f.platform->screen().fullScreen().has_value()) << "the close button takes the ad down";
    EXPECT_TRUE(f.gameSeesKey()) << "input flows again";
}

TEST(AdOverlay, TheBackKeyClosesTheAdOnlyOnceItsCloseButtonIsShown) {
    OverlayFixture f;
    auto ad = f.show();
    f.world.step(1.0f / 60);
    ASSERT_FALSE(f.platform->screen().fullScreen()->closeButtonShown);
    f.pressBack();
    EXPECT_TRUE(f.platform->screen().fullScreen().has_value()) << "during the countdown the back key does nothing";
    for (int i = 0; i < 40; ++i) f.world.step(1.0f / 60);
    ASSERT_TRUE(f.platform->screen().fullScreen()->closeButtonShown);
    f.pressBack();
    EXPECT_FALSE(f.platform->screen().fullScreen().has_value()) << "with the close button shown, back closes the ad";
    EXPECT_TRUE(f.gameSeesKey()) << "and the game has its input back";
}

TEST(AdOverlay, AFullScreenAdCoversTheWholeWindow) {
    OverlayFixture f;
    auto ad = f.show();
    // The ad has to go through a drawn frame before the UI's last draw data can contain it.
    f.world.step(1.0f / 60);
    ASSERT_TRUE(f.platform->screen().fullScreen().has_value());
    const ImDrawData* data = f.ui->lastDrawData();
    ASSERT_NE(data, nullptr);
    // The ad's backdrop is its first, darkest box: find where it is drawn and how it is clipped.
    const ImU32 backdrop = ImGui::ColorConvertFloat4ToU32(ImVec4(0.02f, 0.04f, 0.05f, 1.0f));
    // Set at the first command that uses the backdrop's colour. It ends the outer loop too, and
    // stays false if the colour is never drawn, which the last check catches.
    bool found = false;
    for (int l = 0; l < data->CmdListsCount && !found; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // An inside-out box: the first matching vertex pulls both corners in. A command with
            // no vertex of that colour leaves hi.x below lo.x and is skipped further down.
            ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
            for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
                // ImGui's indices are relative to the command's own vertex offset, so the offset
                // is added before the vertex is looked up.
                const ImDrawVert& v = list.VtxBuffer[list.IdxBuffer[i] + cmd.VtxOffset];
                if (v.col != backdrop) continue;
                lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
                hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
            }
            if (hi.x < lo.x) continue;
            found = true;
            EXPECT_LE(lo.x, 0.0f);
            EXPECT_LE(lo.y, 0.0f);
            EXPECT_GE(hi.x, 1280.0f);
            EXPECT_GE(hi.y, 720.0f);
            // Clipped inside the window's padding, strips of the game showed at the edges.
            EXPECT_LE(cmd.ClipRect.x, 0.0f);
            EXPECT_LE(cmd.ClipRect.y, 0.0f);
            EXPECT_GE(cmd.ClipRect.z, 1280.0f);
            EXPECT_GE(cmd.ClipRect.w, 720.0f);
            break;
        }
    }
    EXPECT_TRUE(found) << "the ad's backdrop is drawn";
}

TEST(AdOverlay, ItsScreenAndCloseButtonAreFoundByNameAndAReplayClosesTheAdByName) {
    OverlayFixture f;
    engine::UiSystem& ui = *f.ui;
    // A game button right where the close button will be.
    engine::GameObject& game = f.world.createObject("GameBtn");
    game.addComponent<engine::Image>();
    game.addComponent<engine::Button>();
    // The new button needs a frame before it can be looked up as ready.
    f.world.step(1.0f / 60);
    using Status = engine::WidgetLookup::Status;
    EXPECT_EQ(ui.locate(AdOverlay::kScreenName).status, Status::Missing) << "no ad, nothing shown";
    EXPECT_EQ(ui.locate("GameBtn").status, Status::Ready);

    auto ad = f.show();
    f.world.step(1.0f / 60);
    EXPECT_EQ(ui.locate(AdOverlay::kScreenName).status, Status::Ready);
    EXPECT_FALSE(ui.locate(AdOverlay::kCloseButtonName).shown()) << "not before the close button shows";
    const engine::WidgetLookup covered = ui.locate("GameBtn");
    EXPECT_EQ(covered.status, Status::Covered) << "a press meant for the game would land on the ad";
    EXPECT_EQ(covered.detail, "'AdScreen' lies over it");

    // The script gets the same locator that the test queries, so its names resolve in the same
    // way. Its last line quits with 6, the exit code checked at the end to tell that the script
    // ran through its check.
    ASSERT_TRUE(engine::startReplayText(f.world, "click AdCloseButton\nwait 2 frames\ncheck AdScreen hidden\nquit 6\n",
                                        "ad.txt", ui.widgetLocator()));
    float x, y, w, h;
    AdOverlay::closeButtonRect(1280, 720, x, y, w, h);
    // The position checks sit inside a condition in the loop; this flag proves that they ran at
    // least once.
    bool sawCloseButton = false;
    // At most 120 frames, or two seconds, so a stuck script fails the test instead of hanging it.
    // Normally the script's quit ends the loop much sooner.
    for (int i = 0; i < 120 && !f.world.quitRequested(); ++i) {
        const engine::WidgetLookup close = ui.locate(AdOverlay::kCloseButtonName);
        if (close.status == Status::Ready) {
            sawCloseButton = true;
            EXPECT_NEAR(close.point.x, x + w / 2, 0.5f);
            EXPECT_NEAR(close.point.y, y + h / 2, 0.5f);
        }
        f.world.step(1.0f / 60);
    }
    EXPECT_TRUE(sawCloseButton);
    EXPECT_EQ(f.world.exitCode(), 6) << "clicked by name, the ad went";
    EXPECT_FALSE(f.platform->screen().fullScreen().has_value());
    // With the ad gone, the button it covered can be pressed again.
    EXPECT_EQ(ui.locate("GameBtn").status, Status::Ready);
}

} // namespace
