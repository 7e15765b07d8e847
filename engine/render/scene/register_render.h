#pragma once
// Registers the rendering components for scene files: "Camera",
// "MeshRenderer", "MeshScatter", "Light", "RenderSettings" and "Terrain".
#include "engine/core/component_type.h"

namespace engine {
void registerRenderComponents(ComponentRegistry& registry);
}
