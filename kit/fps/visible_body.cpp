#include "kit/fps/visible_body.h"

#include "engine/core/world.h"
#include "engine/render/scene/mesh_renderer.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/fps/weapon_behavior.h"

namespace kit::fps {

void VisibleBody::describe(engine::TypeBuilder<VisibleBody>& t) {
    t.field("shadowSkinnedMesh", &VisibleBody::shadowSkinnedMesh)
        .field("weaponMesh", &VisibleBody::weaponMesh)
        .field("fpSkinnedMesh", &VisibleBody::fpSkinnedMesh)
        .field("fpWeapons", &VisibleBody::fpWeapons)
        .field("weapons", &VisibleBody::weapons)
        .field("look", &VisibleBody::look)
        .field("thirdPerson", &VisibleBody::thirdPerson);
}

void VisibleBody::setThirdPerson(bool on) {
    thirdPerson = on;
    follow();
}

void VisibleBody::start() {
    restRotation_ = transform().localRotation();
    view_.findForPlayerOf(*this);
    if (const CameraView* v = view_.get()) thirdPerson = v->thirdPersonActive;
    if (!look) {
        if (FPSPlayer* player = gameObject().getComponentInParent<FPSPlayer>())
            look = engine::Ref<SmoothMouseLook>(player->gameObject().getComponentInChildren<SmoothMouseLook>());
    }
    follow();
    face();
    carry();
}

// After every update, so a switch made by the camera control this frame is
// drawn this frame.
void VisibleBody::lateUpdate() {
    if (const CameraView* v = view_.get()) thirdPerson = v->thirdPersonActive;
    follow();
    face();
    carry();
}

void VisibleBody::follow() {
    const int want = thirdPerson ? 1 : 0;
    if (want == shown_) return;
    if (shown_ != -1) camModeSwitchedTime = static_cast<float>(world().time().unscaledTime);
    shown_ = want;
    // In first person the body and its gun still cast their shadow on the
    // marsh; no camera sees them (the eye is inside the head).
    for (engine::MeshRenderer* r : {shadowSkinnedMesh.get(), weaponMesh.get()})
        if (r) {
            r->setEnabled(true);
            r->shadowsOnly = !thirdPerson;
        }
    if (engine::MeshRenderer* r = fpSkinnedMesh.get()) r->setEnabled(!thirdPerson);
    if (engine::GameObject* root = fpWeapons.get()) showFirstPersonWeapons(root->transform(), !thirdPerson);
}

void VisibleBody::showFirstPersonWeapons(engine::Transform& root, bool on) {
    // Every renderer, of active objects or not: a gun taken in hand later is drawn as the view says.
    for (engine::MeshRenderer* r : root.gameObject().getComponents<engine::MeshRenderer>()) r->setEnabled(on);
    for (engine::Transform* child : root.children()) showFirstPersonWeapons(*child, on);
}

void VisibleBody::face() {
    SmoothMouseLook* l = look.get();
    if (!l || l->tpIdleCamRotate) return;
    transform().setLocalRotation(l->heading() * restRotation_);
}

void VisibleBody::carry() {
    engine::MeshRenderer* mesh = weaponMesh.get();
    PlayerWeapons* list = weapons.get();
    if (!mesh || !list || list->currentWeapon == carried_) return;
    carried_ = list->currentWeapon;
    WeaponBehavior* held = list->current();
    const engine::MeshRenderer* model = held ? held->getComponent<engine::MeshRenderer>() : nullptr;
    if (model && !model->model.empty()) mesh->model = model->model;
}

} // namespace kit::fps
