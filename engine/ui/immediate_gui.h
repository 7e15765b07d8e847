#pragma once
// The immediate-mode GUI for components' onGUI hook: thin wrappers over
// Dear ImGui inside one transparent full-screen window, drawn above the
// widgets. Controls flow down one column (automatic vertical layout) from the
// window's top-left corner, or from the corner of an area (beginArea), in the
// order the hooks call them; labels given a rect are drawn exactly there.
// Positions and sizes are screen pixels (not canvas units).
//
//   void FPS::onGUI() {
//       engine::gui::label({0, 0, 30, 30}, "FPS: " + std::to_string(int(fps)), style);
//   }
//   value = engine::gui::horizontalScrollbar(value, 0.1f, 0.0f, 1.0f);  // 200 px wide
//   on = engine::gui::toggle(on, "Mirror reflection");
//
// Controls keep their state across frames by call order, so call the same
// controls in the same order every frame. Outside the GUI pass (not inside an
// onGUI hook) every function does nothing and returns the value it was given.
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/ui/text.h"

namespace engine::gui {

struct Style {
    float fontSize = 16;
    glm::vec4 textColor{1.0f};
    FontStyle fontStyle = FontStyle::Normal;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wordWrap = false; // only for labels given a rect
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// True inside the GUI pass, where the functions below draw.
bool inPass();

// A filled box at a fixed place (colour with alpha, rounded corners in pixels).
void box(const Rect& rect, glm::vec4 color, float rounding = 0);
// A label at a fixed place; the text is not clipped to the rect.
void label(const Rect& rect, std::string_view text, const Style& style);
void label(const Rect& rect, std::string_view text);
// A label as the next item of the column.
void label(std::string_view text, const Style& style);
void label(std::string_view text);

// A horizontal slider from left to right; returns the new value.
float horizontalSlider(float value, float left, float right, float width = 200);
// A horizontal scroll bar whose thumb covers `thumbSize` of left..right; the
// value runs from left to right - thumbSize. Returns the new value.
float horizontalScrollbar(float value, float thumbSize, float left, float right, float width = 200);
// A check box with its text; returns the new state.
bool toggle(bool value, std::string_view text);
// A push button; true in the frame it was clicked.
bool button(std::string_view text);
// Empty space in the column.
void space(float pixels);
// Puts the next item on the same line as the previous one.
void sameLine();

// Lays the items between these out in a column starting at the rect's corner,
// clipped to it. Areas left open when a hook returns are closed by the pass.
void beginArea(const Rect& rect);
void endArea();

} // namespace engine::gui
