#pragma once
// The user interface's fonts: DejaVu Sans and DejaVu Sans Bold (Debian's
// fonts-dejavu-core) baked by Dear ImGui at a ladder of pixel sizes; a text is
// drawn with the smallest baked size at least as large as it needs, scaled
// down, which stays sharp at any canvas scale. Also line breaking, alignment
// and measuring, shared by retained texts and the immediate-mode GUI.
//
// Owns: the two font files' bytes (read once; the atlas bakes every size from
// them) and pointers into the ImGui font atlas it filled; the atlas belongs
// to the UI system's ImGui context and must not be rebuilt after this object
// is gone. Works without GL (the atlas is
// built on the CPU) and without an ImGui context (engine/ui/font_bake.h builds
// it ahead on a worker). When the font files are missing, ImGui's built-in
// font stands in.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

struct ImFont;
struct ImFontAtlas;
struct ImDrawList;

namespace engine {

constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

struct TextLine {
    size_t begin = 0; // byte range in the text
    size_t end = 0;
    glm::vec2 position{0.0f}; // top-left of the line, pixels
    float width = 0;
};

struct TextStyle {
    FontStyle fontStyle = FontStyle::Normal;
    float pixelSize = 16;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = false;
    float lineSpacing = 1;
    bool operator==(const TextStyle&) const = default;
};

class UiFonts {
public:
    // Adds the fonts to `atlas` and builds it. False when the files were
    // missing: `problem` then says so in a line for the log (nothing is logged
    // here, so a worker thread may build).
    bool build(ImFontAtlas& atlas, const std::string& fontDir, std::string& problem);
    bool fromFiles() const { return fromFiles_; }

    ImFont* pick(FontStyle style, float pixelSize) const;
    // Lines of `text` placed in `rect` (wrapping at its width when style.wrap).
    std::vector<TextLine> layout(std::string_view text, const TextStyle& style, const UiRect& rect) const;
    // Width and height of the text's block, unwrapped (or wrapped at wrapWidth > 0).
    glm::vec2 measure(std::string_view text, FontStyle fontStyle, float pixelSize, float wrapWidth = 0) const;
    void draw(ImDrawList& list, std::string_view text, const TextStyle& style, const UiRect& rect,
              glm::vec4 colour) const;

    static const std::vector<float>& bakedSizes();

private:
    std::vector<ImFont*> regular_, bold_; // one per baked size
    std::vector<char> regularData_, boldData_; // the font files, read once; the atlas points into them
    bool fromFiles_ = false;
};

} // namespace engine
