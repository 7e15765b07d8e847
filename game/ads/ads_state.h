#pragma once
// The ad manager's class-wide values: the live manager and the two flags
// every ad decision reads. They live for the whole process, start as
// empty / false in every new process, and are never saved ("RemoveAds" in the
// preference store is the saved setting; isAdsRemoved is read from it once).
//
// game::AdsManager inherits this struct, so `AdsManager::Instance` and
// `AdsManager::isAdsRemoved` read as written, in the style of the shared
// game state (game/shell/game_state.h). Nothing else of advertising is global.
//
// Main thread only; network threads never touch them (their callbacks are
// posted to the main thread first).
#include "engine/core/class_instance.h"

namespace game {
class AdsManager;
}

namespace game::state {

struct AdsManager {
    // The live manager, by the claimFirst rule (engine/core/class_instance.h):
    // empty until one is created, and again once it is destroyed.
    static inline engine::ClassInstance<game::AdsManager> Instance;
    // Banners, interstitials and the second network's interstitial are suppressed.
    static inline bool isAdsRemoved = false;
    // The device reported an internet route in the latest frame.
    static inline bool isNetConnected = false;
};

// Back to the values of a fresh process (tests start each case from here).
inline void resetAdsState() {
    AdsManager::Instance = nullptr;
    AdsManager::isAdsRemoved = false;
    AdsManager::isNetConnected = false;
}

} // namespace game::state
