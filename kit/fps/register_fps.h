#pragma once
// Registers the first-person kit's components for scene files.
namespace engine {
class ComponentRegistry;
}
namespace kit::fps {
void registerFpsComponents(engine::ComponentRegistry& registry);
}
