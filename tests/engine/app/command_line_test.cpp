// Flags that make no sense are refused with one short line, before anything runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/main_loop.h"

namespace {

// Keeps the outcome, the filled-in options and the error text of one parse together, so a test can
// check them after the streams have gone.
struct Parsed {
    engine::CommandLineOutcome outcome;
    engine::AppOptions options;
    std::string err;
};

Parsed parse(std::vector<std::string> args) {
    // Fills the argv[0] slot, so the caller's list starts at argv[1] as it would in a real
    // process. It has to go in before the pointers below are taken, since an insertion can move
    // the strings.
    args.insert(args.begin(), "reedwater");
    std::vector<const char*> argv;
    // The pointers borrow from args, which lives until parse returns, so they hold for the whole
    // call. No null entry ends the array; argc alone gives its length.
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed p{};
    std::ostringstream out, err;
    p.outcome = engine::parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, out, err, "0.1");
    p.err = err.str();
    return p;
}

TEST(CommandLineTest, RunLimitsOutsideSaneBoundsAreRefusedWithAShortLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line; // the whole of stderr
    };
    // The fixed front of each message; a case adds the refused text in quotes and the line end.
    const std::string frames = "reedwater: --frames: expected a whole number from 1 to 100000000, got ";
    const std::string seconds = "reedwater: --seconds: expected a number above 0 and up to 1000000, got ";
    const Case cases[] = {
        {{"--frames", "0"}, frames + "\"0\"\n"},
        {{"--frames", "18446744073709551616"}, frames + "\"18446744073709551616\"\n"}, // one past a uint64
        {{"--frames", "100000001"}, frames + "\"100000001\"\n"},
        {{"--frames", "-1"}, frames + "\"-1\"\n"},
        {{"--frames", "ten"}, frames + "\"ten\"\n"},
        {{"--frames", "5x"}, frames + "\"5x\"\n"},
        {{"--seconds", "nan"}, seconds + "\"nan\"\n"},
        {{"--seconds", "inf"}, seconds + "\"inf\"\n"},
        {{"--seconds", "1e400"}, seconds + "\"1e400\"\n"},
        {{"--seconds", "0"}, seconds + "\"0\"\n"},
        {{"--seconds", "-2"}, seconds + "\"-2\"\n"},
        {{"--seconds", "2000000"}, seconds + "\"2000000\"\n"},
        {{"--seconds", "3\n--frames"}, seconds + "\"3\\n--frames\"\n"}, // echoed text stays on one line
        {{"--prefs", ""}, "reedwater: --prefs: expected a file path, got an empty one\n"},
        {{"--log", ""}, "reedwater: --log: expected a file path, got an empty one\n"},
        {{"--prefs", "", "prefs", "list"}, "reedwater: --prefs: expected a file path, got an empty one\n"},
        {{"--screenshot", "a.png"}, "reedwater: --screenshot needs --frames N or --seconds S (it captures the last frame)\n"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its first two arguments, so each case needs at least two.
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.outcome, engine::CommandLineOutcome::ExitUsage);
        // Comparing the whole text means that a second line, such as a usage summary, would fail
        // the case too.
        EXPECT_EQ(p.err, c.line);
    }
}

TEST(CommandLineTest, SensibleLimitsAreTakenAsGiven) {
    // 100000000 is the highest count accepted, while 100000001 is refused in the table above. A
    // screenshot needs one of the two limits, so each parse here pairs it with a different one.
    const Parsed frames = parse({"--frames", "100000000", "--screenshot", "a.png"});
    ASSERT_EQ(frames.outcome, engine::CommandLineOutcome::Run) << frames.err;
    EXPECT_EQ(frames.options.frames, 100000000u);
    const Parsed seconds = parse({"--seconds", "2.5", "--screenshot", "a.png"});
    ASSERT_EQ(seconds.outcome, engine::CommandLineOutcome::Run) << seconds.err;
    // Exact equality works because 2.5 has an exact binary form.
    EXPECT_EQ(seconds.options.seconds, 2.5);
    EXPECT_EQ(seconds.options.screenshotFile, "a.png");
}

TEST(CommandLineTest, TheHelpSaysWhichClockSecondsCount) {
    std::ostringstream out, err;
    engine::AppOptions options;
    const char* argv[] = {"reedwater", "--help"};
    // Help counts as success, and its text is read from the output stream, not the error stream.
    ASSERT_EQ(engine::parseCommandLine(2, argv, options, out, err, "0.1"), engine::CommandLineOutcome::ExitOk);
    const std::string help = out.str();
    EXPECT_NE(help.find("of game time with --headless (1/60 s a frame), of real time in a window"), std::string::npos)
        << help;
    EXPECT_NE(help.find("save the last frame as a PNG (use with --frames N or --seconds S)"), std::string::npos) << help;
}

// The frame after which the loop stops is the one a screenshot captures.
TEST(MainLoopLimitsTest, TheLastFrameIsTheOneBeforeTheLoopStops) {
    engine::World world;
    int frames = 0, lastSeen = 0, lastCount = 0;
    engine::LoopOptions loop;
    // Only the time limit is set; the frame limit keeps its default.
    loop.seconds = 0.5;
    loop.afterFrame = [&] {
        ++frames;
        // By the time this hook runs, the world's time already includes the finished frame. The
        // answer therefore first turns true on call 30, when 30 steps of 1/60 s reach 0.5 s.
        if (engine::lastFrameOfLimits(world.time(), loop.frames, loop.seconds)) {
            lastSeen = frames;
            ++lastCount;
        }
        // Returning true lets the loop go on, so the limit is what ends it.
        return true;
    };
    EXPECT_EQ(engine::runMainLoop(world, loop), 0);
    EXPECT_EQ(frames, 30); // 0.5 s of 1/60 s steps
    EXPECT_EQ(lastSeen, 30);
    // lastSeen keeps only the latest hit, so this count is what catches a frame flagged too early.
    EXPECT_EQ(lastCount, 1);
}

// The program's hook before each frame: after the previous frame's end, never
// after the last one the limits allow.
TEST(MainLoopLimitsTest, BeforeEachFrameComesAfterThePreviousOneAndNotAfterTheLast) {
    engine::World world;
    std::vector<std::string> calls;
    engine::LoopOptions loop;
    loop.frames = 3;
    // frameCount is the number of frames finished: the first frame reads 0 here and 1 in its after
    // hook.
    loop.beforeFrame = [&] { calls.push_back("before " + std::to_string(world.time().frameCount)); };
    loop.afterFrame = [&] {
        calls.push_back("after " + std::to_string(world.time().frameCount));
        return true;
    };
    EXPECT_EQ(engine::runMainLoop(world, loop), 0);
    // The list ends at "after 3"; a "before 3" would mean the hook ran for a fourth frame that
    // never comes.
    EXPECT_EQ(calls, (std::vector<std::string>{"before 0", "after 1", "before 1", "after 2", "before 2", "after 3"}));
}

} // namespace
