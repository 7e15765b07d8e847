#pragma once
// Value types of the first ad network (Admob stand-in): requests, errors,
// rewards, the initialisation status and the published test ad unit ids.
//
// Owns: the error codes and their numbers (stable: the game may log them).
// Callers must not: parse error messages; they are for the log only.
#include "kit/adnet/screen_types.h"

#include <string>
#include <string_view>

namespace kit::adnet::admob {

using kit::adnet::AdSize;
using kit::adnet::BannerAnchor;

// Options of a load; the game always sends a default one.
struct AdRequest {};

enum class ErrorCode : int {
    Internal = 0,
    InvalidRequest = 1,   // e.g. an empty ad unit id
    NetworkError = 2,     // no internet route
    NoFill = 3,           // the network had no ad to give
    AdNotReady = 4,       // show without a loaded ad (or one already shown)
    AdAlreadyShowing = 5, // another full-screen ad is up
    ShowFailed = 6,       // the show failed (forced by the ads configuration)
};
const char* errorCodeName(ErrorCode code); // "NoFill", ...

struct AdError {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
    int codeNumber() const { return static_cast<int>(code); }
    // "Code: 3 (NoFill) Message: ..." for logs that want both.
    std::string toString() const;
};

struct Reward {
    std::string type;
    int amount = 0;
};

struct InitializationStatus {
    bool ready = true;
};

// Published test ids: loads with these always fill, whatever the ads
// configuration's fill says (each for its own format; the banner id also
// serves the medium rectangle).
inline constexpr std::string_view kTestBannerAdUnitId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view kTestInterstitialAdUnitId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view kTestRewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
inline constexpr std::string_view kTestRewardedInterstitialAdUnitId = "ca-app-pub-3940256099942544/5354046379";

} // namespace kit::adnet::admob
