/*
 * Wraps Dear ImGui for code that runs between beginPass and endPass. beginPass puts the fonts and
 * the caller's rect list into one global record; the other functions check that record first, and
 * without an open pass they do nothing and hand back the value they were given. Sliders, scroll
 * bars, toggles and buttons take an id from a running counter, submit their widget and then append
 * its screen rect to the list. Labels and boxes are only drawn. Areas are child windows, counted
 * so that endPass can close those still open before it clears the record.
 */
#include "engine/ui/immediate_gui.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "engine/ui/gui_pass.h"
#include "engine/ui/ui_fonts.h"

namespace engine {

namespace {
// The one piece of process-wide state of the immediate GUI: the pass that is
// open right now (set only between beginPass and endPass, main thread).
struct Pass {
    const UiFonts* fonts = nullptr;
    // Borrowed like the fonts: both objects must outlive the pass, since only their addresses are
    // kept.
    std::vector<UiRect>* controls = nullptr;
    // Shared by controls and areas and restarted at 0 for each pass, so the same call sequence
    // yields the same ids each frame. One extra call early on shifts the ids of those after it.
    int nextId = 0;
    int openAreas = 0;
};
Pass g_pass;

ImU32 colour(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Notes the rect of the control just submitted.
void recordControl() {
    // ImGui reports the rect of the last submitted item, so this has to run straight after the
    // widget, before another item is added.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    if (g_pass.controls) g_pass.controls->push_back(UiRect{{a.x, a.y}, {b.x, b.y}});
}

// Every control gets an id from its place in the call order.
struct ScopedId {
    // Keeps fixed names such as "##slider", or two buttons with the same text, from sharing one
    // ImGui id.
    ScopedId() { ImGui::PushID(g_pass.nextId++); }
    ~ScopedId() { ImGui::PopID(); }
};
} // namespace

namespace gui_detail {
void beginPass(const UiFonts& fonts, std::vector<UiRect>& controls) {
    controls.clear();
    g_pass = Pass{&fonts, &controls, 0, 0};
}
// Areas are closed before the reset because endArea does nothing once the fonts pointer is null,
// and ImGui requires an EndChild for each BeginChild.
void endPass() {
    while (g_pass.openAreas > 0) gui::endArea();
    g_pass = Pass{};
}
} // namespace gui_detail

namespace gui {

bool inPass() { return g_pass.fonts != nullptr; }

void label(const Rect& rect, std::string_view text, const Style& style) {
    if (!inPass()) return;
    TextStyle ts;
    ts.fontStyle = style.fontStyle;
    ts.pixelSize = style.fontSize;
    ts.alignment = style.alignment;
    ts.wrap = style.wordWrap;
    g_pass.fonts->draw(*ImGui::GetWindowDrawList(), text, ts,
                       UiRect{{rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}}, style.textColor);
}

void label(const Rect& rect, std::string_view text) { label(rect, text, Style{}); }

// Goes straight to the draw list, so it neither moves the layout cursor nor records a control
// rect.
void box(const Rect& rect, glm::vec4 color, float rounding) {
    if (!inPass()) return;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height),
                                              colour(color), rounding);
}

void label(std::string_view text, const Style& style) {
    if (!inPass()) return;
    ImFont* font = g_pass.fonts->pick(style.fontStyle, style.fontSize);
    // Leaves before anything is pushed, so the pushes and pops below stay balanced.
    if (!font) return;
    ImGui::PushFont(font);
    // Scales the picked font to the requested size: a font of size 32 asked for at 16 gets 0.5.
    // The scale belongs to the window, so it is set back to 1 below, or later items would be
    // scaled too.
    ImGui::SetWindowFontScale(style.fontSize / font->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colour(style.textColor)));
    // The end pointer is passed because a string_view need not be null-terminated.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
}

void label(std::string_view text) {
    if (!inPass()) return;
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

float horizontalSlider(float value, float left, float right, float width) {
    if (!inPass()) return value;
    ScopedId id;
    float v = value;
    ImGui::SetNextItemWidth(width);
    ImGui::SliderFloat("##slider", &v, left, right, "%.2f");
    recordControl();
    return v;
}

float horizontalScrollbar(float value, float thumbSize, float left, float right, float width) {
    if (!inPass()) return value;
    ScopedId id;
    const float lo = std::min(left, right), hi = std::max(left, right);
    const float span = hi - lo;
    const float thumb = std::clamp(thumbSize, 0.0f, span);
    // With 0..1, a thumb of 0.1 and a width of 200, travel is 0.9, the thumb is 20 pixels (if the
    // bar is no taller than that) and slide is 180, so a value of 0.45 puts the thumb 90 pixels
    // in.
    const float travel = span - thumb; // the value's range
    float v = std::clamp(value, lo, lo + travel);

    const float height = ImGui::GetFrameHeight() * 0.8f;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##scrollbar", ImVec2(width, height));
    recordControl();
    // The thumb is never narrower than the bar is high, which keeps a small one easy to grab; an
    // empty span fills the whole width.
    const float thumbW = span > 0 ? std::max(width * thumb / span, height) : width;
    const float slide = std::max(width - thumbW, 0.0f);
    float thumbX = pos.x + (travel > 0 ? (v - lo) / travel : 0.0f) * slide;

    if (ImGui::IsItemActive() && travel > 0) {
        // The grab offset has to survive from the press to later frames of the drag, so it lives
        // in ImGui's window storage under a key that includes this control's id.
        ImGuiStorage* storage = ImGui::GetStateStorage();
        const ImGuiID grabKey = ImGui::GetID("##grab");
        const float mx = ImGui::GetIO().MousePos.x;
        if (ImGui::IsItemActivated()) {
            // Dragging the thumb keeps the grab point; a press on the track centres the thumb there.
            const bool onThumb = mx >= thumbX && mx < thumbX + thumbW;
            storage->SetFloat(grabKey, onThumb ? mx - thumbX : thumbW * 0.5f);
        }
        // Inverts the thumb placement: a left edge 90 pixels in on a slide of 180 gives t = 0.5.
        // Clamping holds the value in range when the mouse leaves the bar.
        const float t = slide > 0 ? std::clamp((mx - storage->GetFloat(grabKey) - pos.x) / slide, 0.0f, 1.0f) : 0.0f;
        v = lo + t * travel;
        thumbX = pos.x + t * slide;
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImGuiStyle& st = ImGui::GetStyle();
    const float r = height * 0.5f;
    dl->AddRectFilled(pos, ImVec2(pos.x + width, pos.y + height), ImGui::GetColorU32(ImGuiCol_ScrollbarBg), r);
    const ImGuiCol grab = ImGui::IsItemActive()    ? ImGuiCol_ScrollbarGrabActive
                          : ImGui::IsItemHovered() ? ImGuiCol_ScrollbarGrabHovered
                                                   : ImGuiCol_ScrollbarGrab;
    dl->AddRectFilled(ImVec2(thumbX + 2, pos.y + 2), ImVec2(thumbX + thumbW - 2, pos.y + height - 2),
                      ImGui::GetColorU32(grab), r - 2 > 0 ? r - 2 : st.GrabRounding);
    return v;
}

bool toggle(bool value, std::string_view text) {
    if (!inPass()) return value;
    ScopedId id;
    bool v = value;
    // ImGui wants a null-terminated string, which the view does not promise.
    const std::string label(text);
    ImGui::Checkbox(label.c_str(), &v);
    recordControl();
    return v;
}

bool button(std::string_view text) {
    if (!inPass()) return false;
    ScopedId id;
    const std::string label(text);
    const bool clicked = ImGui::Button(label.c_str());
    recordControl();
    return clicked;
}

void space(float pixels) {
    if (!inPass()) return;
    ImGui::Dummy(ImVec2(0.0f, pixels));
}

void sameLine() {
    if (!inPass()) return;
    ImGui::SameLine();
}

void beginArea(const Rect& rect) {
    if (!inPass()) return;
    // No ScopedId here: BeginChild makes the child current, and an id pushed
    // before it would be popped from the child's stack.
    const std::string name = "##area" + std::to_string(g_pass.nextId++);
    ImGui::SetCursorScreenPos(ImVec2(rect.x, rect.y));
    // Sizes are kept at 1 or more because BeginChild takes zero or negative sizes as relative to
    // the space left.
    ImGui::BeginChild(name.c_str(), ImVec2(std::max(rect.width, 1.0f), std::max(rect.height, 1.0f)), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings);
    ++g_pass.openAreas;
}

void endArea() {
    // An unmatched call is ignored; otherwise EndChild would run with no area of this pass to
    // close.
    if (!inPass() || g_pass.openAreas == 0) return;
    --g_pass.openAreas;
    ImGui::EndChild();
}

} // namespace gui
} // namespace engine
