/*
 * Watches the preference store from lateUpdate() and, when it stops saving, puts up a panel that
 * onGUI() draws for a few seconds. lateUpdate() makes all the state changes, and onGUI() just
 * reads what it left. The install function hooks a retry into the scene manager, which gives a
 * lasting fault its chance to end.
 */
#include "game/shell/save_notice_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/immediate_gui.h"

namespace game {

namespace gui = engine::gui;

void SaveNoticeController::lateUpdate() {
    const engine::PrefsStore* store = world().service<engine::PrefsStore>();
    const double now = world().time().unscaledTime;
    // With no store there is nothing to report, so that case also hides the panel and re-arms the
    // notice.
    if (!store || store->savesWrites()) {
        told_ = false;
        visible_ = false;
    } else if (!told_) {
        // told_ outlasts visible_: it stays set after the panel times out, which keeps this branch
        // from running again until savesWrites() has been true.
        told_ = true;
        visible_ = true;
        shownAt_ = now;
        title_ = "Progress cannot be saved";
        detail_ = store->path().empty() ? "No folder was found for the game's saved progress"
                                        : "The game tried to save it in " + store->path();
        engine::logLine("notice: " + title_ + ". " + detail_);
    }
    if (visible_ && now - shownAt_ >= kShowSeconds) visible_ = false;
    if (!visible_) {
        title_.clear();
        detail_.clear();
    }
}

void SaveNoticeController::onGUI() {
    if (!visible_) return;
    // Sized like the game's other overlays: by the screen's area against 1920x1080.
    float sw = 1280, sh = 720;
    if (const auto* screen = world().service<engine::Screen>()) {
        sw = static_cast<float>(screen->width());
        sh = static_cast<float>(screen->height());
    }
    // The geometric mean of both ratios: 1280x720 gives about 0.67, so the 34-point title comes
    // out near 22.7.
    const float s = std::sqrt(sw / 1920.0f * (sh / 1080.0f));
    const gui::Rect panel{sw * 0.2f, sh * 0.14f, sw * 0.6f, 120 * s};
    gui::box(panel, {0.08f, 0.06f, 0.05f, 0.92f}, 14 * s);
    gui::box({panel.x, panel.y, 10 * s, panel.height}, {0.92f, 0.45f, 0.25f, 1}, 0);
    gui::Style head;
    head.fontSize = 34 * s;
    head.fontStyle = engine::FontStyle::Bold;
    head.textColor = {0.98f, 0.86f, 0.62f, 1};
    head.alignment = engine::TextAlignment::MiddleCenter;
    gui::label({panel.x, panel.y + 10 * s, panel.width, 50 * s}, title_, head);
    gui::Style body = head;
    body.fontSize = std::min(24 * s, 26.0f);
    body.fontStyle = engine::FontStyle::Normal;
    body.textColor = {0.92f, 0.9f, 0.84f, 1};
    gui::label({panel.x, panel.y + 62 * s, panel.width, 44 * s}, detail_, body);
}

SaveNoticeController& installSaveNotice(engine::World& world) {
    if (auto* scenes = world.service<engine::SceneManager>()) {
        // The callback holds the world by reference, so the world must outlive it.
        scenes->beforeActivate([&world] {
            if (auto* store = world.service<engine::PrefsStore>()) store->retryFile();
        });
    }
    engine::GameObject& o = world.createObject("SaveNotice", &world.persistentScene());
    return *o.addComponent<SaveNoticeController>();
}

} // namespace game
