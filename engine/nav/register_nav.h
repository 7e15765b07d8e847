#pragma once
// Registers the navigation components for scene files: "NavMeshSurface" and "NavMeshAgent".
#include "engine/core/component_type.h"

namespace engine {
void registerNavComponents(ComponentRegistry& registry);
}
