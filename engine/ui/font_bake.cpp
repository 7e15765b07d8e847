/*
 * Bakes the fonts on a separate thread and passes the result, problem text included, through a
 * future that can be emptied once.
 */
#include "engine/ui/font_bake.h"

#include <imgui.h>

#include "engine/log/check.h"

namespace engine {

BakedFonts bakeFonts(const std::string& fontDir) {
    BakedFonts out;
    // On the heap the atlas keeps its address while BakedFonts is moved through the future.
    out.atlas = std::make_unique<ImFontAtlas>();
    out.fonts.build(*out.atlas, fontDir, out.problem);
    return out;
}

std::shared_ptr<FontBake> FontBake::start(std::string fontDir) { return std::make_shared<FontBake>(std::move(fontDir)); }

FontBake::FontBake(std::string fontDir)
    : result_(std::async(std::launch::async, [dir = std::move(fontDir)] { return bakeFonts(dir); })) {}

FontBake::~FontBake() {
    // After take() the future is no longer valid and must not be waited on.
    if (result_.valid()) result_.wait();
}

BakedFonts FontBake::take() {
    ENGINE_CHECK(result_.valid(), "hand a FontBake to one UI system only: its fonts are taken once");
    return result_.get();
}

} // namespace engine
