#pragma once
// Where a scene's layout puts its widgets in a window of a given size, for
// the screenshot tests that check the program's frames at those places: the
// scene is opened in a world of its own (no window), brought to the state
// the shot shows, and asked for a widget's rect in pixels.
//   SceneLayout layout("Store", {1280, 720});
//   const test_support::Box buy = layout.rect("BuyGunBtn");
// `beforeLoad` runs once the world is set up (the class-wide choices are
// reset by then: set the map and level there), `prepare` after the scene's
// first frame; one frame more follows it.
#include <functional>

#include "engine/ui/ui_system.h"
#include "engine/ui/text.h"
#include "tests/game/shell/shell_fixture.h"
#include "tests/support/screenshot.h"

namespace game::testing {

class SceneLayout {
public:
    SceneLayout(const char* scene, glm::ivec2 size, const std::function<void(engine::World&)>& prepare = {},
                const std::function<void()>& beforeLoad = {})
        : w_(REEDWATER_CONTENT_DIR, withUi(glm::vec2(size))), ui_(w_.services.ui) {
        if (beforeLoad) beforeLoad();
        EXPECT_TRUE(w_.scenes->loadScene(scene));
        w_.world.step(1.0f / 60);
        if (prepare) prepare(w_.world);
        w_.world.step(1.0f / 60);
    }
    test_support::Box rect(const char* widget) const {
        const engine::UiNode* n = node(widget);
        return n ? test_support::Box::of(n->rect) : test_support::Box{};
    }
    // How wide `text`, set on the widget's Text, is drawn, in pixels.
    float drawnWidth(const char* widget, const std::string& text) const {
        const engine::UiNode* n = node(widget);
        if (!n || !n->text) {
            ADD_FAILURE() << widget << " has no text";
            return 0;
        }
        engine::Text& shown = *n->text;
        const std::string was = shown.text;
        shown.text = text;
        const float width = ui_->measureText(shown).x * n->unitScale;
        shown.text = was;
        return width;
    }
    engine::World& world() { return w_.world; }

private:
    const engine::UiNode* node(const char* widget) const {
        const engine::GameObject* o = w_.world.find(widget);
        EXPECT_NE(o, nullptr) << widget;
        layout_ = ui_->layout();
        const engine::UiNode* n = o ? layout_.find(*o) : nullptr;
        EXPECT_NE(n, nullptr) << widget << " is not laid out";
        return n;
    }
    ShellWorld w_;
    engine::UiSystem* ui_ = nullptr;
    mutable engine::UiLayout layout_;
};

} // namespace game::testing
