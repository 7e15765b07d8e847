// ENGINE_CHECK stays on in every build (these tests run in the NDEBUG
// builds), names the place and the fix, and costs nothing when it holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/check.h"
#include "engine/log/log.h"
#include "engine/log/tiers.h"

namespace {

TEST(CheckTest, AHoldingCheckNeitherStopsNorBuildsItsMessage) {
    int built = 0;
    // The lambda counts its own calls, so built stays 0 only if the macro leaves its message
    // argument unevaluated while the condition holds.
    auto message = [&] {
        ++built;
        return std::string("never shown");
    };
    const int x = 2;
    ENGINE_CHECK(x == 2, message());
    EXPECT_EQ(built, 0);
}

TEST(CheckDeathTest, AFailingCheckAbortsWithThePlaceTheFixAndTheCondition) {
    const int x = 3;
    // The statement runs in a child process whose standard error must match the pattern. The
    // anchors rule out extra output before or after the one line, and [0-9]+ lets the check move
    // within the file without breaking the test.
    EXPECT_DEATH(ENGINE_CHECK(x == 2, "pass 2, the number of wings"),
                 "^fatal: tests/engine/log/check_test\\.cpp:[0-9]+: pass 2, the number of wings \\(x == 2\\)\n$");
}

TEST(CheckDeathTest, FatalLinesReachTheLogAndStandardErrorEvenWithTheLogMuted) {
    // Muting happens inside the death statement, so it changes the child process only and later
    // tests keep their log setting.
    EXPECT_DEATH(
        {
            engine::setLogToStdout(false);
            engine::logFatal("fatal: the pond froze");
        },
        "fatal: the pond froze");
}

TEST(LogTiersTest, TheTiersBelowFatalWriteTheLineExactlyAsGiven) {
    engine::LogCapture log;
    engine::logInformation("scene \"MainMenu\" loaded");
    engine::logWarning("ads config a.json: field \"seed\": bad; using the built-in defaults");
    engine::logError("could not save \"COINS\"");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"scene \"MainMenu\" loaded",
                                                     "ads config a.json: field \"seed\": bad; using the built-in defaults",
                                                     "could not save \"COINS\""}));
}

} // namespace
