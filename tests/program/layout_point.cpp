// Prints where a scene's layout puts a widget's centre in a window of a given
// size, for tests that drive the real window from outside (xdotool). The
// layout is the game's with its ad banner up (its strip is kept clear), so
// the game under test runs long enough for its banner to show.
//   layout_point SCENE WIDGET WIDTH HEIGHT [ADS_CONFIG]  ->  "X Y"
// ADS_CONFIG is the file the game runs with (default: the shipped one); a
// configuration that is offline or never fills banners lays out without one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"
#include "engine/ui/ui_system.h"
#include "game/shell/game_state.h"
#include "tests/game/shell/shell_fixture.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: layout_point SCENE WIDGET WIDTH HEIGHT [ADS_CONFIG]\n");
        return 2;
    }
    engine::setLogToStdout(false);
    const glm::vec2 size(std::atoi(argv[3]), std::atoi(argv[4]));
    kit::adnet::AdsConfig ads =
        kit::adnet::loadAdsConfig(argc == 6 ? argv[5] : REEDWATER_CONTENT_DIR "/ads/ads_config.json").config;
    const bool banner = ads.internet != false && ads.admob.banner.fill.mode != kit::adnet::Fill::Mode::Never;
    // The same answers, only sooner: the game's banner is up by the time it is clicked.
    ads.admob.init.latency = ads.orvo.init.latency = ads.admob.banner.latency = kit::adnet::Latency::fixed(0);
    ads.admob.banner.fill = kit::adnet::Fill::always();
    game::testing::ShellWorld w(REEDWATER_CONTENT_DIR, game::testing::withUiAndAds(size, ads));
    engine::UiSystem& ui = *w.services.ui;
    // The hunt is laid out as its first level, as a player reaches it from the level screen.
    game::state::LevelsManager::currentMap = 1;
    game::state::LevelsManager::currentLevel = 1;
    game::state::StoreManager::selectedGunNumber = 1;
    if (!game::testing::openWithBanner(w, argv[1], banner) && banner)
        std::fprintf(stderr, "layout_point: no banner came; laid out without one\n");
    // The clicks being planned open hidden panels one after another, so a
    // widget of a hidden panel is located with its panel made visible.
    engine::WidgetLookup found = ui.locate(argv[2]);
    if (found.status != engine::WidgetLookup::Status::Ready) {
        for (engine::Scene* s : w.world.loadedScenes())
            for (engine::GameObject* g : w.world.objectsOf(*s))
                if (g->name() == argv[2])
                    for (engine::Transform* t = &g->transform(); t; t = t->parent()) t->gameObject().setActive(true);
        w.world.step(1.0f / 60);
        found = ui.locate(argv[2]);
    }
    if (found.status != engine::WidgetLookup::Status::Ready) {
        std::fprintf(stderr, "%s: not clickable (status %d) %s\n", argv[2], static_cast<int>(found.status), found.detail.c_str());
        return 1;
    }
    std::printf("%d %d\n", static_cast<int>(found.point.x), static_cast<int>(found.point.y));
    return 0;
}
