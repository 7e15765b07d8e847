// A game killed at any moment keeps every write that setInt had confirmed,
// and its preference file opens cleanly afterwards.
//
// A forked child writes in a loop and reports each write through a pipe only
// after setInt returned true; the parent kills it with SIGKILL at random
// moments (during open, mid-write, mid-checkpoint) and then checks the file.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <thread>

namespace {

using engine::PrefsOpenStatus;
using engine::PrefsStore;

constexpr int kKills = 50;
using prefs_test::rotatingKey;
int32_t valueFor(int64_t counter) { return static_cast<int32_t>(counter); }

[[noreturn]] void writeForever(const std::string& path, int reportFd, int64_t counter) {
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a test that died
    engine::setLogToStdout(false);
    auto opened = PrefsStore::open(path);
    if (opened.status != PrefsOpenStatus::Opened && opened.status != PrefsOpenStatus::Created) _exit(3);
    for (;; ++counter) {
        if (!opened.store.setInt(rotatingKey(counter), valueFor(counter))) _exit(4);
        if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(5);
    }
}

TEST(PrefsCrash, EveryConfirmedWriteSurvivesSigkill) {
    prefs_test::ScratchDir dir;
    const std::string path = dir.file("prefs.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Mostly mid-loop kills, with some during open and the first writes.
    std::uniform_int_distribution<int> delayUs(0, 30000);

    std::map<std::string, int32_t> expected; // what the file must hold
    int64_t reportedTotal = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int64_t base = int64_t{kill} * 1000000;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(path, fds[1], base);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

        // Every report written before the kill is still in the pipe.
        int64_t next = base; // the one write that may have committed unreported
        int64_t counter = 0;
        while (read(fds[0], &counter, sizeof counter) == static_cast<ssize_t>(sizeof counter)) {
            ASSERT_EQ(counter, next) << "reports arrive in order";
            expected[rotatingKey(counter)] = valueFor(counter);
            ++next;
            ++reportedTotal;
        }
        close(fds[0]);

        engine::LogCapture log;
        auto opened = PrefsStore::open(path);
        ASSERT_TRUE(opened.status == PrefsOpenStatus::Opened || opened.status == PrefsOpenStatus::Created)
            << "status after the kill: " << engine::toString(opened.status);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        auto entries = opened.store.entries();
        ASSERT_TRUE(entries.has_value());
        std::map<std::string, int32_t> actual;
        for (const auto& e : *entries) actual[e.key] = e.value;

        for (const auto& [key, value] : expected) {
            ASSERT_TRUE(actual.count(key)) << key << " was confirmed but is gone";
            const bool inFlight = key == rotatingKey(next) && actual[key] == valueFor(next);
            ASSERT_TRUE(actual[key] == value || inFlight)
                << key << " holds " << actual[key] << ", confirmed " << value;
        }
        for (const auto& [key, value] : actual)
            ASSERT_TRUE(expected.count(key) || (key == rotatingKey(next) && value == valueFor(next)))
                << key << " = " << value << " was never written";
        expected = actual; // an unreported write that made it counts from now on
    }
    RecordProperty("confirmed_writes", static_cast<int>(reportedTotal));
    EXPECT_GT(reportedTotal, kKills) << "the kills should land mostly after the writer got going";
}

} // namespace
