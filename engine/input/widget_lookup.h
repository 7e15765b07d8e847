#pragma once
// What a widget-finding function answers when the replay player wants to
// click a widget by its object name: whether it can be clicked now, and where.
// The UI provides the function (engine/ui); input and replay only use this type.
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

struct WidgetLookup {
    enum class Status { Ready, Missing, Hidden, NotInteractable };
    Status status = Status::Missing;
    glm::vec2 point{0.0f}; // the centre of the widget's rect, in drawable pixels, when Ready
    std::string detail;    // why it is not Ready, for the replay's message
};

using WidgetLocator = std::function<WidgetLookup(std::string_view objectName)>;

} // namespace engine
