#include "kit/world_setup.h"

#include "engine/app/world_setup.h"
#include "kit/adnet/ad_overlay.h"
#include "kit/adnet/ad_platform.h"

namespace kit {

KitServices installKitServices(engine::World& world, const KitSetup& setup, const engine::EngineServices& engine) {
    KitServices s;
    if (setup.ads) {
        s.ads = &adnet::AdPlatform::install(world, *setup.ads);
        if (setup.adOverlay && engine.ui) s.adOverlay = &adnet::installAdOverlay(world, *s.ads);
    }
    // The touch input kit is installed here once it exists.
    return s;
}

void shutDownKitServices(KitServices& services) {
    if (services.ads) services.ads->shutdown();
}

} // namespace kit
