// Writes the game's icon set for installing: <out>/<n>x<n>/apps/reedwater.png
// for each size given, in the freedesktop "hicolor" layout.
//   reedwater_make_icons OUT_DIR SIZE...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb_image_write.h>

#include "game/icon/app_icon.h"

// Sizes are handled one by one, so a bad one ends the run with the earlier icons already written.
// Exit code 2 means wrong arguments, 1 a failed write.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text that does not start with a number, which the range check then
        // refuses.
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "%s: bad icon size '%s'\n", argv[0], argv[i]);
            return 2;
        }
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string file = (folder / "reedwater.png").string();
        const auto pixels = game::drawAppIcon(size);
        // A folder error is tested first, so no write is tried without the folder. The last
        // argument is the row length in bytes, four per pixel.
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
            return 1;
        }
    }
    return 0;
}
