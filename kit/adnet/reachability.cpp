/*
 * Answers whether the device has a default route by splitting a route table into lines and fields
 * and testing each line. A value set in the configuration replaces the lookup.
 */
#include "kit/adnet/reachability.h"

#include "kit/adnet/ads_config.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace kit::adnet {

namespace {

constexpr unsigned kRtfUp = 0x1;

// The returned views point into the given line, so its text must outlive them.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Succeeds only when the whole text is hexadecimal: "0003" gives 3, while "00g3" is refused.
bool parseHex(std::string_view text, unsigned long& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

bool hasDefaultRoute(std::string_view table) {
    std::size_t pos = 0;
    while (pos <= table.size()) {
        std::size_t nl = table.find('\n', pos);
        std::string_view line = table.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Stepping past the end stops the loop after a last line that has no newline.
        pos = nl == std::string_view::npos ? table.size() + 1 : nl + 1;

        std::vector<std::string_view> f = fields(line);
        // Iface Destination Gateway Flags ...
        if (f.size() < 4) continue;
        unsigned long destination = 0, flags = 0;
        // The header line drops out here, since "Destination" has eleven characters, not eight.
        if (f[1].size() != 8 || !parseHex(f[1], destination) || !parseHex(f[3], flags)) continue;
        if (f[0] == "lo") continue;
        if (destination == 0 && (flags & kRtfUp) != 0) return true;
    }
    return false;
}

bool internetReachable(const std::string& routeFile) {
    std::ifstream in(routeFile);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return hasDefaultRoute(text.str());
}

bool internetReachable(const AdsConfig& config) {
    // An override of false also counts as set and is returned.
    if (config.internet) return *config.internet;
    return internetReachable();
}

} // namespace kit::adnet
