#include "kit/adnet/ad_platform.h"

#include "kit/adnet/reachability.h"

namespace kit::adnet {

AdPlatform& AdPlatform::install(engine::World& world, const AdsConfig& config) {
    auto platform = std::make_shared<AdPlatform>(config);
    platform->world_ = &world;
    // Weak: the system must not keep the platform alive, and does nothing once
    // the platform has gone.
    std::weak_ptr<AdPlatform> weak = platform;
    platform->screenSystem_ = world.addSystem(engine::FramePhase::Input, [weak, &world] {
        if (auto p = weak.lock()) p->screen_.advance(world.time().unscaledDeltaTime);
    });
    return world.provide(std::move(platform));
}

AdPlatform::AdPlatform(const AdsConfig& config)
    : config_(config), admob_(config_, screen_), orvo_(config_, screen_) {}

AdPlatform::~AdPlatform() {
    // The world may be half torn down here: only the networks are stopped.
    admob_.shutdown();
    orvo_.shutdown();
}

bool AdPlatform::internetReachable() const {
    if (override_) return *override_;
    return adnet::internetReachable(config_);
}

void AdPlatform::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    admob_.shutdown();
    orvo_.shutdown();
    if (world_) world_->removeSystem(screenSystem_);
}

} // namespace kit::adnet
