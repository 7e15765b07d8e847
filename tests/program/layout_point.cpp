// Prints where a scene's layout puts a widget's centre in a window of a given
// size, for tests that drive the real window from outside (xdotool).
//   layout_point SCENE WIDGET WIDTH HEIGHT  ->  "X Y"
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"
#include "engine/ui/ui_system.h"
#include "tests/game/shell/shell_fixture.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: layout_point SCENE WIDGET WIDTH HEIGHT\n");
        return 2;
    }
    engine::setLogToStdout(false);
    const glm::vec2 size(std::atoi(argv[3]), std::atoi(argv[4]));
    game::testing::ShellWorld w(REEDWATER_CONTENT_DIR, game::testing::withUi(size));
    engine::UiSystem& ui = *w.services.ui;
    if (!w.scenes->loadScene(argv[1])) return 1;
    w.world.step(1.0f / 60);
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
