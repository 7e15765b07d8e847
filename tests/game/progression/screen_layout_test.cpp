// The screens a player moves through, laid out as the program lays them out
// at four window sizes (16:9 large and small, 4:3, and a very wide one) with
// the ad banner at the bottom and at the top: no button lies under the
// banner and no widget falls outside the window, on every panel of the menu,
// the store and the level screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/screen.h"
#include "game/shell/menu_manager.h"
#include "kit/adnet/ad_overlay.h"
#include "progression_fixture.h"

namespace {

using game::testing::ProgressionWorld;
using kit::adnet::BannerAnchor;

struct Panel {
    const char* name;
    const char* scene;
    std::function<void(ProgressionWorld&)> open; // brings the panel on view after the scene starts
};

const Panel kPanels[] = {
    {"menu", "MainMenu", {}},
    {"menu settings", "MainMenu", [](ProgressionWorld& w) { w.world.findObjectOfType<game::MenuManager>()->OnSettingsBtnClick(); }},
    {"menu quit", "MainMenu", [](ProgressionWorld& w) { w.world.findObjectOfType<game::MenuManager>()->BackButton(); }},
    {"store", "Store", {}},
    {"maps", "LevelSelection", {}},
    {"levels", "LevelSelection", [](ProgressionWorld& w) { w.levels().SelectMap(1); }},
};

bool overlaps(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string describe(const engine::UiRect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

class ScreenLayout : public ::testing::TestWithParam<std::tuple<glm::ivec2, BannerAnchor>> {};

TEST_P(ScreenLayout, NoButtonUnderTheBannerAndNoWidgetOutsideTheWindow) {
    const auto [size, anchor] = GetParam();
    for (const Panel& panel : kPanels) {
        SCOPED_TRACE(panel.name);
        ProgressionWorld w;
        w.prefs->setInt("FIRST_LAUNCH", 1); // no prize panel over the menu
        w.screen->setActualSize(size.x, size.y);
        kit::adnet::installAdOverlay(w.world, *w.platform);
        w.open(panel.scene);
        ASSERT_TRUE(w.stepUntil([&] { return w.ads() && w.adScreen().banners().size() == 1; })) << "no banner came";
        w.ads()->ChangeBannerPosition(anchor);
        ASSERT_TRUE(w.stepUntil([&] { return w.adScreen().banners().at(0).anchor == anchor; }));
        if (panel.open) panel.open(w);
        w.frames(2);

        const kit::adnet::BannerOnScreen banner = w.adScreen().banners().at(0);
        const engine::UiRect bannerRect{glm::vec2(banner.x, banner.y),
                                        glm::vec2(banner.x + banner.size.width, banner.y + banner.size.height)};
        ASSERT_FALSE(bannerRect.empty());
        const engine::UiLayout layout = w.ui->layout();
        const engine::UiRect window{glm::vec2(0), glm::vec2(size)};
        int buttons = 0;
        for (const engine::UiNode& n : layout.nodes()) {
            const std::string name = n.object->name();
            const engine::UiRect& r = n.rect;
            if (r.empty()) continue;
            EXPECT_TRUE(r.min.x >= window.min.x - 0.5f && r.min.y >= window.min.y - 0.5f &&
                        r.max.x <= window.max.x + 0.5f && r.max.y <= window.max.y + 0.5f)
                << name << " at " << describe(r) << " leaves the window";
            if (n.image && n.image->type == engine::ImageType::Simple && !n.image->sprite.empty()) {
                // A rounded picture stretched whole squashes its corners into lenses.
                const engine::Sprite* sprite = w.ui->sprites().find(n.image->sprite);
                if (sprite && sprite->border != glm::vec4(0.0f)) {
                    const float drawn = r.size().x / r.size().y, own = float(sprite->width) / float(sprite->height);
                    EXPECT_NEAR(drawn, own, own * 0.05f) << name << " stretches its nine-slice picture " << n.image->sprite;
                }
            }
            if (n.button && n.button->isActiveAndEnabled()) {
                ++buttons;
                EXPECT_FALSE(overlaps(r, bannerRect))
                    << name << " at " << describe(r) << " lies under the banner at " << describe(bannerRect);
            }
        }
        EXPECT_GE(buttons, 2) << "the panel's buttons are laid out";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FourWindowsTwoBanners, ScreenLayout,
    ::testing::Combine(::testing::Values(glm::ivec2(1920, 1080), glm::ivec2(1280, 720), glm::ivec2(800, 600),
                                         glm::ivec2(1600, 600)),
                       ::testing::Values(BannerAnchor::Bottom, BannerAnchor::Top)),
    [](const auto& info) {
        const glm::ivec2 s = std::get<0>(info.param);
        return std::to_string(s.x) + "x" + std::to_string(s.y) +
               (std::get<1>(info.param) == BannerAnchor::Top ? "_top" : "_bottom");
    });

// The banner arrives a few seconds after a screen opens: its strip is kept
// from the screen's first frame (the ad manager says where its banner will
// be as it starts), so no button moves when it comes.
TEST(ScreenLayout, NoButtonMovesWhenTheBannerArrives) {
    kit::adnet::AdsConfig slowBanner = game::testing::fastAdsConfig();
    slowBanner.admob.init.latency = kit::adnet::Latency::fixed(300); // the banner view is made after this
    slowBanner.admob.banner.latency = kit::adnet::Latency::fixed(600);
    for (const char* scene : {"MainMenu", "Store", "LevelSelection"}) {
        SCOPED_TRACE(scene);
        ProgressionWorld w(slowBanner);
        w.prefs->setInt("FIRST_LAUNCH", 1);
        w.screen->setActualSize(1280, 720);
        kit::adnet::installAdOverlay(w.world, *w.platform);
        w.open(scene);
        // The screen's first frame: the networks have not even made the banner
        // view yet (the first ad is asked for two seconds after it is made).
        w.frame();
        ASSERT_TRUE(w.adScreen().banners().empty()) << "the banner came too soon to see the screen without it";
        const auto buttonRects = [&] {
            std::vector<std::pair<std::string, engine::UiRect>> out;
            const engine::UiLayout layout = w.ui->layout();
            for (const engine::UiNode& n : layout.nodes())
                if (n.button && n.button->isActiveAndEnabled()) out.emplace_back(n.object->name(), n.rect);
            return out;
        };
        const auto before = buttonRects();
        ASSERT_GE(before.size(), 2u);
        ASSERT_TRUE(w.stepUntil([&] { return !w.adScreen().banners().empty(); })) << "the banner never came";
        w.frames(2);
        const auto after = buttonRects();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].first, before[i].first);
            EXPECT_EQ(describe(after[i].second), describe(before[i].second)) << before[i].first << " moved";
        }
    }
}

TEST(ScreenLayout, ThePrizeCoinSitsBesideItsAmountNotUnderIt) {
    for (const glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(800, 600)}) {
        ProgressionWorld w;
        w.screen->setActualSize(size.x, size.y);
        w.open("MainMenu");
        w.world.findObjectOfType<game::MenuManager>()->FirstLaunchPrize();
        w.frame();
        const engine::UiLayout layout = w.ui->layout();
        const engine::UiNode* coin = layout.find(*w.world.find("PrizeCoin"));
        const engine::UiNode* amount = layout.find(*w.world.find("PrizeAmount"));
        ASSERT_TRUE(coin && amount && amount->text);
        // Left-aligned text starts at its rect's left edge and runs as wide as it measures.
        const glm::vec2 textSize = w.ui->measureText(*amount->text) * amount->unitScale;
        const engine::UiRect text{amount->rect.min, amount->rect.min + glm::vec2(textSize.x, amount->rect.size().y)};
        EXPECT_FALSE(overlaps(coin->rect, text)) << "coin " << describe(coin->rect) << ", text " << describe(text);
        EXPECT_LE(text.max.x, amount->rect.max.x) << "the amount fits its rect";
    }
}

TEST(ScreenLayout, EveryBannerAnchorReservesItsStripAndTheCentreNone) {
    using kit::adnet::AdOverlay;
    using kit::adnet::BannerOnScreen;
    const kit::adnet::PixelSize screen{1280, 720};
    struct Case {
        BannerAnchor anchor;
        int x, y;
        float top, bottom;
    };
    const Case cases[] = {
        {BannerAnchor::Top, 480, 0, 90, 0},        {BannerAnchor::TopLeft, 0, 0, 90, 0},
        {BannerAnchor::TopRight, 960, 0, 90, 0},   {BannerAnchor::Bottom, 480, 630, 0, 90},
        {BannerAnchor::BottomLeft, 0, 630, 0, 90}, {BannerAnchor::BottomRight, 960, 630, 0, 90},
        {BannerAnchor::Center, 480, 315, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        BannerOnScreen b;
        b.anchor = c.anchor;
        b.x = c.x;
        b.y = c.y;
        b.size = {320, 90};
        const engine::UiInsets insets = AdOverlay::bannerInsets({b}, screen);
        EXPECT_FLOAT_EQ(insets.top, c.top);
        EXPECT_FLOAT_EQ(insets.bottom, c.bottom);
    }
    EXPECT_EQ(AdOverlay::bannerInsets({}, screen), engine::UiInsets{}) << "no banner, no strip";
}

} // namespace
