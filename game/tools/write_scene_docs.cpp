// Rewrites the generated part of docs/scene-files.md from the game's
// component registry (every engine, kit and game type a scene can name).
//   reedwater_write_scene_docs docs/scene-files.md          rewrite it
//   reedwater_write_scene_docs --check docs/scene-files.md  exit 1 when it is stale
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/core/component_docs.h"
#include "engine/core/component_type.h"
#include "game/register_game.h"

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::cerr << "usage: reedwater_write_scene_docs [--check] docs/scene-files.md\n";
        return 2;
    }
    const std::string path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "reedwater_write_scene_docs: cannot read " << path << "\n";
        return 2;
    }
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::ComponentRegistry registry;
    game::registerGameComponents(registry);
    const std::string after = engine::withGeneratedTypes(before, registry);
    if (check) {
        if (after == before) return 0;
        std::cerr << path << " does not list the component types and fields the game registers: after changing a "
                     "describe(), run " << argv[0] << " " << path << " and commit the file\n";
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << after;
    return out.good() ? 0 : 1;
}
