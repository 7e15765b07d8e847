#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/ui/draw_batches.h"
#include "engine/ui/font_bake.h"
#include "engine/ui/gui_pass.h"
#include "engine/ui/imgui_colour.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/kept_geometry.h"
#include "engine/ui/focus_keys.h"
#include "engine/ui/keyboard_focus.h"

namespace engine {

namespace {

// Makes the UI's ImGui context current for a scope and restores the previous one.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

using ui_detail::toColour;

// The mouse's pointer id; fingers use their own (non-negative) ids.
constexpr int kMousePointer = std::numeric_limits<int>::min();

// The keyboard focus ring: the game's gold, clear on every panel colour.
constexpr glm::vec4 kFocusRingColour{1.0f, 0.84f, 0.35f, 1.0f};

ImVec2 snap(glm::vec2 p) { return ImVec2(std::round(p.x), std::round(p.y)); }

// Whether a control of the immediate GUI is being used (dragged). A press on a
// window's empty background makes ImGui hold the window's "move" id active,
// even for windows that cannot move: that is no control.
bool immediateGuiControlActive() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const bool backgroundPress = g.ActiveIdWindow && g.ActiveId == g.ActiveIdWindow->MoveId;
    return ImGui::IsAnyItemActive() && !backgroundPress;
}

void applyStyle() {
    ImGui::StyleColorsDark();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowPadding = ImVec2(10, 10);
    s.FrameRounding = 4;
    s.GrabRounding = 4;
    s.FramePadding = ImVec2(6, 4);
    s.ItemSpacing = ImVec2(8, 6);
    s.Colors[ImGuiCol_Text] = ImVec4(0.96f, 0.96f, 0.94f, 1);
    s.Colors[ImGuiCol_FrameBg] = ImVec4(0.08f, 0.11f, 0.12f, 0.72f);
    s.Colors[ImGuiCol_FrameBgHovered] = ImVec4(0.14f, 0.20f, 0.20f, 0.80f);
    s.Colors[ImGuiCol_FrameBgActive] = ImVec4(0.18f, 0.26f, 0.24f, 0.88f);
    s.Colors[ImGuiCol_SliderGrab] = ImVec4(0.56f, 0.78f, 0.50f, 1);
    s.Colors[ImGuiCol_SliderGrabActive] = ImVec4(0.70f, 0.90f, 0.60f, 1);
    s.Colors[ImGuiCol_CheckMark] = ImVec4(0.70f, 0.90f, 0.60f, 1);
    s.Colors[ImGuiCol_Button] = ImVec4(0.20f, 0.36f, 0.28f, 0.85f);
    s.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.26f, 0.46f, 0.34f, 0.92f);
    s.Colors[ImGuiCol_ButtonActive] = ImVec4(0.32f, 0.56f, 0.40f, 1);
    s.Colors[ImGuiCol_ScrollbarBg] = ImVec4(0.08f, 0.11f, 0.12f, 0.72f);
    s.Colors[ImGuiCol_ScrollbarGrab] = ImVec4(0.56f, 0.78f, 0.50f, 0.85f);
    s.Colors[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0.64f, 0.86f, 0.56f, 0.95f);
    s.Colors[ImGuiCol_ScrollbarGrabActive] = ImVec4(0.72f, 0.92f, 0.62f, 1);
}

} // namespace

// The widgets' drawing kept from frame to frame, and what drawing them reuses.
struct UiSystem::WidgetDrawing {
    explicit WidgetDrawing(ImDrawListSharedData* shared) : kept(shared) {}
    KeptGeometry kept;
    // The graphics of shown buttons, with their tint and whether they are lit.
    struct LitGraphic {
        const Image* image;
        glm::vec4 tint;      // its button's
        const Button* litBy; // the hovered or focused button it is the graphic of
    };
    std::vector<LitGraphic> graphics;
    std::vector<UiQuad> quads;
    TextKey textKey; // kept, so that a text's words are copied only when they change
};

// ---- set-up ----------------------------------------------------------------------

UiSystem& UiSystem::install(World& world, UiOptions options) {
    if (UiSystem* existing = world.service<UiSystem>()) return *existing;
    Input& input = installInput(world);
    UiSystem& ui = world.provide(std::make_shared<UiSystem>(world, input, std::move(options)));
    world.addSystem(FramePhase::Input, [&ui] { ui.processInput(); });
    world.addSystem(FramePhase::Gui, [&ui] { ui.drawFrame(); });
    return ui;
}

UiSystem::UiSystem(World& world, Input& input, UiOptions options)
    : world_(world), input_(input), options_(std::move(options)), sprites_(options_.contentDir) {
    // The fonts first: a bake begun ahead must be over before there is a context.
    BakedFonts baked = options_.fonts ? options_.fonts->take() : bakeFonts(options_.fontDir);
    options_.fonts.reset();
    if (!baked.problem.empty()) logLine(baked.problem);
    atlas_ = std::move(baked.atlas);
    fonts_ = std::move(baked.fonts);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(atlas_.get());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    applyStyle();
    io.FontDefault = fonts_.pick(FontStyle::Normal, 16);
    ImGui::SetCurrentContext(previous);
}

UiSystem::~UiSystem() {
    detachRenderer();
    {
        ContextScope scope(context_); // ImGui counts its allocations in the current context
        drawing_.reset();
    }
    ImGui::DestroyContext(context_);
}

bool UiSystem::attachRenderer(std::unique_ptr<UiRenderer> renderer) {
    detachRenderer();
    if (!renderer) return false;
    ContextScope scope(context_);
    if (!renderer->init()) {
        logLine("ui: the user interface cannot draw (its renderer did not start); it still takes input");
        return false;
    }
    renderer_ = std::move(renderer);
    return true;
}

void UiSystem::detachRenderer() {
    if (!renderer_) return;
    ContextScope scope(context_);
    renderer_->shutdown();
    renderer_.reset();
}

void UiSystem::prepareSprite(const std::string& name, bool repeats) {
    const Sprite* sprite = sprites_.find(name);
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 || !renderer_) return;
    ContextScope scope(context_);
    renderer_->texture(*sprite, repeats);
}

ImDrawData* UiSystem::lastDrawData() const {
    if (!frameDrawn_) return nullptr;
    ContextScope scope(context_);
    return ImGui::GetDrawData();
}

long UiSystem::widgetItemsDrawnAnew() const { return drawing_ ? drawing_->kept.madeCount() : 0; }

glm::vec2 UiSystem::screenSize() const {
    if (options_.screenSize) return options_.screenSize();
    return glm::vec2(1280.0f, 720.0f);
}

glm::vec2 UiSystem::measureText(const Text& text) const {
    ContextScope scope(context_);
    return fonts_.measure(text.text, text.fontStyle, text.fontSize);
}

WidgetLookup UiSystem::locate(std::string_view name) const {
    WidgetLookup out;
    GameObject* o = world_.find(name);
    if (!o) return out; // Missing
    const UiLayout l = layout();
    const auto& nodes = l.nodes();
    int index = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].object == o) index = static_cast<int>(i);
    if (index < 0) {
        out.status = WidgetLookup::Status::Hidden;
        out.detail = "it has no user-interface part";
        return out;
    }
    const auto inSubtree = [&](int i) { // node i is the widget or lies inside it
        while (i > index) i = nodes[static_cast<size_t>(i)].parent;
        return i == index;
    };
    // Its text: its own, else the first shown one inside it (a button's label).
    for (int i = index; i < static_cast<int>(nodes.size()) && inSubtree(i); ++i)
        if (const Text* t = nodes[static_cast<size_t>(i)].text; t && t->isActiveAndEnabled()) {
            out.hasText = true;
            out.text = t->text;
            break;
        }
    const UiRect& r = nodes[index].rect;
    const glm::vec2 c = r.center();
    const glm::vec2 screen = l.screenSize();
    if (r.empty() || c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) {
        out.status = WidgetLookup::Status::Hidden;
        out.detail = "its rect is empty or its centre lies outside the screen";
        return out;
    }
    // A press at its centre reaches the topmost widget there: one drawn above
    // it that is not part of it would take the press instead.
    if (const int top = l.topmostAt(c); top > index && !inSubtree(top)) {
        out.status = WidgetLookup::Status::Covered;
        out.point = c; // where the press would go, for a test that shows where it lands
        out.detail = "'" + nodes[static_cast<size_t>(top)].object->name() + "' lies over it";
        return out;
    }
    if (Button* b = l.owningButton(index); b && !b->usable()) {
        out.status = WidgetLookup::Status::NotInteractable;
        return out;
    }
    out.status = WidgetLookup::Status::Ready;
    out.point = c;
    return out;
}

// ---- presses ---------------------------------------------------------------------

bool UiSystem::pointerOnImmediateGui(glm::vec2 p) const {
    if (guiControlActive_) return true;
    for (const UiRect& r : guiControls_)
        if (r.contains(p)) return true;
    return false;
}

UiSystem::Pointer& UiSystem::pointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    Pointer p;
    p.id = id;
    pointers_.push_back(p);
    return pointers_.back();
}

void UiSystem::pointerDown(Pointer& p, const UiLayout& layout) {
    p.down = true;
    p.pressed = layout.buttonAt(p.position);
}

bool UiSystem::pointerUp(Pointer& p, const UiLayout& layout) {
    p.down = false;
    Button* b = p.pressed.get();
    p.pressed = nullptr;
    if (!b || !b->usable() || layout.buttonAt(p.position) != b) return false;
    b->click();
    return true;
}

void UiSystem::processInput() {
    const InputSnapshot& s = input_.snapshot();
    UiLayout& layout = frameLayout_;
    const auto relayout = [&] { layout.recompute(world_, screenSize(), safeInsets_); };
    relayout();
    const auto press = [&](Pointer& p, bool down, bool up, bool heldAfter, bool blocked) {
        const auto doDown = [&] {
            if (blocked) {
                p.down = true;
                p.pressed = nullptr;
            } else {
                pointerDown(p, layout);
            }
        };
        const auto doUp = [&] {
            if (blocked) { // let go over the immediate GUI: it was the GUI's press
                p.down = false;
                p.pressed = nullptr;
                return;
            }
            if (pointerUp(p, layout)) {
                relayout(); // a handler may have shown or hidden panels
                // The click was the interface's: the game does not see that press.
                if (p.id == kMousePointer) input_.consumeMouseButton(MouseButton::Left);
            }
        };
        if (down && up) {
            // Both edges in one frame: a quick click (down first) unless the button is held again.
            if (heldAfter) {
                doUp();
                doDown();
            } else {
                doDown();
                doUp();
            }
        } else if (down) {
            doDown();
        } else if (up) {
            doUp();
        }
    };

    Pointer& mouse = pointer(kMousePointer);
    if (s.mouseKnown) mouse.position = s.mousePosition;
    const ButtonEdges left = s.mouseButton(MouseButton::Left); // a copy: a click consumes the snapshot's
    press(mouse, left.wentDown, left.wentUp, left.held, pointerOnImmediateGui(mouse.position));

    for (const TouchPoint& t : s.touches) {
        Pointer& p = pointer(t.id);
        p.position = t.position;
        press(p, t.began, t.ended, false, pointerOnImmediateGui(p.position));
    }
    std::erase_if(pointers_, [&](const Pointer& p) {
        if (p.id == kMousePointer) return false;
        const TouchPoint* t = s.touch(p.id);
        return !t || t->ended;
    });
    if (s.mouseDelta != glm::vec2(0.0f) || left.wentDown) focusVisible_ = false;
    if (processKeys(s, layout)) relayout();
    updateButtonStates(layout);
}

bool UiSystem::processKeys(const InputSnapshot& s, const UiLayout& layout) {
    // While the game looks around through the captured mouse (the hunt in
    // play), its keys are its own: the arrows walk, Space jumps, and the
    // widgets on screen (a pause button) are reached by their own keys.
    if (input_.cursorCaptureRequested()) {
        stick_.reset();
        focusVisible_ = false;
        return false;
    }
    const FocusRequest request = readFocusRequest(s, stick_);
    if (!request.any()) return false;

    const std::vector<int> order = focusOrder(layout);
    const auto& nodes = layout.nodes();
    int current = -1, defaultNode = -1;
    for (int i : order) {
        if (nodes[i].button == focused_.get()) current = i;
        if (nodes[i].button->isDefault && defaultNode < 0) defaultNode = i;
    }
    if (current < 0) focused_ = nullptr; // its panel closed or was covered
    if (request.press) {
        Button* target = current >= 0 ? nodes[current].button
                                      : (defaultNode >= 0 && request.pressDefault ? nodes[defaultNode].button : nullptr);
        if (!target) return false; // nothing to press: the key is the game's
        consumeFocusSources(input_, request);
        target->click();
        return true;
    }
    if (order.empty()) return false;
    int next = -1;
    if (current < 0) {
        next = defaultNode >= 0 ? defaultNode : (request.previous ? order.back() : order.front());
    } else if (request.next || request.previous) {
        const auto at = std::find(order.begin(), order.end(), current) - order.begin();
        const long n = static_cast<long>(order.size());
        next = order[static_cast<size_t>(((at + (request.previous ? -1 : 1)) % n + n) % n)];
    } else {
        next = focusInDirection(layout, order, current, *request.move);
        if (next < 0) next = current;
    }
    focused_ = nodes[next].button;
    focusVisible_ = true;
    consumeFocusSources(input_, request);
    return false;
}

void UiSystem::updateButtonStates(const UiLayout& layout) {
    for (const Ref<Button>& r : stated_)
        if (Button* b = r.get()) b->state_ = ButtonState::Normal;
    stated_.clear();
    for (const Pointer& p : pointers_) {
        Button* b = p.pressed.get();
        if (p.down && b && layout.buttonAt(p.position) == b) {
            b->state_ = ButtonState::Pressed;
            stated_.emplace_back(b);
        }
    }
    if (Button* f = focused_.get(); f && focusVisible_ && f->usable() && f->state_ != ButtonState::Pressed) {
        f->state_ = ButtonState::Highlighted;
        stated_.emplace_back(f);
    }
    const Pointer* mouse = nullptr;
    for (const Pointer& p : pointers_)
        if (p.id == kMousePointer) mouse = &p;
    if (mouse && input_.snapshot().mouseKnown && !pointerOnImmediateGui(mouse->position)) {
        Button* hovered = layout.buttonAt(mouse->position);
        // While the mouse holds another button down, what it passes over does not light up.
        const bool holdingOther = mouse->down && mouse->pressed.get() != hovered;
        if (hovered && hovered->state_ != ButtonState::Pressed && !holdingOther) {
            hovered->state_ = ButtonState::Highlighted;
            stated_.emplace_back(hovered);
        }
    }
}

// ---- drawing ---------------------------------------------------------------------


void UiSystem::drawWidgets(const UiLayout& layout) {
    if (!drawing_) drawing_ = std::make_unique<WidgetDrawing>(ImGui::GetDrawListSharedData());
    using LitGraphic = WidgetDrawing::LitGraphic;
    std::vector<LitGraphic>& graphics = drawing_->graphics;
    std::vector<UiQuad>& quads = drawing_->quads;
    TextKey& textKey = drawing_->textKey;
    // The graphics of shown buttons, with their tint and whether they are lit
    // (hovered or focused): few, so a list searched per picture.
    graphics.clear();
    for (const UiNode& n : layout.nodes())
        if (n.button && n.button->isActiveAndEnabled())
            // Button::graphic(), without its search of the components: the
            // layout found the Image on the button's object already.
            if (Image* g = n.button->targetGraphic.get() ? n.button->targetGraphic.get() : n.image) {
                const bool lighter = n.button->state() == ButtonState::Highlighted;
                auto it = std::find_if(graphics.begin(), graphics.end(), [g](const LitGraphic& l) { return l.image == g; });
                if (it == graphics.end()) it = graphics.insert(graphics.end(), LitGraphic{g, glm::vec4(1.0f), nullptr});
                it->tint = n.button->tint(); // the last button on a graphic wins
                if (lighter) it->litBy = n.button;
            }

    // Every picture, text and ring becomes an item drawn with one texture; an
    // item is drawn again only when what it is made of changed, and the items
    // are sent in batchedOrder (kept_geometry.h, draw_batches.h).
    const ImTextureID fontTexture = ImGui::GetIO().Fonts->TexID;
    KeptGeometry& kept = drawing_->kept;
    kept.beginFrame(currentGeometryContext());

    for (const UiNode& n : layout.nodes()) {
        if (Image* image = n.image; image && image->isActiveAndEnabled()) {
            glm::vec4 colour = image->color;
            const auto lit = std::find_if(graphics.begin(), graphics.end(), [image](const LitGraphic& l) { return l.image == image; });
            if (lit != graphics.end()) colour *= lit->tint;
            const Sprite* sprite = image->sprite.empty() || colour.a <= 0 ? nullptr : sprites_.find(image->sprite);
            if (sprite && (sprite->width <= 0 || sprite->height <= 0)) sprite = nullptr;
            // A picture with nothing but clear pixels shows nothing, lit or not: it is not sent.
            if (colour.a > 0 && !(sprite && sprite->clear)) {
                const Button* litBy = lit != graphics.end() ? lit->litBy : nullptr;
                PictureKey key;
                key.sprite = sprite;
                if (sprite) {
                    key.shape = sprite->shape();
                    key.texture = renderer_ ? renderer_->texture(*sprite, image->type == ImageType::Tiled)
                                            : UiTexture{reinterpret_cast<void*>(static_cast<std::intptr_t>(sprite->id))};
                }
                key.rect = n.rect;
                key.unitScale = n.unitScale;
                key.type = image->type;
                key.fillAmount = image->fillAmount;
                key.fillMethod = image->fillMethod;
                key.fillOrigin = image->fillOrigin;
                key.preserveAspect = image->preserveAspect;
                key.colour = toColour(colour);
                key.light = toColour({1, 1, 1, 0.22f * colour.a});
                key.lighter = litBy != nullptr;
                kept.draw(image, key, key.texture.id ? key.texture.id : fontTexture, [&](ImDrawList& dl) {
                    quads.clear();
                    imageQuads(*image, n.rect, sprite ? &key.shape : nullptr, n.unitScale, quads);
                    const UiTexture& texture = key.texture;
                    const auto drawQuads = [&](ImU32 c) {
                        for (const UiQuad& q : quads) {
                            const ImVec2 a = snap(q.rect.min), b = snap(q.rect.max);
                            if (a.x >= b.x || a.y >= b.y) continue;
                            if (texture.id) {
                                const glm::vec2 uv0 = texture.map(q.uv0), uv1 = texture.map(q.uv1);
                                dl.AddImage(texture.id, a, b, ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv1.y), c);
                            } else {
                                dl.AddRectFilled(a, b, c);
                            }
                        }
                    };
                    drawQuads(key.colour);
                    if (key.lighter) drawQuads(key.light); // hover and focus light the button's own shape up
                });
                if (litBy && litBy == focused_.get() && focusVisible_) {
                    const float pad = 5 * n.unitScale;
                    const ImVec2 a = snap(n.rect.min - pad), b = snap(n.rect.max + pad);
                    RingKey ring;
                    ring.min = glm::vec2(a.x, a.y);
                    ring.max = glm::vec2(b.x, b.y);
                    ring.rounding = std::min((b.y - a.y) * 0.5f, 30 * n.unitScale);
                    ring.thickness = std::max(2.0f, 5 * n.unitScale);
                    kept.draw(image, ring, fontTexture, [&](ImDrawList& dl) {
                        dl.AddRect(a, b, toColour(kFocusRingColour), ring.rounding, 0, ring.thickness);
                    });
                }
            }
        }
        if (Text* text = n.text; text && text->isActiveAndEnabled() && !text->text.empty()) {
            // The key is kept across frames, so its words are copied only when they change.
            textKey.words.assign(text->text);
            textKey.style.fontStyle = text->fontStyle;
            textKey.style.pixelSize = text->fontSize * n.unitScale;
            textKey.style.alignment = text->alignment;
            textKey.style.wrap = text->wrap;
            textKey.style.lineSpacing = text->lineSpacing;
            textKey.rect = n.rect;
            textKey.shadowOffset = text->shadowOffset * n.unitScale;
            textKey.colour = text->color;
            textKey.shadowColour = text->shadowColor;
            const TextKey& key = textKey;
            kept.draw(text, key, fontTexture, [&](ImDrawList& dl) {
                const glm::vec2 off = key.shadowOffset;
                if (key.shadowColour.a > 0)
                    fonts_.draw(dl, key.words, key.style, UiRect{key.rect.min + off, key.rect.max + off},
                                key.shadowColour);
                fonts_.draw(dl, key.words, key.style, key.rect, key.colour);
            });
        }
    }
    kept.endFrame(*ImGui::GetBackgroundDrawList());
}

void UiSystem::drawFrame() {
    const glm::vec2 size = screenSize();
    const Screen* screen = world_.service<Screen>();
    if (size.x < 1 || size.y < 1 || (screen && !screen->drawing())) {
        world_.runGuiHooks(); // the hooks still run; the GUI functions do nothing outside a pass
        return;
    }
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(size.x, size.y);
    io.DeltaTime = std::max(world_.time().unscaledDeltaTime, 1e-4f);
    const InputSnapshot& s = input_.snapshot();
    io.MousePos = s.mouseKnown ? ImVec2(s.mousePosition.x, s.mousePosition.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    bool anyMouse = false;
    for (int i = 0; i < 3; ++i) {
        // A click that went down and up within one frame still counts as down for this frame.
        io.MouseDown[i] = s.mouseButtons[i].held || s.mouseButtons[i].wentDown;
        anyMouse = anyMouse || io.MouseDown[i];
    }
    if (!anyMouse && !s.touches.empty()) {
        // A finger works the immediate GUI like the mouse.
        const TouchPoint& t = s.touches.front();
        io.MousePos = ImVec2(t.position.x, t.position.y);
        io.MouseDown[0] = !t.ended || t.began;
    }
    io.MouseWheel = s.wheel.y;
    io.MouseWheelH = s.wheel.x;

    if (renderer_) renderer_->newFrame();
    ImGui::NewFrame();
    frameLayout_.recompute(world_, size, safeInsets_);
    drawWidgets(frameLayout_);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##immediate-gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoScrollWithMouse);
    // ImGui clips a window's contents half its padding and its border inside
    // the edges, which left strips of the game showing around anything drawn
    // edge to edge (a full-screen advert): this window draws on the whole
    // screen. Its padding still places the controls that flow from its corner.
    ImGui::PushClipRect(ImVec2(0, 0), io.DisplaySize, false);
    gui_detail::beginPass(fonts_, guiControls_);
    world_.runGuiHooks();
    gui_detail::endPass();
    guiControlActive_ = immediateGuiControlActive();
    ImGui::PopClipRect();
    ImGui::End();
    ImGui::Render();
    frameDrawn_ = true;
    if (renderer_) renderer_->render(ImGui::GetDrawData());
}

} // namespace engine
