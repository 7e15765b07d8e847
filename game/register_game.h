#pragma once
// Registers every component type of the game (and of the engine modules it
// uses) with a world's registry, so that scene files can name them.
#include "engine/core/component_type.h"

namespace game {
void registerGameComponents(engine::ComponentRegistry& registry);
}
