/*
 * Turns a JSON text into an AdsConfig by laying the fields it names over the built-in defaults.
 * loadAdsConfig reads the file and hands its text to parseAdsConfig, which runs parseRoot; from
 * there one parser per nested object fills its part of the struct in place, passing down a dotted
 * path so that an error can name the field. The parsers have no error return: they report a bad
 * value through failData or an engine check, and readChecked hands the message back as a string.
 * Code after a failData call relies on that call not returning.
 */
#include "kit/adnet/ads_config.h"

#include "engine/core/log.h"

#include <cmath>
#include <initializer_list>

#include "engine/data/json_reader.h"
#include "engine/log/escape.h"

namespace kit::adnet {

namespace {

using engine::failData;
using json = engine::Json;

// Bounds a single latency figure and both ends of a range; 60'000 ms is one minute.
constexpr int kMaxLatencyMs = 60'000;
// One ceiling for the countdown, the close button delay and the frequency cap: an hour.
constexpr double kMaxSeconds = 3600.0;
constexpr int kMaxRewardAmount = 1'000'000;

// "admob" and "banner" give "admob.banner"; an empty path gives the bare key, without a leading
// dot.
std::string child(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Each parser of an object with fixed keys calls this before it reads any of them. A new field has
// to be added to the caller's list as well as to the code that reads it.
void requireObject(const json& value, const std::string& path, std::initializer_list<std::string_view> allowed) {
    engine::JsonObject(value, path).only(allowed);
}

double number(const json& value, const std::string& path, double lo, double hi) {
    return engine::asNumber(value, path, lo, hi);
}

// The bounds are ints, so a value that passed the range check fits the cast.
int wholeNumber(const json& value, const std::string& path, int lo, int hi) {
    return static_cast<int>(engine::asInteger(value, path, lo, hi));
}

bool boolean(const json& value, const std::string& path) { return engine::asBool(value, path); }

std::string nonEmptyString(const json& value, const std::string& path) {
    return engine::asString(value, path, false);
}

// An unknown word falls out of the first branch and ends at the same failData as a value of
// another type, such as a bool.
Fill parseFill(const json& value, const std::string& path) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s == "always") return Fill::always();
        if (s == "never") return Fill::never();
    } else if (value.is_number()) {
        // A 1 in the file stays Mode::Probability, so it does not compare equal to Fill::always().
        return Fill::chance(number(value, path, 0.0, 1.0));
    }
    failData(path, "expected \"always\", \"never\" or a probability from 0 to 1");
}

// A single number means a fixed delay: 250 becomes {250, 250}, while [200, 800] becomes {200,
// 800}. Equal ends are accepted.
Latency parseLatency(const json& value, const std::string& path) {
    if (value.is_array()) {
        // The length has to be settled before the two elements are indexed.
        if (value.size() != 2) failData(path, "expected [min, max] in milliseconds");
        Latency l{wholeNumber(value[0], path + "[0]", 0, kMaxLatencyMs),
                  wholeNumber(value[1], path + "[1]", 0, kMaxLatencyMs)};
        // Without this check [800, 200] would reach Dice::latency, which treats a reversed range
        // as the fixed delay minMs, here 800.
        if (l.minMs > l.maxMs) failData(path, "min is greater than max");
        return l;
    }
    if (!value.is_number()) failData(path, "expected milliseconds or [min, max] in milliseconds");
    return Latency::fixed(wholeNumber(value, path, 0, kMaxLatencyMs));
}

// Selects the keys an ad kind may carry in the file. FullScreen is the common set for ads that
// cover the screen; Interstitial adds the frequency cap to it, and Rewarded adds the reward.
enum class KindShape { Banner, FullScreen, Interstitial, Rewarded };

// The shape matters only for the key check; the reads after it are the same for each shape and go
// by which keys are present. out arrives holding the defaults, and a key missing from the file
// leaves its field alone.
void parseKind(const json& value, const std::string& path, KindShape shape, AdKindConfig& out) {
    // There is no default case, so a new shape without a case of its own would go on to the reads
    // with no key check.
    switch (shape) {
    case KindShape::Banner: requireObject(value, path, {"fill", "latencyMs"}); break;
    case KindShape::FullScreen:
        requireObject(value, path,
                      {"fill", "latencyMs", "failShow", "countdownSeconds", "closeButtonAfterSeconds"});
        break;
    case KindShape::Interstitial:
        requireObject(value, path,
                      {"fill", "latencyMs", "failShow", "countdownSeconds", "closeButtonAfterSeconds",
                       "frequencyCapSeconds"});
        break;
    case KindShape::Rewarded:
        requireObject(value, path,
                      {"fill", "latencyMs", "failShow", "countdownSeconds", "closeButtonAfterSeconds",
                       "rewardType", "rewardAmount"});
        break;
    }
    if (value.contains("fill")) out.fill = parseFill(value["fill"], child(path, "fill"));
    if (value.contains("latencyMs")) out.latency = parseLatency(value["latencyMs"], child(path, "latencyMs"));
    if (value.contains("failShow")) out.failShow = boolean(value["failShow"], child(path, "failShow"));
    if (value.contains("countdownSeconds"))
        out.countdownSeconds = number(value["countdownSeconds"], child(path, "countdownSeconds"), 0, kMaxSeconds);
    // Not compared with countdownSeconds: a delay longer than the countdown is accepted, and
    // ScreenState::closeShown copes with it.
    if (value.contains("closeButtonAfterSeconds"))
        out.closeButtonAfterSeconds =
            number(value["closeButtonAfterSeconds"], child(path, "closeButtonAfterSeconds"), 0, kMaxSeconds);
    if (value.contains("frequencyCapSeconds"))
        out.frequencyCapSeconds =
            number(value["frequencyCapSeconds"], child(path, "frequencyCapSeconds"), 0, kMaxSeconds);
    if (value.contains("rewardType")) out.rewardType = nonEmptyString(value["rewardType"], child(path, "rewardType"));
    if (value.contains("rewardAmount"))
        out.rewardAmount = wholeNumber(value["rewardAmount"], child(path, "rewardAmount"), 0, kMaxRewardAmount);
}

// allowFail is true for orvo and false for admob. The read of "fail" below does not test it again,
// because the key list has already dealt with that key.
void parseInit(const json& value, const std::string& path, bool allowFail, InitConfig& out) {
    if (allowFail) requireObject(value, path, {"latencyMs", "fail"});
    else requireObject(value, path, {"latencyMs"});
    if (value.contains("latencyMs")) out.latency = parseLatency(value["latencyMs"], child(path, "latencyMs"));
    if (value.contains("fail")) out.fail = boolean(value["fail"], child(path, "fail"));
}

// The list replaces the default pictures rather than adding to them. It may not be empty, since
// Dice::picture has nothing but an empty id to give for an empty list. Errors carry the index, as
// in houseAds.banner[2].
std::vector<std::string> parsePictures(const json& value, const std::string& path) {
    if (!value.is_array() || value.empty()) failData(path, "expected a non-empty list of picture ids");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(nonEmptyString(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

void parseHouseAds(const json& value, const std::string& path, HouseAds& out) {
    requireObject(value, path, {"banner", "mediumRectangle", "interstitial", "rewarded"});
    if (value.contains("banner")) out.banner = parsePictures(value["banner"], child(path, "banner"));
    if (value.contains("mediumRectangle"))
        out.mediumRectangle = parsePictures(value["mediumRectangle"], child(path, "mediumRectangle"));
    if (value.contains("interstitial"))
        out.interstitial = parsePictures(value["interstitial"], child(path, "interstitial"));
    if (value.contains("rewarded")) out.rewarded = parsePictures(value["rewarded"], child(path, "rewarded"));
}

void parseAdmob(const json& value, const std::string& path, AdmobConfig& out) {
    requireObject(value, path, {"init", "banner", "interstitial", "rewarded", "rewardedInterstitial"});
    if (value.contains("init")) parseInit(value["init"], child(path, "init"), false, out.init);
    if (value.contains("banner")) parseKind(value["banner"], child(path, "banner"), KindShape::Banner, out.banner);
    if (value.contains("interstitial"))
        parseKind(value["interstitial"], child(path, "interstitial"), KindShape::Interstitial, out.interstitial);
    if (value.contains("rewarded"))
        parseKind(value["rewarded"], child(path, "rewarded"), KindShape::Rewarded, out.rewarded);
    // Takes the Rewarded shape despite its name, so reward fields are permitted here and
    // frequencyCapSeconds is not.
    if (value.contains("rewardedInterstitial"))
        parseKind(value["rewardedInterstitial"], child(path, "rewardedInterstitial"), KindShape::Rewarded,
                  out.rewardedInterstitial);
}

void parseOrvo(const json& value, const std::string& path, OrvoConfig& out) {
    requireObject(value, path, {"init", "placements", "interstitial", "rewarded"});
    if (value.contains("init")) parseInit(value["init"], child(path, "init"), true, out.init);
    if (value.contains("placements")) {
        const json& p = value["placements"];
        std::string ppath = child(path, "placements");
        // The keys are free-form ids, so requireObject with its fixed list does not fit and the
        // type is tested by hand.
        if (!p.is_object()) failData(ppath, "expected an object of placement id to \"interstitial\" or \"rewarded\"");
        // Filled separately and then assigned whole, so placements in the file replace the default
        // ones: {"A": "rewarded"} leaves "A" as the one known id, and {} leaves none.
        std::map<std::string, PlacementKind> placements;
        for (auto it = p.begin(); it != p.end(); ++it) {
            // An id may itself contain dots, so it is quoted in brackets instead of joined by
            // child(): "a.b" gives orvo.placements["a.b"].
            std::string field = ppath + "[\"" + it.key() + "\"]";
            if (it.key().empty()) failData(ppath, "a placement id is empty");
            if (*it == "interstitial") placements[it.key()] = PlacementKind::Interstitial;
            else if (*it == "rewarded") placements[it.key()] = PlacementKind::Rewarded;
            else failData(field, "expected \"interstitial\" or \"rewarded\"");
        }
        out.placements = std::move(placements);
    }
    if (value.contains("interstitial"))
        parseKind(value["interstitial"], child(path, "interstitial"), KindShape::Interstitial, out.interstitial);
    // FullScreen, not Rewarded: reward keys are not on the list for this network, so rewardType
    // and rewardAmount keep their defaults.
    if (value.contains("rewarded"))
        parseKind(value["rewarded"], child(path, "rewarded"), KindShape::FullScreen, out.rewarded);
}

void parseRoot(const json& root, AdsConfig& out) {
    requireObject(root, "", {"comment", "seed", "internet", "houseAds", "admob", "orvo"});
    // Called for its type check alone; the text is dropped.
    if (root.contains("comment")) engine::asString(root["comment"], "comment");
    if (root.contains("seed")) {
        const json& s = root["seed"];
        // null clears the seed, whereas 0 is a seed like any other. Negative and fractional
        // numbers are not unsigned and end in the error.
        if (s.is_null()) out.seed.reset();
        else if (s.is_number_unsigned()) out.seed = s.get<std::uint64_t>();
        else failData("seed", "expected a whole number from 0 up, or null for a fresh seed each run");
    }
    if (root.contains("internet")) {
        const json& i = root["internet"];
        if (i.is_boolean()) out.internet = i.get<bool>();
        else if (i == "auto") out.internet.reset();
        else failData("internet", "expected \"auto\", true or false");
    }
    if (root.contains("houseAds")) parseHouseAds(root["houseAds"], "houseAds", out.houseAds);
    if (root.contains("admob")) parseAdmob(root["admob"], "admob", out.admob);
    if (root.contains("orvo")) parseOrvo(root["orvo"], "orvo", out.orvo);
}

// detail can hold text taken from the file, such as a placement id, so the finished line is
// escaped as a whole. A non-empty result is also what makes ok() false.
std::string failureLine(const std::string& detail) {
    return engine::escapeForLog("ads config " + detail + "; using the built-in defaults");
}

constexpr double kDefaultInterstitialCapSeconds = 60.0;

// Both arguments are seconds of the same type, so swapping them still compiles: fullScreen(15.0,
// 5.0) is a 15 s ad that can be closed after 5 s.
AdKindConfig fullScreen(double countdown, double closeAfter) {
    AdKindConfig k;
    k.countdownSeconds = countdown;
    k.closeButtonAfterSeconds = closeAfter;
    return k;
}

} // namespace

// Sets only what differs from the member initialisers in the header; fill, latency, init and
// reward values come from there.
AdsConfig defaultAdsConfig() {
    AdsConfig c;
    c.houseAds.banner = {"house-banner-decoys", "house-banner-waders", "house-banner-marsh-tours"};
    c.houseAds.mediumRectangle = {"house-rect-decoys", "house-rect-marsh-tours"};
    c.houseAds.interstitial = {"house-full-decoys", "house-full-marsh-tours"};
    c.houseAds.rewarded = {"house-video-coins", "house-video-marsh-tours"};
    c.admob.interstitial = fullScreen(5.0, 5.0);
    c.admob.interstitial.frequencyCapSeconds = kDefaultInterstitialCapSeconds;
    c.admob.rewarded = fullScreen(15.0, 5.0);
    c.admob.rewardedInterstitial = fullScreen(15.0, 5.0);
    c.orvo.placements = {{"Android_Interstitial", PlacementKind::Interstitial},
                         {"Android_Rewarded", PlacementKind::Rewarded}};
    c.orvo.interstitial = fullScreen(5.0, 5.0);
    c.orvo.interstitial.frequencyCapSeconds = kDefaultInterstitialCapSeconds;
    c.orvo.rewarded = fullScreen(15.0, 5.0);
    return c;
}

AdsConfigLoad parseAdsConfig(std::string_view jsonText, std::string_view sourceName) {
    AdsConfigLoad result{defaultAdsConfig(), {}};
    engine::DataPlace place{std::string(sourceName), {}, {}, {}};
    std::string error;
    const std::optional<json> root = engine::parseJson(jsonText, place.file, error);
    AdsConfig parsed = defaultAdsConfig();
    // The order of the two tests matters: *root is read only once the parse has succeeded.
    // parseRoot may fail halfway, so it writes to parsed and not to result; a good seed followed
    // by a bad admob section therefore leaves no trace of the seed.
    if (!root || !engine::readChecked(place, error, [&] { parseRoot(*root, parsed); })) {
        result.error = failureLine(error);
        return result;
    }
    result.config = std::move(parsed);
    return result;
}

AdsConfigLoad loadAdsConfig(const std::string& path) {
    AdsConfigLoad result{defaultAdsConfig(), {}};
    std::string text, error;
    // A parse error comes back already worded by failureLine, so only the read error is wrapped
    // here. Both then reach the single log call below.
    if (engine::readTextFile(path, text, error)) result = parseAdsConfig(text, path);
    else result.error = failureLine(error);
    if (!result.ok()) engine::logLine(result.error);
    return result;
}

} // namespace kit::adnet
