/*
 * Builds a copy of a template in a temporary scene, places its root and then merges the result
 * into a live scene. A template that fails halfway is thrown away with that temporary scene, so
 * the destination is not touched.
 */
#include "engine/scene/instantiate.h"

#include "engine/log/log.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_desc.h"
#include "engine/scene/scene_manager.h"

namespace engine {

GameObject* instantiate(World& world, const Prefab& prefab, glm::vec3 position, glm::quat rotation,
                        Transform* parent) {
    if (!prefab.data) {
        logLine("instantiate: the template field is empty");
        return nullptr;
    }
    SceneManager* sm = world.service<SceneManager>();
    TemplateSource templates = sm ? sm->templates().source() : TemplateSource{};
    Scene& staging = world.createScene("(template " + prefab.name + ")");
    SceneBuilder builder(world, prefab.data->desc, staging, templates);
    builder.buildAll();
    if (builder.failed() || builder.objects().empty()) {
        logLine("instantiate: template \"" + prefab.name + "\" could not be built: " +
                (builder.failed() ? builder.error() : std::string("it has no objects")));
        world.discardScene(staging);
        return nullptr;
    }
    // Only this first object is parented and placed here. The parent is set before position and
    // rotation, so these are applied last.
    GameObject* root = builder.objects().front();
    if (parent) root->transform().setParent(parent, false);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    // A parent's own scene comes first, to keep both together; then the active scene, and the
    // persistent one if none is active.
    Scene* into = parent ? &parent->gameObject().scene()
                         : (world.activeScene() ? world.activeScene() : &world.persistentScene());
    world.mergeScene(staging, *into);
    return root;
}

} // namespace engine
