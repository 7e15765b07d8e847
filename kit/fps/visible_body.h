#pragma once
// VisibleBody: the player's own body as others would see it, shown only when
// the view leaves the player's eyes. It sits on the body model's object
// under the player.
//
//   shadowSkinnedMesh  the whole body: seen in third person; in first person
//                      it only casts its shadow (the camera is inside its head)
//   weaponMesh         the gun the body carries: seen or a shadow, like the body;
//                      with `weapons` set it shows the model of the weapon in hand
//   fpSkinnedMesh      optional: what the player sees of itself in first
//                      person (arms, legs); drawn in first person only
//   fpWeapons          optional: the weapons' root before the eyes; its
//                      renderers (every gun, held or not) are drawn in first
//                      person only, while the guns go on working
// Unset renderers are skipped. `thirdPerson` is the one switch; with a
// camera view on the player (kit/fps/camera_view.h) it follows the view's
// `thirdPersonActive` after every update, so the body is seen exactly while
// the view is behind it, whoever switched the view; the camera control may
// also call setThirdPerson. The renderers follow in the same frame, paused or not. Every change
// stamps `camModeSwitchedTime` (unscaled seconds), which the camera control
// also writes when it moves the view by itself.
//
// Facing: with `look` set (or a SmoothMouseLook found under the player) the
// body turns with the look's heading, on top of its own pose at start,
// except while the view orbits round an idle player (the look's
// `tpIdleCamRotate`): then it keeps the way it faced.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component_type.h"
#include "kit/fps/camera_view.h"

namespace engine {
class MeshRenderer;
}

namespace kit::fps {

class PlayerWeapons;
class SmoothMouseLook;

class VisibleBody : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> shadowSkinnedMesh;
    engine::Ref<engine::MeshRenderer> weaponMesh;
    engine::Ref<engine::MeshRenderer> fpSkinnedMesh;
    engine::Ref<engine::GameObject> fpWeapons;
    engine::Ref<PlayerWeapons> weapons;
    engine::Ref<SmoothMouseLook> look;
    bool thirdPerson = false;
    float camModeSwitchedTime = 0;

    void setThirdPerson(bool on);
    bool bodyShown() const { return shown_ == 1; }

    static void describe(engine::TypeBuilder<VisibleBody>& t);
    void start() override;
    void lateUpdate() override;

private:
    void follow();
    void face();
    void carry();
    void showFirstPersonWeapons(engine::Transform& root, bool on);
    int shown_ = -1; // the view the renderers show: -1 none yet, 0 first person, 1 third
    glm::quat restRotation_{1, 0, 0, 0};
    int carried_ = -2; // the weapon whose model weaponMesh shows
    CameraViewLink view_;
};

} // namespace kit::fps
