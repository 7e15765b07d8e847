#include "kit/fps/visible_body.h"

#include "engine/core/world.h"
#include "engine/render/scene/mesh_renderer.h"

namespace kit::fps {

void VisibleBody::describe(engine::TypeBuilder<VisibleBody>& t) {
    t.field("shadowSkinnedMesh", &VisibleBody::shadowSkinnedMesh)
        .field("weaponMesh", &VisibleBody::weaponMesh)
        .field("fpSkinnedMesh", &VisibleBody::fpSkinnedMesh)
        .field("thirdPerson", &VisibleBody::thirdPerson);
}

void VisibleBody::setThirdPerson(bool on) {
    thirdPerson = on;
    follow();
}

void VisibleBody::start() { follow(); }

// After every update, so a switch made by the camera control this frame is
// drawn this frame.
void VisibleBody::lateUpdate() { follow(); }

void VisibleBody::follow() {
    const int want = thirdPerson ? 1 : 0;
    if (want == shown_) return;
    if (shown_ != -1) camModeSwitchedTime = static_cast<float>(world().time().unscaledTime);
    shown_ = want;
    if (engine::MeshRenderer* r = shadowSkinnedMesh.get()) r->setEnabled(thirdPerson);
    if (engine::MeshRenderer* r = weaponMesh.get()) r->setEnabled(thirdPerson);
    if (engine::MeshRenderer* r = fpSkinnedMesh.get()) r->setEnabled(!thirdPerson);
}

} // namespace kit::fps
