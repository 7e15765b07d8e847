#pragma once
// The user interface of a world: lays out the widget objects of the loaded
// scenes, turns pointer presses from the input snapshot into button clicks,
// and draws widgets and the immediate-mode GUI with Dear ImGui.
//
//   engine::UiOptions ui;
//   ui.contentDir = contentDir;                              // for content/ui/*.png
//   ui.screenSize = [&] { return glm::vec2(window.drawableSize()); };
//   engine::UiSystem& uiSystem = engine::UiSystem::install(world, ui);
//   uiSystem.attachRenderer(engine::makeGlUiRenderer());   // when there is a GL context
//
// Keyboard and gamepad: Tab and Shift+Tab step through the buttons a player
// could press (keyboard_focus.h) in reading order, the arrows (a pad's d-pad
// or left stick) move to the nearest one in their direction, Enter, keypad
// Enter, Space or the pad's A press the focused one; with none focused, all
// but Space press a shown `isDefault` button (focus_keys.h). A key that moved
// the focus or pressed a button is consumed: the game's input does not see
// it. While the game has captured the mouse for looking, the widgets take no
// keys at all. A panel that opens over others takes the focus with it, since
// covered buttons cannot be focused. The focused button is drawn highlighted
// with a ring, a hovered one lighter.
//
// Per frame: in the Input phase (after the input snapshot) presses are
// resolved and handlers run, so a press in frame N runs its handlers in frame
// N before update(); in the Gui phase (after Render) the widgets are drawn in
// hierarchy order above the 3D frame (sent in runs of one texture where that
// changes no pixel: draw_batches.h), then the components' onGUI hooks run
// (immediate_gui.h) and draw on top. While the Screen service says the frame
// is not drawn (a minimised window), only the hooks run, outside a pass.
//
// Owns: its ImGui context and the font atlas the context uses, the sprite
// registry, the renderer.
// Callers must not: install it twice (install returns the first), detach the
// renderer after the GL context is gone (detach first), or call ImGui outside
// the GUI pass of onGUI.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/widget_lookup.h"
#include "engine/ui/focus_keys.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_renderer.h"

struct ImGuiContext;
struct ImDrawData;
struct ImDrawList;

namespace engine {

class FontBake;

struct UiOptions {
    std::string contentDir;                 // pictures: <contentDir>/ui/<name>.png
    std::string fontDir = kDefaultFontDir;
    std::function<glm::vec2()> screenSize;  // drawable pixels; unset: 1280x720
    std::shared_ptr<FontBake> fonts;        // baked ahead (font_bake.h); unset: baked from fontDir now
};

class UiSystem {
public:
    // Provides the service (installing Input first when needed) and adds its two systems.
    static UiSystem& install(World& world, UiOptions options = {});

    UiSystem(World& world, Input& input, UiOptions options);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // ---- drawing ----
    bool attachRenderer(std::unique_ptr<UiRenderer> renderer);
    void detachRenderer();
    bool hasRenderer() const { return renderer_ != nullptr; }
    // The last frame's ImGui draw data (also without a renderer), for tests and tools.
    ImDrawData* lastDrawData() const;
    // How many widget items (pictures, texts, focus rings) were drawn anew
    // since the start, not kept from the frame before (kept_geometry.h): for
    // tests and tools.
    long widgetItemsDrawnAnew() const;

    // ---- layout ----
    glm::vec2 screenSize() const;
    UiLayout layout() const { return UiLayout::compute(world_, screenSize(), safeInsets_); }
    // Strips of the screen that something drawn over the widgets covers (an
    // ad banner): canvases lay out in the rest from the next layout on.
    void setSafeInsets(const UiInsets& insets) { safeInsets_ = insets; }
    const UiInsets& safeInsets() const { return safeInsets_; }
    // For the replay player: where to click a widget by object name or path.
    WidgetLookup locate(std::string_view objectName) const;
    WidgetLocator widgetLocator() {
        return [this](std::string_view n) { return locate(n); };
    }

    // ---- pieces ----
    SpriteRegistry& sprites() { return sprites_; }
    // Paints a sprite now (and uploads it when there is a renderer), so that
    // its first frame on screen does not (Image::prepare). `repeats`: it is
    // drawn tiled.
    void prepareSprite(const std::string& name, bool repeats = false);
    const UiFonts& fonts() const { return fonts_; }
    // A text's unwrapped width and height in layout units.
    glm::vec2 measureText(const Text& text) const;
    // Whether a point lies on a control the immediate-mode GUI drew last frame,
    // or one of its controls is being dragged: then presses there do not reach
    // the widgets under it.
    bool pointerOnImmediateGui(glm::vec2 point) const;

    // ---- keyboard focus ----
    Button* focused() const { return focused_.get(); }
    // Whether the focus ring shows (after a key moved the focus; the mouse hides it).
    bool focusVisible() const { return focusVisible_ && focused_.get(); }

    // The two frame passes (run by the systems install() adds).
    void processInput();
    void drawFrame();

private:
    struct Pointer {
        int id = 0;               // a finger's id, or the mouse's
        Ref<Button> pressed;      // the button the pointer went down on
        glm::vec2 position{0.0f};
        bool down = false;
    };
    void pointerDown(Pointer& p, const UiLayout& layout);
    // True when a handler ran (the layout may have changed).
    bool pointerUp(Pointer& p, const UiLayout& layout);
    void updateButtonStates(const UiLayout& layout);
    // True when a handler ran (the layout may have changed).
    bool processKeys(const InputSnapshot& s, const UiLayout& layout);
    void drawWidgets(const UiLayout& layout);
    Pointer& pointer(int id);

    World& world_;
    Input& input_;
    UiOptions options_;
    std::unique_ptr<ImFontAtlas> atlas_; // outlives the context, which shares it
    struct WidgetDrawing; // the widgets' drawing kept from frame to frame, and what drawing them reuses
    std::unique_ptr<WidgetDrawing> drawing_;
    ImGuiContext* context_ = nullptr;
    SpriteRegistry sprites_;
    UiFonts fonts_;
    std::unique_ptr<UiRenderer> renderer_;
    UiLayout frameLayout_; // this frame's, made again in place by each pass
    std::vector<Pointer> pointers_;
    std::vector<Ref<Button>> stated_; // buttons whose state was set last frame
    std::vector<UiRect> guiControls_; // the immediate GUI's controls in the last frame
    bool guiControlActive_ = false;
    bool frameDrawn_ = false;
    UiInsets safeInsets_;
    Ref<Button> focused_;
    bool focusVisible_ = false;
    StickLatch stick_; // the gamepad's left stick, moving the focus once per push
};

} // namespace engine
