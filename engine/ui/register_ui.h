#pragma once
// Registers the user-interface component types with a world's registry.
#include "engine/core/component_type.h"

namespace engine {
void registerUiComponents(ComponentRegistry& registry);
}
