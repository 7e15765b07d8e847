#include <string>
#include <string_view>

#include "engine/core/component_type.h"
#include "engine/scene/scene_parser.h"
#include "engine/scene/template_cache.h"
#include "fuzz/entries.h"
#include "game/register_game.h"

namespace fuzzing {

namespace {
struct GameTypes {
    engine::ComponentRegistry registry;
    engine::TemplateCache templates{registry, std::string(REEDWATER_CONTENT_DIR) + "/templates"};
    GameTypes() { game::registerGameComponents(registry); }
};
} // namespace

void gameSceneBytes(const std::uint8_t* data, std::size_t size) {
    static GameTypes types; // the registry is filled once and only read afterwards, as in the game
    const engine::SceneParseResult r =
        engine::parseScene(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", types.registry,
                           types.templates.source());
    // Exactly one of a scene and a message.
    if ((r.scene == nullptr) == r.error.empty()) __builtin_trap();
}

} // namespace fuzzing
