// Text measuring, wrapping and alignment with the real DejaVu fonts (no GL needed).
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// Each string in the list extends the one before it, so a strictly larger width at every step
// shows that each added character takes up room. The empty string comes first and must measure
// exactly 0, which also sets the baseline for "C".
TEST(Text, MeasuredWidthGrowsWithTheTextAndItsSize) {
    UiWorld w;
    ASSERT_TRUE(w.ui->fonts().fromFiles()) << "fonts-dejavu-core is not installed";
    Text t;
    t.fontSize = 32;
    float last = 0;
    for (const char* s : {"", "C", "CO", "COI", "COINS", "COINS: 1000"}) {
        t.text = s;
        const float width = w.ui->measureText(t).x;
        if (*s) EXPECT_GT(width, last) << s;
        else EXPECT_EQ(width, 0.0f);
        last = width;
    }
    t.text = "COINS";
    const glm::vec2 at32 = w.ui->measureText(t);
    EXPECT_FLOAT_EQ(at32.y, 32.0f);
    t.fontSize = 64;
    // The tolerance is 8% of the width at 32, because glyph advances need not double exactly with
    // the font size.
    EXPECT_NEAR(w.ui->measureText(t).x, at32.x * 2, at32.x * 0.08f) << "twice the size, about twice as wide";
    t.fontSize = 32;
    t.fontStyle = FontStyle::Bold;
    EXPECT_GT(w.ui->measureText(t).x, at32.x) << "bold is wider";
    t.text = "COINS\nCOINS";
    EXPECT_FLOAT_EQ(w.ui->measureText(t).y, 64.0f) << "a newline adds a line";
}

TEST(Text, LinesWrapAtTheRectAndAlignInIt) {
    UiWorld w;
    const UiFonts& fonts = w.ui->fonts();
    TextStyle style;
    style.pixelSize = 20;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const float full = fonts.measure(text, FontStyle::Normal, 20).x;
    // At 1/2.5 of the full width, two lines hold at most 80% of the text, so at least three are
    // needed.
    const UiRect narrow{{0, 0}, {full / 2.5f, 200}};

    style.wrap = true;
    auto lines = fonts.layout(text, style, narrow);
    ASSERT_GE(lines.size(), 3u);
    for (const TextLine& l : lines) {
        EXPECT_LE(l.width, narrow.size().x + 0.5f);
        EXPECT_NE(text[l.begin], ' ') << "a wrapped line does not start with a blank";
    }
    // The end index is one past a line's last character, so this shows that wrapping dropped
    // nothing from the tail.
    EXPECT_EQ(lines.back().end, text.size());
    style.wrap = false;
    EXPECT_EQ(fonts.layout(text, style, narrow).size(), 1u);

    // Alignment in a 400 x 100 rect at (100, 100).
    const UiRect rect{{100, 100}, {500, 200}};
    const float wGo = fonts.measure("GO", FontStyle::Normal, 20).x;
    struct Case {
        TextAlignment a;
        glm::vec2 pos;
    };
    // Positions are the line's top-left corner. For a 20 pixel line in the 100 pixel high rect,
    // the middle is 100 + (100 - 20) / 2 = 140 and the bottom is 200 - 20 = 180.
    const Case cases[] = {
        {TextAlignment::UpperLeft, {100, 100}},
        {TextAlignment::MiddleCenter, {300 - wGo / 2, 140}},
        {TextAlignment::LowerRight, {500 - wGo, 180}},
        {TextAlignment::UpperCenter, {300 - wGo / 2, 100}},
        {TextAlignment::MiddleRight, {500 - wGo, 140}},
    };
    for (const Case& c : cases) {
        style.alignment = c.a;
        lines = fonts.layout("GO", style, rect);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].position.x, c.pos.x, 1.0f) << int(c.a);
        EXPECT_NEAR(lines[0].position.y, c.pos.y, 1.0f) << int(c.a);
    }
}

} // namespace
} // namespace engine
