#include "engine/ui/ui_fonts.h"

#include <cfloat>
#include <cmath>
#include <fstream>

#include <imgui.h>

#include "engine/ui/imgui_colour.h"

namespace engine {

namespace {

// The whole file in one read, or nothing when it cannot be read. (Copying it
// through stream iterators a byte at a time cost more than baking a size.)
std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return {};
    return bytes;
}

using ui_detail::toColour;

// Lines of one paragraph (no '\n' inside), wrapped at wrapWidth when > 0.
void breakParagraph(const ImFont& font, float px, std::string_view text, size_t offset, float wrapWidth,
                    std::vector<TextLine>& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const float scale = px / font.FontSize;
    const char* s = begin;
    if (s == end) {
        out.push_back(TextLine{offset, offset, {}, 0});
        return;
    }
    while (s < end) {
        const char* lineEnd = end;
        if (wrapWidth > 0) {
            lineEnd = font.CalcWordWrapPositionA(scale, s, end, wrapWidth);
            if (lineEnd <= s) { // a single glyph wider than the rect: keep it whole
                lineEnd = s + 1;
                while (lineEnd < end && (static_cast<unsigned char>(*lineEnd) & 0xC0) == 0x80) ++lineEnd;
            }
        }
        const char* visibleEnd = lineEnd;
        while (visibleEnd > s && (visibleEnd[-1] == ' ' || visibleEnd[-1] == '\t')) --visibleEnd;
        TextLine line;
        line.begin = offset + static_cast<size_t>(s - begin);
        line.end = offset + static_cast<size_t>(visibleEnd - begin);
        line.width = font.CalcTextSizeA(px, FLT_MAX, 0.0f, s, visibleEnd).x;
        out.push_back(line);
        s = lineEnd;
        if (wrapWidth > 0)
            while (s < end && (*s == ' ' || *s == '\t')) ++s; // a wrapped line does not start with blanks
    }
}

// Adds one size of a font whose file this object keeps. ImGui copies a file
// it does not own for every size it is added at (16 copies of 0.7 MB, each
// fresh memory to fault in); told that it owns the bytes it takes the pointer
// instead, and the flag is put back on its own record of the font at once, so
// that it never frees what the vector here holds.
ImFont* addShared(ImFontAtlas& atlas, std::vector<char>& file, float size, ImFontConfig cfg) {
    cfg.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFontFromMemoryTTF(file.data(), static_cast<int>(file.size()), size, &cfg);
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

} // namespace

// The characters baked: printable ASCII, which every text of the game is
// written in. Baking Latin-1 as well cost more than twice the raster time at
// start-up; a text that needs more characters adds their range here (the
// others show ImGui's fallback '?').
const ImWchar kGlyphRanges[] = {0x0020, 0x007E, 0};

const std::vector<float>& UiFonts::bakedSizes() {
    static const std::vector<float> sizes = {13, 16, 20, 26, 34, 44, 58, 76};
    return sizes;
}

bool UiFonts::build(ImFontAtlas& atlas, const std::string& fontDir, std::string& problem) {
    regular_.clear();
    bold_.clear();
    const std::string regularPath = fontDir + "/DejaVuSans.ttf";
    const std::string boldPath = fontDir + "/DejaVuSans-Bold.ttf";
    // Each file is read once and every size is baked from that copy.
    regularData_ = readFile(regularPath);
    boldData_ = readFile(boldPath);
    fromFiles_ = !regularData_.empty() && !boldData_.empty();
    if (!fromFiles_) {
        problem = "ui: the fonts " + regularPath + " and " + boldPath +
                  " are not there (Debian package fonts-dejavu-core); texts use the built-in font";
        ImFont* f = atlas.AddFontDefault();
        regular_.assign(bakedSizes().size(), f);
        bold_ = regular_;
    } else {
        for (float size : bakedSizes()) {
            ImFontConfig cfg;
            // Small sizes gain from horizontal oversampling; large ones have pixels to spare.
            cfg.OversampleH = size < 30 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            cfg.GlyphRanges = kGlyphRanges;
            regular_.push_back(addShared(atlas, regularData_, size, cfg));
            bold_.push_back(addShared(atlas, boldData_, size, cfg));
        }
    }
    atlas.Build();
    return fromFiles_;
}

ImFont* UiFonts::pick(FontStyle style, float pixelSize) const {
    const std::vector<ImFont*>& list = style == FontStyle::Bold ? bold_ : regular_;
    if (list.empty()) return nullptr;
    const auto& sizes = bakedSizes();
    for (size_t i = 0; i < sizes.size() && i < list.size(); ++i)
        if (sizes[i] >= pixelSize - 0.01f) return list[i];
    return list.back();
}

std::vector<TextLine> UiFonts::layout(std::string_view text, const TextStyle& style, const UiRect& rect) const {
    std::vector<TextLine> lines;
    const ImFont* font = pick(style.fontStyle, style.pixelSize);
    if (!font || style.pixelSize <= 0) return lines;
    const float wrapWidth = style.wrap ? std::max(rect.size().x, 1.0f) : 0.0f;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        breakParagraph(*font, style.pixelSize, para, start, wrapWidth, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const float lineHeight = style.pixelSize * style.lineSpacing;
    const float blockHeight = style.pixelSize + lineHeight * static_cast<float>(lines.size() - 1);
    const int a = static_cast<int>(style.alignment);
    const int column = a % 3, row = a / 3;
    float y = rect.min.y;
    if (row == 1) y = rect.center().y - blockHeight * 0.5f;
    else if (row == 2) y = rect.max.y - blockHeight;
    for (TextLine& l : lines) {
        float x = rect.min.x;
        if (column == 1) x = rect.center().x - l.width * 0.5f;
        else if (column == 2) x = rect.max.x - l.width;
        l.position = glm::vec2(std::round(x), std::round(y));
        y += lineHeight;
    }
    return lines;
}

glm::vec2 UiFonts::measure(std::string_view text, FontStyle fontStyle, float pixelSize, float wrapWidth) const {
    TextStyle style;
    style.fontStyle = fontStyle;
    style.pixelSize = pixelSize;
    style.wrap = wrapWidth > 0;
    const auto lines = layout(text, style, UiRect{glm::vec2(0.0f), glm::vec2(wrapWidth > 0 ? wrapWidth : 0.0f, 0.0f)});
    if (lines.empty()) return glm::vec2(0.0f);
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    return glm::vec2(w, pixelSize + pixelSize * static_cast<float>(lines.size() - 1));
}

void UiFonts::draw(ImDrawList& list, std::string_view text, const TextStyle& style, const UiRect& rect,
                   glm::vec4 colour) const {
    ImFont* font = pick(style.fontStyle, style.pixelSize);
    if (!font || colour.a <= 0) return;
    const ImU32 col = toColour(colour);
    for (const TextLine& l : layout(text, style, rect)) {
        if (l.end <= l.begin) continue;
        list.AddText(font, style.pixelSize, ImVec2(l.position.x, l.position.y), col, text.data() + l.begin,
                     text.data() + l.end);
    }
}

} // namespace engine
