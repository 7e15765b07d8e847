#pragma once
// The ads configuration: how the two stand-in ad networks behave (fill rate,
// latency, forced failures, countdowns, house-ad pictures, reachability).
//
// Owns: the built-in defaults and the JSON file format (content/ads/ads_config.json
// is the shipped copy; a program may pass another file). A file only needs the
// fields it changes; everything it leaves out keeps its default.
// Callers must not: treat a failed load as fatal. A missing or invalid file
// gives the built-in defaults and one log line, and the game plays on.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::adnet {

// Whether a load request is answered with an ad.
struct Fill {
    enum class Mode { Always, Never, Probability };
    Mode mode = Mode::Always;
    double probability = 1.0; // used only by Mode::Probability, 0..1

    static Fill always() { return {Mode::Always, 1.0}; }
    static Fill never() { return {Mode::Never, 0.0}; }
    static Fill chance(double p) { return {Mode::Probability, p}; }
    friend bool operator==(const Fill&, const Fill&) = default;
};

// Delay before an answer, drawn uniformly from [minMs, maxMs].
struct Latency {
    int minMs = 300;
    int maxMs = 1000;
    static Latency fixed(int ms) { return {ms, ms}; }
    friend bool operator==(const Latency&, const Latency&) = default;
};

// One kind of ad of one network. Banners use only fill and latency.
struct AdKindConfig {
    Fill fill;
    Latency latency;
    bool failShow = false;                // every show fails (with the network's show error)
    double countdownSeconds = 5.0;        // full-screen: length of the ad
    double closeButtonAfterSeconds = 5.0; // full-screen: close button appears after this long
    // Interstitials: after one of this network's interstitials is shown, its
    // loads answer no-fill until this many seconds of play have passed, as a
    // real network caps how often one user sees them. 0: no cap.
    double frequencyCapSeconds = 0.0;
    std::string rewardType = "coins";     // rewarded: the reward record the first network sends
    int rewardAmount = 100;
    friend bool operator==(const AdKindConfig&, const AdKindConfig&) = default;
};

struct InitConfig {
    Latency latency{300, 600};
    bool fail = false; // second network only: initialisation reports failure
    friend bool operator==(const InitConfig&, const InitConfig&) = default;
};

struct AdmobConfig {
    InitConfig init;
    AdKindConfig banner;
    AdKindConfig interstitial;
    AdKindConfig rewarded;
    AdKindConfig rewardedInterstitial;
    friend bool operator==(const AdmobConfig&, const AdmobConfig&) = default;
};

enum class PlacementKind { Interstitial, Rewarded };

struct OrvoConfig {
    InitConfig init;
    // Placements the network knows, by exact id; others are refused.
    std::map<std::string, PlacementKind> placements;
    AdKindConfig interstitial;
    AdKindConfig rewarded;
    friend bool operator==(const OrvoConfig&, const OrvoConfig&) = default;
};

// Picture ids the networks choose from when an ad fills.
struct HouseAds {
    std::vector<std::string> banner;
    std::vector<std::string> mediumRectangle;
    std::vector<std::string> interstitial;
    std::vector<std::string> rewarded;
    friend bool operator==(const HouseAds&, const HouseAds&) = default;
};

struct AdsConfig {
    std::optional<std::uint64_t> seed;  // none: each run draws a fresh seed
    std::optional<bool> internet;       // none: ask the system (see reachability.h)
    HouseAds houseAds;
    AdmobConfig admob;
    OrvoConfig orvo;
    friend bool operator==(const AdsConfig&, const AdsConfig&) = default;
};

// The built-in defaults: every kind fills, answers after 0.3-1 s, interstitials
// run 5 s with the close button at the end and at most one per 60 s of play
// per network, rewarded ads 15 s with the close (skip) button after 5 s; the
// second network knows "Android_Interstitial" and "Android_Rewarded".
AdsConfig defaultAdsConfig();

struct AdsConfigLoad {
    AdsConfig config;
    std::string error; // empty on success; otherwise the one line that was logged
    bool ok() const { return error.empty(); }
};

// Parses a configuration text on top of the defaults. On any error the result
// holds the untouched defaults and a one-line message naming the source and
// the field. Nothing is logged.
AdsConfigLoad parseAdsConfig(std::string_view jsonText, std::string_view sourceName);

// Reads and parses a file. On error logs exactly one line (the returned error)
// and returns the defaults; the caller should not log it again.
AdsConfigLoad loadAdsConfig(const std::string& path);

// The shipped file's place inside the content folder.
inline constexpr std::string_view kAdsConfigFile = "ads/ads_config.json";

} // namespace kit::adnet
