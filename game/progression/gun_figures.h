#pragma once
// The five guns' figures, in one file (content/weapons/guns.json) that both
// the weapons in the player's hands and the store's statistics panels read,
// so what the store promises is what the gun does. Entry i is gun number
// i + 1, as in the store's list and the "GUN_" keys.
//
//   {"guns": [{"damage": 25, "fireRate": 0.35, "range": 60, "magazine": 8, "pellets": 1,
//              "spread": 0.6, "recoil": 1.6, "reloadTime": 1.2, "automatic": false}, ...]}
//
// fireRate is seconds between shots (the store shows shots a second);
// spread and recoil are degrees; every key is required, and a bad file is
// refused whole with one line naming the file, the gun and the field.
//
//   GunFigures      on a weapon object: at awake (before the kit's weapon
//                   starts and clamps its ammunition) writes gun `gunNumber`'s
//                   figures into the WeaponBehavior beside it
//   GunStatsPanel   on a store statistics panel: at awake writes gun
//                   `gunNumber`'s damage, fire rate, range and magazine into
//                   its texts, and fills each bar by the figure's share of the
//                   largest among the guns
// Either logs one line and leaves its object as the scene made it when the
// file or the gun is missing.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

struct GunFigure {
    double damage = 0, fireRate = 0, range = 0;
    int magazine = 0, pellets = 1;
    double spread = 0, recoil = 0, reloadTime = 0;
    bool automatic = false;
};

// Reads a figures file's text; nothing (and `error` set) when it is bad.
std::optional<std::vector<GunFigure>> parseGunFigures(const std::string& text, const std::string& file,
                                                      std::string& error);
// <contentDir>/weapons/guns.json, read once per folder for the process.
const std::vector<GunFigure>* gunFigures(const std::string& contentDir);

// The texts the store shows for a gun.
std::string damageText(const GunFigure& g);
std::string fireRateText(const GunFigure& g); // "2.9 / s"
std::string rangeText(const GunFigure& g);    // "60 m"
std::string magazineText(const GunFigure& g); // "8 rounds"

class GunFigures : public engine::Component {
public:
    int gunNumber = 1;
    static void describe(engine::TypeBuilder<GunFigures>& t);
    void awake() override;
};

class GunStatsPanel : public engine::Component {
public:
    int gunNumber = 1;
    engine::Ref<engine::Text> damageText, fireRateText, rangeText, magazineText;
    engine::Ref<engine::Image> damageBar, fireRateBar, rangeBar, magazineBar;
    static void describe(engine::TypeBuilder<GunStatsPanel>& t);
    void awake() override;
};

} // namespace game
