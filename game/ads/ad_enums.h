#pragma once
// The ad manager's enumerations. Their numbers are fixed: scene files and
// widget buttons pass them as plain integers, so never renumber a member.
// Banner positions are the first network's own anchors
// (kit::adnet::BannerAnchor, 0 to 6), passed through unchanged.
#include "engine/core/field_codec.h"

namespace game {

// Which banner kind the manager creates.
enum class BannerType : int { AdaptiveBanner = 0, SmartBanner = 1, NormalBanner = 2 };

// Which network ShowInterstitialAd asks. FacebookInterstitial is kept for its
// number only: no such network is wired, so asking it shows nothing.
enum class InterstitialAdnetwork : int {
    AdmobInterstitial = 0,
    OrvoInterstitial = 1,
    FacebookInterstitial = 2,
    OrvoVideoOrAdmobInterstitial = 3,
};

// Which network ShowRewardedVideoAd asks; the last member tries three in turn.
enum class RewardedAdnetwork : int {
    AdmobRewardedVideo = 0,
    AdmobRewardedInterstitial = 1,
    OrvoRewardedVideo = 2,
    FacebookRewardedVideo = 3,
    OrvoRewardedVideoOrAdmobRewardedVideoOrRewardedInterstitial = 4,
};

// What the next earned reward pays. Only FixedCoins pays (100 coins) today.
enum class RewardAdType : int { FixedCoins = 0, DoubleCoins = 1, SkipLevel = 2, UnlockGun = 3 };

} // namespace game

namespace engine {
ENGINE_DECLARE_NAMED_ENUM(game::BannerType);
ENGINE_DECLARE_NAMED_ENUM(game::InterstitialAdnetwork);
ENGINE_DECLARE_NAMED_ENUM(game::RewardedAdnetwork);
ENGINE_DECLARE_NAMED_ENUM(game::RewardAdType);
} // namespace engine
