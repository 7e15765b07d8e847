#pragma once
// Registers the kit's small visual components (Underwater, Rotate, ActionCam,
// FPS, FrameCount, EffectSequencer, EstablishingShot) for scene files.
namespace engine {
class ComponentRegistry;
}
namespace kit::visual {
void registerVisualComponents(engine::ComponentRegistry& registry);
}
