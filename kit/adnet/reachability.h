#pragma once
// The platform's internet-reachable query, as the ad networks and the game's
// ad manager ask it: is there a default route on a real (non-loopback)
// interface? On Linux the answer is read from /proc/net/route.
//
// Owns: the route-table parsing and the config override for tests and demos.
// Callers must not: read more into "reachable" than a route existing (no
// traffic is sent); it is what a phone's "any network" check answers.
#include <optional>
#include <string>
#include <string_view>

namespace kit::adnet {

struct AdsConfig;

// True when the text of a /proc/net/route table has a line whose destination
// is 00000000, whose interface is not "lo" and whose flags have RTF_UP (0x1).
// The header line and malformed lines are skipped.
bool hasDefaultRoute(std::string_view routeTable);

// Reads the route table at routeFile; false when it cannot be read.
bool internetReachable(const std::string& routeFile = "/proc/net/route");

// The ads configuration's "internet" override when set, else the system's answer.
bool internetReachable(const AdsConfig& config);

} // namespace kit::adnet
