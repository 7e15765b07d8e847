/*
 * Checks how the kit decides whether the device is online. The decision comes from the text of a
 * Linux route table: hasDefaultRoute() judges the text, one internetReachable() overload reads it
 * from a file, and another lets the ads configuration override the result. The tests take these
 * layers in that order, with made-up tables, so all but the last comparison are independent of the
 * machine's network.
 */
#include "kit/adnet/reachability.h"

#include "kit/adnet/ads_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

using kit::adnet::hasDefaultRoute;

const char* kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase {
    const char* name;
    std::string body;
    bool reachable;
};

TEST(Reachability, DefaultRouteOnARealInterfaceWithTheUpFlag) {
    // A line counts when its destination is eight hex zeros, the interface isn't loopback and the
    // lowest flag bit, "up", is set. Flags are hex: 0003 and 0005 contain that bit, 0002 doesn't.
    // A seven-digit destination or a missing flags field makes the line malformed, and it must not
    // stop later lines from being read.
    const RouteCase cases[] = {
        {"ethernet default route",
         "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
         "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         true},
        {"wifi default route after local routes",
         "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
         "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         true},
        {"up flag among others", "ppp0\t00000000\t00000000\t0005\t0\t0\t0\t00000000\t0\t0\t0\n", true},
        {"only local network routes", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
        {"default route on loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"default route not up", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"no routes at all", "", false},
        {"spaces instead of tabs and CRLF", "eth0   00000000   010200C0   0003  0 0 0 00000000 0 0 0\r\n", true},
        {"malformed lines are skipped",
         "garbage\n"
         "eth0\tzzzzzzzz\t010200C0\t0003\n"
         "eth0\t00000000\t010200C0\tnothex\n"
         "eth0\t0000000\t010200C0\t0003\n"
         "eth1\t00000000\n",
         false},
        {"good line after malformed ones",
         "eth0\t00000000\t010200C0\tnothex\n"
         "eth1\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0",
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasDefaultRoute(kHeader + c.body), c.reachable) << c.name;
        // Without the header the first route is on the first line, so a parser that blindly
        // dropped one line would fail the ethernet row.
        EXPECT_EQ(hasDefaultRoute(c.body), c.reachable) << c.name << " (no header)";
    }
}

TEST(Reachability, ReadsARouteFileAndAnUnreadableOneIsOffline) {
    // Unique per process: the same test may run in several builds at once.
    std::string path = std::string(REEDWATER_TEST_BIN_DIR) + "/route_sample_" + std::to_string(getpid()) + ".txt";
    {
        // The inner scope closes the stream, which puts the text in the file before it is read.
        std::ofstream out(path);
        out << kHeader << "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    }
    EXPECT_TRUE(kit::adnet::internetReachable(path));
    {
        // Opening the file again empties it, so the earlier ethernet route is gone and only
        // loopback remains.
        std::ofstream out(path);
        out << kHeader << "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    }
    EXPECT_FALSE(kit::adnet::internetReachable(path));
    std::remove(path.c_str());
    EXPECT_FALSE(kit::adnet::internetReachable(path));
}

TEST(Reachability, TheAdsConfigurationForcesTheAnswer) {
    kit::adnet::AdsConfig config = kit::adnet::defaultAdsConfig();
    config.internet = true;
    EXPECT_TRUE(kit::adnet::internetReachable(config));
    config.internet = false;
    EXPECT_FALSE(kit::adnet::internetReachable(config));
    config.internet.reset();
    // With nothing forced, the answer depends on the machine, so it is compared with the plain
    // detection rather than a fixed value.
    EXPECT_EQ(kit::adnet::internetReachable(config), kit::adnet::internetReachable());
}

} // namespace
