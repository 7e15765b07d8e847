// Pictures by name: built-in procedural ones, PNG files from the content
// folder, pictures added in code, and unknown names reported once.
#include <filesystem>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/log/log.h"
#include "engine/ui/procedural_sprites.h"
#include "engine/ui/sprite_registry.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Checks what a SpriteRegistry gives for a name: a built-in picture made on request, a PNG from
// the content folder, or one handed over with add, and nullptr for a name it cannot serve. The
// built-ins are judged by their alpha bytes and borders. The file test writes its pictures before
// it builds the registry on that folder, and the tests that read the log start their LogCapture
// before the calls whose lines they look for.
TEST(SpriteRegistry, EveryBuiltInPictureIsMadeWithAShape) {
    SpriteRegistry sprites;
    for (const std::string& name : builtInSpriteNames()) {
        SCOPED_TRACE(name);
        const Sprite* s = sprites.find(name);
        ASSERT_NE(s, nullptr);
        ASSERT_GT(s->width, 0);
        ASSERT_EQ(s->rgba.size(), static_cast<size_t>(s->width) * s->height * 4);
        size_t opaque = 0, clear = 0;
        // Starts at 3 and goes by 4 to visit only the alpha bytes. Half-transparent edge pixels
        // count as neither opaque nor clear.
        for (size_t i = 3; i < s->rgba.size(); i += 4) {
            if (s->rgba[i] == 255) ++opaque;
            if (s->rgba[i] == 0) ++clear;
        }
        const size_t pixels = s->rgba.size() / 4;
        EXPECT_GT(opaque, pixels / 10) << "a visible shape";
        if (name != "white" && name != "panel" && name != "button" && name != "button_pill") {
            EXPECT_GT(clear, pixels / 10) << "with room around it";
        }
        EXPECT_EQ(sprites.find(name), s) << "made once";
    }
    // The rounded pictures are nine-sliced, with borders inside the picture.
    for (const char* name : {"panel", "button", "button_pill"}) {
        const Sprite* s = sprites.find(name);
        EXPECT_GT(s->border.x, 0) << name;
        // x and z are the left and right borders. The half pixel of slack lets them meet exactly,
        // such as 32 + 32 in a width of 64, but not overlap.
        EXPECT_LT(s->border.x + s->border.z, s->width + 0.5f) << name;
        // Overlapping top and bottom slices drew the pill's middle upside down.
        EXPECT_LT(s->border.y + s->border.w, s->height + 0.5f) << name;
    }
    // Round things have transparent corners.
    const Sprite* panel = sprites.find("panel");
    EXPECT_EQ(panel->rgba[3], 0) << "the panel's corner is cut round";
    EXPECT_EQ(panel->rgba[(static_cast<size_t>(panel->height / 2) * panel->width + panel->width / 2) * 4 + 3], 255);
}

TEST(SpriteRegistry, ReadsPngFilesFromTheContentFolderAndReportsUnknownNamesOnce) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir / "ui");
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The final 8 is the length of a row in bytes: 2 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png((dir / "ui" / "flag.png").string().c_str(), 2, 2, 4, px.data(), 8));
    std::filesystem::create_directories(dir / "ui" / "broken.png"); // a directory is no picture

    LogCapture log;
    SpriteRegistry sprites(dir.string());
    const Sprite* flag = sprites.find("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->width, 2);
    // PNG loses nothing, so the bytes must come back unchanged, including the last pixel's alpha
    // of 128 with its colour not multiplied by it.
    EXPECT_EQ(flag->rgba, px);

    // Asked for twice on purpose: both calls fail, but the count below allows one report.
    EXPECT_EQ(sprites.find("nothing_like_it"), nullptr);
    EXPECT_EQ(sprites.find("nothing_like_it"), nullptr);
    EXPECT_EQ(sprites.find("broken"), nullptr);
    EXPECT_EQ(sprites.find("../escape"), nullptr);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("'nothing_like_it'") != l.npos; }),
              1)
        << "reported once";
    EXPECT_TRUE(log.contains("ui: no picture named 'broken'"));
    EXPECT_TRUE(log.contains("ui: no picture named '../escape': it is not a built-in picture and is not a usable file name"));
    fs::remove_all(dir);
}

TEST(SpriteRegistry, PicturesAddedInCodeWinAndReplacingGivesANewId) {
    LogCapture log;
    SpriteRegistry sprites;
    const Sprite& a = sprites.add("coin", 1, 1, {1, 2, 3, 4});
    EXPECT_EQ(sprites.find("coin"), &a) << "a picture added in code hides a built-in of that name";
    const int firstId = a.id;
    const Sprite& b = sprites.add("coin", 1, 1, {5, 6, 7, 8});
    EXPECT_NE(b.id, firstId);
    // Replacing must therefore neither overwrite nor free the old Sprite, since callers hold
    // references to it.
    EXPECT_EQ(a.rgba[0], 1) << "the replaced picture stays valid for whoever holds it";
    // 2x2 needs 16 bytes and gets 3. As add returns a reference it cannot answer with null, so a
    // width of 0 marks the failure.
    const Sprite& bad = sprites.add("odd", 2, 2, {1, 2, 3});
    EXPECT_EQ(bad.width, 0);
    EXPECT_TRUE(log.contains("ui: picture 'odd' was given 3 bytes for 2x2"));
}

} // namespace
} // namespace engine
