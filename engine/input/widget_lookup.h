#pragma once
// What a widget-finding function answers when the replay player wants to
// click or check a widget by its object name: whether it can be clicked now,
// where, and what text it shows. The UI provides the function (engine/ui);
// input and replay only use this type.
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

struct WidgetLookup {
    // Missing and Hidden are not shown; the others are on screen. Covered: a
    // press at its centre would land on another widget drawn over it.
    enum class Status { Ready, Missing, Hidden, NotInteractable, Covered };
    Status status = Status::Missing;
    glm::vec2 point{0.0f}; // the centre of the widget's rect, in drawable pixels, when Ready or Covered
    std::string detail;    // why it is not Ready, for the replay's message
    bool hasText = false;  // shown with a text (its own, or the first in its shown children)
    std::string text;

    bool shown() const { return status != Status::Missing && status != Status::Hidden; }
};

using WidgetLocator = std::function<WidgetLookup(std::string_view objectName)>;

} // namespace engine
