#pragma once
// VisibleBody: the player's own body as others would see it, shown only when
// the view leaves the player's eyes. It sits on the body model's object
// under the player.
//
//   shadowSkinnedMesh  the whole body: drawn in third person only (in first
//                      person the camera is inside its head)
//   weaponMesh         the gun the body carries: third person only, like the body
//   fpSkinnedMesh      optional: what the player sees of itself in first
//                      person (arms, legs); drawn in first person only
// Unset renderers are skipped. `thirdPerson` is the one switch: the camera
// control sets it (or calls setThirdPerson) when it changes the view, and
// the renderers follow in the same frame, paused or not. Every change
// stamps `camModeSwitchedTime` (unscaled seconds), which the camera control
// also writes when it moves the view by itself.
#include "engine/core/component_type.h"

namespace engine {
class MeshRenderer;
}

namespace kit::fps {

class VisibleBody : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> shadowSkinnedMesh;
    engine::Ref<engine::MeshRenderer> weaponMesh;
    engine::Ref<engine::MeshRenderer> fpSkinnedMesh;
    bool thirdPerson = false;
    float camModeSwitchedTime = 0;

    void setThirdPerson(bool on);
    bool bodyShown() const { return shown_ == 1; }

    static void describe(engine::TypeBuilder<VisibleBody>& t);
    void start() override;
    void lateUpdate() override;

private:
    void follow();
    int shown_ = -1; // the view the renderers show: -1 none yet, 0 first person, 1 third
};

} // namespace kit::fps
