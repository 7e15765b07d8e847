/*
 * Joins the ad state in AdScreen to the window, the UI layout and the player's input. Each
 * lateUpdate() passes the window size in, turns the banner places into safe insets, hands a press
 * to the ad, and last moves the invisible widgets to match. onGUI() keeps no state of its own and
 * paints whatever AdScreen reports. The press test, the widget and the drawn cross share
 * closeButtonRect(), so a change there moves all three together.
 */
#include "kit/adnet/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "kit/adnet/ad_platform.h"

namespace kit::adnet {

namespace {
namespace gui = engine::gui;

// House ads: made from the game's own look, one style per network.
struct HouseStyle {
    // RGBA: back fills the panel, accent colours the main line of text and the stripe at a
    // banner's left edge.
    glm::vec4 back, accent;
    const char* line;
};
HouseStyle styleFor(AdNetworkId network) {
    if (network == AdNetworkId::Admob)
        return {{0.10f, 0.22f, 0.18f, 0.96f}, {0.95f, 0.78f, 0.30f, 1}, "Reedwater: new marshes every season"};
    return {{0.16f, 0.14f, 0.26f, 0.96f}, {0.60f, 0.85f, 0.95f, 1}, "Orvo Games: more ducks, more reeds"};
}
} // namespace

// The scale is the geometric mean of the width and height ratios to 1920x1080, so a stretched
// window changes the button less than either side alone would. At 1280x720 it is 0.667: a 64 pixel
// square whose left edge is about 1194.7 and whose top is about 21.3.
void AdOverlay::closeButtonRect(int screenW, int screenH, float& x, float& y, float& w, float& h) {
    const float s = std::sqrt(screenW / 1920.0f * (screenH / 1080.0f));
    w = h = 96 * s;
    x = screenW - w - 32 * s;
    y = 32 * s;
}

// Banners on the same edge overlap in one strip, so the deepest one counts and their heights are
// not added. The strip runs from the screen's edge to the banner's far side, any gap included: on
// a 1080 pixel high screen, a bottom banner at y 980 that is 90 high reserves 100.
engine::UiInsets AdOverlay::bannerInsets(const std::vector<BannerOnScreen>& banners, PixelSize screen) {
    engine::UiInsets insets;
    for (const BannerOnScreen& b : banners) {
        switch (b.anchor) {
        case BannerAnchor::Top:
        case BannerAnchor::TopLeft:
        case BannerAnchor::TopRight:
            insets.top = std::max(insets.top, static_cast<float>(b.y + b.size.height));
            break;
        case BannerAnchor::Bottom:
        case BannerAnchor::BottomLeft:
        case BannerAnchor::BottomRight:
            insets.bottom = std::max(insets.bottom, static_cast<float>(screen.height - b.y));
            break;
        case BannerAnchor::Center: break;
        }
    }
    // Never more than the screen: a layout must keep some room.
    const float maxStrip = screen.height * 0.25f;
    // With a quarter of the height as each strip's limit, at least half is left for the layout: on
    // 1080 pixels each stops at 270.
    insets.top = std::clamp(insets.top, 0.0f, maxStrip);
    insets.bottom = std::clamp(insets.bottom, 0.0f, maxStrip);
    return insets;
}

namespace {
// An invisible widget that takes presses, so that it is found and covers what is under it.
engine::GameObject& invisibleWidget(engine::World& world, const char* name, engine::Transform& parent) {
    engine::GameObject& o = world.createObject(name, &parent.gameObject().scene());
    o.transform().setParent(&parent);
    engine::RectTransform* rt = o.addComponent<engine::RectTransform>();
    // With anchors and pivot all at zero, anchoredPosition is the offset between the matching
    // corners of parent and widget, which placeWidgets() relies on when it writes pixel positions.
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
    o.addComponent<engine::Image>()->color = glm::vec4(0.0f);
    // Starts inactive so that it covers nothing until placeWidgets() finds an ad up.
    o.setActive(false);
    return o;
}
} // namespace

void AdOverlay::awake() {
    // One layout unit per pixel, above every other canvas: the ad is drawn over everything.
    engine::Canvas* canvas = gameObject().addComponent<engine::Canvas>();
    canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    canvas->sortOrder = std::numeric_limits<int>::max();
    screenWidget_ = &invisibleWidget(world(), kScreenName, transform());
    closeWidget_ = &invisibleWidget(world(), kCloseButtonName, transform());
}

// Works from the current ad state alone, so it may run at any time: before awake() it returns, and
// without a platform or an ad it hides both widgets.
void AdOverlay::placeWidgets() {
    if (!screenWidget_ || !closeWidget_) return;
    const std::optional<FullScreenOnScreen> ad = platform_ ? platform_->screen().fullScreen() : std::nullopt;
    const bool closeShown = ad && ad->closeButtonShown;
    if (ad) {
        // The canvas lays out in the window less the banner strips; the ad covers the whole window.
        const engine::UiSystem* ui = world().service<engine::UiSystem>();
        const PixelSize size = platform_->screen().screenSize();
        const glm::vec2 window(static_cast<float>(size.width), static_cast<float>(size.height));
        // Positions count from the corner of the inset area, so that corner is subtracted. With a
        // 100 pixel top strip the full-screen widget goes to y -100 and so still begins at the
        // window's top.
        const glm::vec2 origin = ui ? ui->safeInsets().inside(window).min : glm::vec2(0.0f);
        const auto place = [&](engine::GameObject& o, glm::vec2 at, glm::vec2 extent) {
            engine::RectTransform& rt = *o.getComponent<engine::RectTransform>();
            rt.anchoredPosition = at - origin;
            rt.size = extent;
        };
        place(*screenWidget_, glm::vec2(0.0f), window);
        float x, y, w, h;
        closeButtonRect(size.width, size.height, x, y, w, h);
        place(*closeWidget_, glm::vec2(x, y), glm::vec2(w, h));
    }
    // This runs every frame, so setActive() is called only when the state really changes.
    if (screenWidget_->activeSelf() != ad.has_value()) screenWidget_->setActive(ad.has_value());
    if (closeWidget_->activeSelf() != closeShown) closeWidget_->setActive(closeShown);
}

// The order matters: the size comes first because the banner places and insets depend on it, and
// the insets come before placeWidgets(), which reads them back.
void AdOverlay::lateUpdate() {
    if (!platform_) return;
    AdScreen& screen = platform_->screen();
    if (auto* s = world().service<engine::Screen>()) screen.setScreenSize(s->width(), s->height());
    if (auto* ui = world().service<engine::UiSystem>()) ui->setSafeInsets(bannerInsets(screen.bannerPlaces(), screen.screenSize()));
    // Placing from a destructor covers each return below, so an ad closed by this frame's press
    // loses its widgets in the same frame.
    struct PlaceAfter { // whatever the press below did to the ad
        AdOverlay& self;
        ~PlaceAfter() { self.placeWidgets(); }
    } placeAfter{*this};
    auto* input = world().service<engine::Input>();
    if (!input || !screen.blocksInput()) return;
    // The raw snapshot is needed because the gate set in installAdOverlay() shuts on the same
    // blocksInput() that lets control get this far.
    const engine::InputSnapshot& raw = input->raw();
    if (raw.backKeyDown()) {
        // The back key: closes the ad once its close button is there, else nothing.
        screen.pressClose();
        return;
    }
    if (!raw.mouseButton(engine::MouseButton::Left).wentDown) return;
    const PixelSize size = screen.screenSize();
    const int sw = size.width, sh = size.height;
    float x, y, w, h;
    closeButtonRect(sw, sh, x, y, w, h);
    const glm::vec2 p = raw.mousePosition;
    // The far edges are excluded: at 1920x1080 the button takes x from 1792 up to but not
    // including 1888. A press in this area before the button shows still goes to pressClose(),
    // which refuses it, so it does not count as a tap on the ad.
    if (p.x >= x && p.x < x + w && p.y >= y && p.y < y + h) screen.pressClose();
    else screen.pressAd();
}

void AdOverlay::onGUI() {
    if (!platform_) return;
    const AdScreen& screen = platform_->screen();
    const PixelSize size = screen.screenSize();
    const int sw = size.width, sh = size.height;
    // Must stay the same formula as in closeButtonRect(), or the cross and text would scale apart
    // from the button.
    const float s = std::sqrt(sw / 1920.0f * (sh / 1080.0f));
    for (const BannerOnScreen& b : screen.banners()) {
        const HouseStyle style = styleFor(b.network);
        const gui::Rect r{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.size.width),
                          static_cast<float>(b.size.height)};
        gui::box(r, style.back, 6 * s);
        gui::box({r.x, r.y, 8 * s, r.height}, style.accent);
        gui::Style text;
        // Follows the banner's height up to a limit: at scale 1, a 50 pixel banner gets size 21,
        // while a 90 pixel one would get 37.8 and is held at 28.
        text.fontSize = std::min(r.height * 0.42f, 28 * s);
        text.textColor = style.accent;
        text.alignment = engine::TextAlignment::MiddleCenter;
        gui::label({r.x + 8 * s, r.y, r.width - 8 * s, r.height}, style.line, text);
    }
    if (auto ad = screen.fullScreen()) {
        const HouseStyle style = styleFor(ad->network);
        const float w = static_cast<float>(sw), h = static_cast<float>(sh);
        // Opaque and drawn after the banners, so it hides both them and the game.
        gui::box({0, 0, w, h}, {0.02f, 0.04f, 0.05f, 1.0f});
        gui::box({w * 0.15f, h * 0.2f, w * 0.7f, h * 0.6f}, style.back, 24 * s);
        gui::Style title;
        title.fontSize = 56 * s;
        title.fontStyle = engine::FontStyle::Bold;
        title.textColor = style.accent;
        title.alignment = engine::TextAlignment::MiddleCenter;
        gui::label({w * 0.15f, h * 0.3f, w * 0.7f, h * 0.2f}, style.line, title);
        gui::Style note = title;
        note.fontSize = 40 * s;
        note.fontStyle = engine::FontStyle::Normal;
        note.textColor = {0.9f, 0.88f, 0.8f, 1};
        // Rounded up so that the count does not show 0 while time remains: 4.2 seconds reads as 5,
        // and 0.3 as 1.
        const int left = static_cast<int>(std::ceil(ad->secondsRemaining));
        std::string line;
        if (ad->rewarded) line = ad->countdownComplete ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
        else line = ad->countdownComplete ? "Thanks for watching" : "Ad ends in " + std::to_string(left) + " s";
        gui::label({w * 0.15f, h * 0.55f, w * 0.7f, h * 0.1f}, line, note);
        if (ad->closeButtonShown) {
            float x, y, bw, bh;
            closeButtonRect(sw, sh, x, y, bw, bh);
            gui::box({x, y, bw, bh}, {0.9f, 0.88f, 0.8f, 0.95f}, bw * 0.5f);
            gui::Style cross = title;
            cross.fontSize = 64 * s;
            cross.textColor = {0.1f, 0.12f, 0.14f, 1};
            gui::label({x, y, bw, bh}, "X", cross);
        }
    }
}

AdOverlay& installAdOverlay(engine::World& world, AdPlatform& platform) {
    // Lives in the persistent scene, so that loading another scene does not remove the overlay.
    engine::GameObject& o = world.createObject("AdOverlay", &world.persistentScene());
    AdOverlay* overlay = o.addComponent<AdOverlay>();
    overlay->setPlatform(&platform);
    if (auto* input = world.service<engine::Input>()) {
        AdScreen* screen = &platform.screen();
        // The gate holds a plain pointer into the platform, so the platform must live as long as
        // the input may call it. Without an Input service at this point no gate is set, hence the
        // install order.
        input->setGate([screen](const engine::InputSnapshot&) { return screen->blocksInput(); });
    }
    return *overlay;
}

} // namespace kit::adnet
