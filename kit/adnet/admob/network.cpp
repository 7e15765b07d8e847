/*
 * Gives the game one owner object for the Core that its ad handles share.
 */
#include "kit/adnet/admob/network.h"

#include "kit/adnet/admob/core.h"

namespace kit::adnet::admob {

Network::Network(const AdsConfig& config, const AdScreen& screen)
    : core_(std::make_shared<impl::Core>(config, screen)) {}

// Shuts down explicitly because ad handles may still hold the Core and keep it alive.
Network::~Network() { core_->shutdown(); }

void Network::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    core_->initialize(std::move(onComplete));
}

bool Network::isInitialized() const { return core_->isInitialized(); }

void Network::shutdown() { core_->shutdown(); }

} // namespace kit::adnet::admob
