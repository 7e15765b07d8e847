/*
 * Ties each rendering component class to the type name under which scene files ask for it.
 */
#include "engine/render/scene/register_render.h"

#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/light_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/mesh_scatter.h"
#include "engine/render/scene/mirror_reflection.h"
#include "engine/render/scene/render_settings_component.h"
#include "engine/render/scene/terrain.h"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
    // The string is what a scene file writes as "type", so renaming one breaks the files that use
    // it; the C++ class can be renamed freely.
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<MeshScatter>("MeshScatter");
    registry.add<Light>("Light");
    registry.add<RenderSettings>("RenderSettings");
    registry.add<MirrorReflection>("MirrorReflection");
    registry.add<ReflectionCameraControl>("ReflectionCameraControl");
    registry.add<Terrain>("Terrain");
}

} // namespace engine
