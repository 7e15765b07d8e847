/*
 * Gives the registry each user-interface component type under a string equal to its class name;
 * the strings are literals, so renaming a class leaves its string unchanged.
 */
#include "engine/ui/register_ui.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/set_active_action.h"
#include "engine/ui/text.h"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<SetActiveAction>("SetActiveAction");
}

} // namespace engine
