/*
 * Finds a player's camera view and ties it to the life of the component behind it.
 */
#include "kit/fps/camera_view.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "kit/fps/fps_player.h"

namespace kit::fps {

void CameraViewLink::find(const engine::GameObject& object) {
    view_ = object.getComponentInChildren<CameraView>(true);
    // The life token belongs to the component side of the object, so a view that is not a
    // component is dropped.
    const auto* owner = dynamic_cast<const engine::Component*>(view_);
    alive_ = owner ? owner->lifeToken() : nullptr;
    if (!owner) view_ = nullptr;
}

void CameraViewLink::findForPlayerOf(const engine::Component& component) {
    const FPSPlayer* player = component.gameObject().getComponentInParent<FPSPlayer>();
    find(player ? player->gameObject() : component.gameObject());
}

} // namespace kit::fps
