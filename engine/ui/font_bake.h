#pragma once
// The user interface's fonts baked ahead, on a worker thread, so that the bake
// (tens of milliseconds of glyph rasterising) runs while start-up does its
// other slow work, opening the window above all, instead of after it.
//
//   auto fonts = engine::FontBake::start();   // first thing the program does
//   ... open the window ...
//   setup.engine.uiFonts = fonts;            // the UI system takes the atlas, waiting if need be
//
// ImGui counts every allocation in whichever ImGui context is current, a
// process-wide pointer, and the atlas allocates as it bakes: start a bake only
// while no ImGui context exists, and hand it to the UI system, which waits for
// the bake to end before it makes its context. The worker logs nothing; what
// went wrong (no font files) travels with the result and the UI system logs it.
//
// Owns: the worker and, until take(), the atlas and the fonts it baked.
#include <future>
#include <memory>
#include <string>

#include "engine/ui/ui_fonts.h"

namespace engine {

struct BakedFonts {
    std::unique_ptr<ImFontAtlas> atlas; // built; the fonts point into it
    UiFonts fonts;
    std::string problem; // a line for the log, or empty
};

// The bake itself, on the calling thread.
BakedFonts bakeFonts(const std::string& fontDir);

class FontBake {
public:
    static std::shared_ptr<FontBake> start(std::string fontDir = kDefaultFontDir);
    explicit FontBake(std::string fontDir);
    ~FontBake(); // waits for the worker
    FontBake(const FontBake&) = delete;
    FontBake& operator=(const FontBake&) = delete;

    // Waits for the bake and hands its result over; once only (a second call is a fault).
    BakedFonts take();

private:
    std::future<BakedFonts> result_;
};

} // namespace engine
