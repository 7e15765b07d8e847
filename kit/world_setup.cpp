/*
 * Installs the kit services the setup asks for and the engine can carry, and returns pointers that
 * stay null for whatever was skipped.
 */
#include "kit/world_setup.h"

#include "engine/app/world_setup.h"
#include "kit/adnet/ad_overlay.h"
#include "kit/adnet/ad_platform.h"
#include "kit/touch/touch_input.h"

namespace kit {

KitServices installKitServices(engine::World& world, const KitSetup& setup, const engine::EngineServices& engine) {
    KitServices s;
    if (setup.ads) {
        s.ads = &adnet::AdPlatform::install(world, *setup.ads);
        // The overlay is built on the platform, so without ads it is skipped too.
        if (setup.adOverlay && engine.ui) s.adOverlay = &adnet::installAdOverlay(world, *s.ads);
    }
    if (setup.touch && engine.input) s.touch = &touch::TouchInput::install(world);
    return s;
}

void shutDownKitServices(KitServices& services) {
    if (services.ads) services.ads->shutdown();
}

} // namespace kit
