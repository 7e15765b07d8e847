#pragma once
// The engine's part of the one world set-up: every engine service a world of
// the game uses, installed from one options record in one fixed order. The
// program, the benchmarks, the picture tools and the test fixtures all reach
// it through game::setUpWorld (game/world_setup.h), which adds the kit's and
// the game's parts after this one; only engine tests call it directly.
//
// Install order, the contract (a service may use those above it, never one below):
//    1. random seed            (when given)
//    2. preference store       (the given store, else one in memory)
//    3. screen                 (its actual size when given)
//    4. quality settings
//    5. input                  (snapshot first thing in every frame)
//    6. user interface         (widgets and presses; needs input)
//    7. replay, then record    (feed and watch input; the replay finds widgets through the UI)
//    8. audio                  (OpenAL Soft; silent when no device opens)
//    9. scene manager, then the animation clips (content/anims, read on first use)
//   10. physics               (stepped in the fixed step, one Bullet world per loaded scene), then
//       navigation            (meshes cached under content/navmesh or the user's cache; one crowd update a frame)
//   11. render system          (only with a current GL context: `drawableSize` set), then the UI's GL drawing
//
// Callers must not: install any of these services themselves before or
// after (install once, here), or let the GL context go before
// shutDownEngineServices(); a world without a window leaves drawableSize unset.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/audio/audio_system.h"
#include "engine/prefs/prefs_store.h"

namespace engine {

class World;
class Screen;
class QualitySettings;
class Input;
class UiSystem;
class FontBake;
class AudioService;
class SceneManager;
class RenderSystem;
class PhysicsSystem;
class NavSystem;
namespace anim {
class ClipLibrary;
}

struct EngineSetup {
    std::optional<std::uint64_t> seed;     // the world's random numbers; none: as the world starts them
    std::optional<PrefsStore> prefs;       // the player's store, moved into the world; none: in memory
    std::string contentDir;                // scenes, templates, pictures, fonts' pictures, sounds, models
    glm::ivec2 screenSize{0, 0};           // the screen's actual size until a window reports one; 0: unknown

    bool input = true;
    bool ui = true;                        // implies input
    std::function<glm::vec2()> uiSize;     // what the UI lays out on; unset: the screen's actual size
    std::shared_ptr<FontBake> uiFonts;     // the UI's fonts baked ahead (engine/ui/font_bake.h); unset: baked at 6.
    std::string replayFile;                // play this script through input (implies the UI)
    std::string recordFile;                // record every frame's input into this file
    bool audio = true;
    audio::AudioOptions audioOptions;
    std::shared_ptr<audio::DeviceOpening> audioDevice; // being opened already (audio::openDeviceAhead); unset: opened here
    bool scenes = true;
    bool physics = true;                   // colliders, bodies, triggers and casts
    bool navigation = true;                // navigation meshes and agents (needs physics for its geometry)

    // A GL context is current: the render system draws the scenes into this
    // size and, when drawUi, the UI is drawn with GL.
    std::function<glm::ivec2()> drawableSize;
    bool drawUi = true;
};

// What was installed (null where the options left a service out).
struct EngineServices {
    PrefsStore* prefs = nullptr;
    Screen* screen = nullptr;
    QualitySettings* quality = nullptr;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    AudioService* audio = nullptr;
    SceneManager* scenes = nullptr;
    anim::ClipLibrary* clips = nullptr;
    PhysicsSystem* physics = nullptr;
    NavSystem* navigation = nullptr;
    RenderSystem* render = nullptr;
    bool ok = true; // false: the replay or the record file could not be started (already logged)
};

// Installs the services in the order above. On a replay or record failure
// it stops there and returns ok = false; what was installed stays.
EngineServices installEngineServices(World& world, EngineSetup setup);

// Lets go of the GL side (the UI's GL drawing, then the render system's GL
// objects) while the context still exists. Safe to call more than once.
void shutDownEngineServices(EngineServices& services);

} // namespace engine
