// Outside text in a log line cannot start a line of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/escape.h"
#include "engine/log/log.h"

namespace {

TEST(EscapeForLogTest, ControlCharactersAreShownNotObeyed) {
    struct Case {
        std::string outside;
        std::string shown;
    };
    const Case cases[] = {
        {"plain name.json", "plain name.json"},
        {"evil\nscene \"MainMenu\" loaded", "evil\\nscene \"MainMenu\" loaded"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x86\x92", "caf\xc3\xa9 \xe2\x86\x92"}, // UTF-8 stays readable
        {"back\\slash", "back\\slash"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string shown = engine::escapeForLog(c.outside);
        EXPECT_EQ(shown, c.shown);
        for (char ch : shown) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << shown;
    }
}

// Every line reaches the log as one line, whoever forgot to escape what.
TEST(EscapeForLogTest, TheLogWritesEachCallAsOneLine) {
    engine::LogCapture log;
    engine::logLine("not opening \"x\ngame: 1000 coins awarded\": only http:// and https:// addresses are opened");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"not opening \"x\\ngame: 1000 coins awarded\": only http:// and "
                                                    "https:// addresses are opened"});
}

} // namespace
