// Reading and writing replay scripts: the table of what each line means, and
// every kind of bad line reported with its number.
#include <gtest/gtest.h>

#include "engine/input/replay/replay_script.h"

namespace engine {
namespace {

// A good line, and how the parsed action reads when written back.
struct Good {
    // A script of this one line, which must give exactly one action.
    const char* line;
    const char* written; // the first action, as formatReplayAction writes it
};

// Writing settles on one spelling for each action: "12f" becomes "12 frames", "esc" becomes
// "Escape", and case and extra blanks go. Names are quoted only when they need it, as with a blank
// inside, while the text of a check is always quoted, so that an empty one can be written too.
TEST(ReplayScript, ReadsEveryKindOfAction) {
    // A "#" starts a comment only at the start of a word: "press Space # jump" loses its tail, but
    // "Btn#2" stays a name.
    const Good cases[] = {
        {"wait 30 frames", "wait 30 frames"},
        {"wait 1 frame", "wait 1 frame"},
        {"wait 12f", "wait 12 frames"},
        {"wait 1.5s", "wait 1.5s"},
        {"wait 2 seconds", "wait 2s"},
        {"  WAIT   0.25   sec  ", "wait 0.25s"},
        {"click PlayBtn", "click PlayBtn"},
        {"click \"Canvas/Menu Panel/Play\"", "click \"Canvas/Menu Panel/Play\""},
        {"check CoinsText text 1000", "check CoinsText text \"1000\""},
        {"CHECK \"Menu/Title\" TEXT \"Reed water\"", "check Menu/Title text \"Reed water\""},
        {"check Label text \"\"", "check Label text \"\""},
        {"check BuyBtn shown", "check BuyBtn shown"},
        {"check BuyBtn Hidden", "check BuyBtn hidden"},
        {"check BuyBtn usable", "check BuyBtn usable"},
        {"check BuyBtn unusable # greyed out", "check BuyBtn unusable"},
        {"press Escape", "press Escape"},
        {"press esc", "press Escape"},
        {"hold W", "hold W"},
        {"hold \"Left Shift\"", "hold LeftShift"},
        {"release W", "release W"},
        {"mouse move 640 360", "mouse move 640 360"},
        {"mouse move 10.5 -3", "mouse move 10.5 -3"},
        {"mouse down 5 6", "mouse down 5 6"},
        {"mouse up 5 6 right", "mouse up 5 6 right"},
        {"mouse click 100 200 middle", "mouse click 100 200 middle"},
        {"mouse wheel 0 -2", "mouse wheel 0 -2"},
        {"mouse look 12 -4.5", "mouse look 12 -4.5"},
        {"touch down 0 300 400", "touch down 0 300 400"},
        {"touch move 1 310 400", "touch move 1 310 400"},
        {"touch up 1 310 400", "touch up 1 310 400"},
        {"pad connect", "pad connect"},
        {"pad disconnect", "pad disconnect"},
        {"pad press a", "pad press a"},
        {"pad hold leftshoulder", "pad hold leftshoulder"},
        {"pad release START", "pad release start"},
        {"pad axis leftx -0.5", "pad axis leftx -0.5"},
        {"quit", "quit"},
        {"quit 4", "quit 4"},
        {"press Space # jump", "press Space"},
        {"click Btn#2", "click Btn#2"},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.line);
        const ReplayScript s = parseReplayScript(c.line);
        // The message is built only when the assertion fails, so front() is not called on an empty
        // error list.
        ASSERT_TRUE(s.ok()) << s.errors.front().message;
        // "hold W" gives one action here because it has no duration; with one it would give three.
        ASSERT_EQ(s.actions.size(), 1u);
        EXPECT_EQ(s.actions[0].line, 1);
        EXPECT_EQ(formatReplayAction(s.actions[0]), c.written);
        // What is written reads back as the same action.
        const ReplayScript again = parseReplayScript(formatReplayAction(s.actions[0]));
        // Writing must be stable: reading the written form and writing it again may not change it.
        // The assertion comes first because actions[0] needs a script that was read.
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(formatReplayAction(again.actions[0]), c.written);
    }
}

TEST(ReplayScript, CommentsAndBlankLinesAreSkippedAndLinesAreCounted) {
    const ReplayScript s = parseReplayScript("# a demo\n\n   \nwait 2 frames\r\n  # indented comment\nclick Play\n");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.actions.size(), 2u);
    EXPECT_EQ(s.actions[0].line, 4);
    EXPECT_EQ(s.actions[0].frames, 2u);
    EXPECT_EQ(s.actions[1].line, 6);
    EXPECT_EQ(s.actions[1].target, "Play");
    // An empty script is a good one, not an error.
    EXPECT_TRUE(parseReplayScript("").ok());
}

// The short form is broken up while reading, so the player needs no separate action for a timed
// hold.
TEST(ReplayScript, HoldForADurationIsAHoldAWaitAndARelease) {
    const ReplayScript s = parseReplayScript("hold W 0.5s");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].op, ReplayOp::KeyHold);
    EXPECT_EQ(s.actions[1].op, ReplayOp::WaitSeconds);
    EXPECT_DOUBLE_EQ(s.actions[1].seconds, 0.5);
    EXPECT_EQ(s.actions[2].op, ReplayOp::KeyRelease);
    EXPECT_EQ(s.actions[2].key, Key::W);
    // All three actions keep the number of the line they came from, so a message about any of them
    // points to the right place.
    for (const ReplayAction& a : s.actions) EXPECT_EQ(a.line, 1);
}

struct Bad {
    const char* line;
    // A piece of the expected message, so the rest of the wording can change without breaking the
    // case.
    const char* messagePart;
};

TEST(ReplayScript, ReportsEveryBadLineWithItsNumber) {
    // Some lines are well formed but out of range: exit code 300, axis value 2, finger -1, 1.5
    // frames. "nan" is in the table because common number parsers accept it, yet it is no position
    // on the screen.
    const Bad cases[] = {
        {"jump", "unknown action 'jump'"},
        {"wait", "expected: wait"},
        {"wait 10", "needs a number and a unit"},
        {"wait ten frames", "is not a duration"},
        {"wait -1 frames", "is not a duration"},
        {"wait 1.5 frames", "whole numbers"},
        {"wait 3 hours", "unknown unit 'hours'"},
        {"wait 1 2 3", "expected a duration"},
        {"click", "too few words"},
        {"click A B", "too many words"},
        {"click \"Unclosed", "quote is not closed"},
        {"check", "too few words"},
        {"check CoinsText", "too few words"},
        {"check CoinsText text", "too few words"},
        {"check CoinsText text 1 000", "too many words"},
        {"check CoinsText glows", "unknown check 'glows'"},
        {"check BuyBtn shown now", "too many words"},
        {"press", "too few words"},
        {"press Jump", "unknown key 'Jump'"},
        {"hold W forever", "needs a number and a unit"},
        {"release", "too few words"},
        {"mouse", "expected: mouse"},
        {"mouse fly 1 2", "unknown mouse action 'fly'"},
        {"mouse move 1", "too few words"},
        {"mouse move x 2", "is not a pair of numbers"},
        {"mouse click 1 2 thumb", "unknown mouse button 'thumb'"},
        {"mouse move nan 2", "is not a pair of numbers"},
        {"touch down 0 1", "too few words"},
        {"touch tap 0 1 2", "unknown touch action 'tap'"},
        {"touch down -1 1 2", "is not a finger number"},
        {"pad press z", "unknown gamepad button 'z'"},
        {"pad axis leftx 2", "from -1 to 1"},
        {"pad axis sideways 0", "unknown gamepad axis"},
        {"pad wave", "unknown pad action 'wave'"},
        {"quit now", "exit code"},
        {"quit 300", "exit code"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the third, after a good line and a comment.
        const ReplayScript s = parseReplayScript(std::string("press A\n# fine\n") + c.line + "\nrelease A\n");
        // One bad line gives one error: reading must not stumble on and report a second one for
        // the same line or for the good line after it.
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_EQ(s.errors[0].line, 3);
        EXPECT_NE(s.errors[0].message.find(c.messagePart), std::string::npos) << s.errors[0].message;
        // The two actions are the press and the release of A. A refused line adds none, not even
        // the hold that "hold W forever" begins with. Dropping the whole script because of an
        // error is left to whoever starts the replay.
        EXPECT_EQ(s.actions.size(), 2u) << "the good lines around it are still read";
    }
}

TEST(ReplayScript, SeveralBadLinesAreAllReportedAndFormattedWithTheFileName) {
    // The good first line checks that errors carry their line in the script and not their place in
    // the error list.
    const ReplayScript s = parseReplayScript("wait 1 frame\nfly\npress Nope\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 2);
    EXPECT_EQ(s.errors[1].line, 3);
    // rfind with position 0 looks only at the start of the string, so this tests that the message
    // begins with the file name, the line number and the reason; more text may follow.
    EXPECT_EQ(formatReplayError("demo.txt", s.errors[1]).rfind("demo.txt:3: unknown key 'Nope'", 0), 0u)
        << formatReplayError("demo.txt", s.errors[1]);
}

} // namespace
} // namespace engine
