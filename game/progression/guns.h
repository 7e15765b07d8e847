#pragma once
// One gun of the store as the scene lists it: its name, its picture (a sprite
// name: content/ui/<name>.png or a built-in one), its statistics panel and its
// price. The store's `guns` list is in display order; entry i is gun number
// i + 1, whose ownership is the preference key "GUN_" + (i + 1).
//
// In a scene file each entry is an object with the keys below (all optional
// but gunName, gunImage and gunPrice are expected; unknown keys are errors):
//   {"gunName": "Wren Pistol", "gunImage": "gun_1", "gunStats": "Gun1Stats", "gunPrice": 0}
// `isUnlocked` is filled from the gun's key when the store starts; a value in
// the file is overwritten then.
#include <string>

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"

namespace game {

struct Guns {
    bool isUnlocked = false;
    std::string gunName;
    std::string gunImage;                    // picture shown in the store
    engine::Ref<engine::GameObject> gunStats; // this gun's statistics panel
    int gunPrice = 0;                        // coins
};

} // namespace game

namespace engine {
template <>
struct FieldCodec<game::Guns> {
    static bool read(const Json& j, game::Guns& out, FieldReader& r);
    static std::string kind() { return "gun {isUnlocked, gunName, gunImage, gunStats, gunPrice}"; }
};
} // namespace engine
