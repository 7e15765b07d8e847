#pragma once
// The listener the second ad network holds for the ad manager. The network
// keeps its listeners shared and calls them on its own thread; this one only
// posts each call to the main-thread queue, where it reaches the manager's
// method of the same name if the manager is still alive.
//
// Callers must not: give the network anything else as a listener for the
// manager, or expect the manager's state to change before the next frame.
#include <memory>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "kit/adnet/orvo/types.h"

namespace game {
class AdsManager;
}

namespace game::ads {

class OrvoRelay final : public kit::adnet::orvo::InitializationListener,
                        public kit::adnet::orvo::LoadListener,
                        public kit::adnet::orvo::ShowListener {
public:
    OrvoRelay(std::shared_ptr<engine::MainThreadQueue> queue, engine::Ref<AdsManager> manager);

    void OnInitializationComplete() override;
    void OnInitializationFailed(kit::adnet::orvo::InitializationError error, const std::string& message) override;
    void OnOrvoAdsAdLoaded(const std::string& adUnitId) override;
    void OnOrvoAdsFailedToLoad(const std::string& adUnitId, kit::adnet::orvo::LoadError error,
                               const std::string& message) override;
    void OnOrvoAdsShowFailure(const std::string& adUnitId, kit::adnet::orvo::ShowError error,
                              const std::string& message) override;
    void OnOrvoAdsShowStart(const std::string& adUnitId) override;
    void OnOrvoAdsShowClick(const std::string& adUnitId) override;
    void OnOrvoAdsShowComplete(const std::string& adUnitId, kit::adnet::orvo::ShowCompletionState state) override;

private:
    const std::shared_ptr<engine::MainThreadQueue> queue_;
    const engine::Ref<AdsManager> manager_;
};

} // namespace game::ads
