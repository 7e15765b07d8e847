/*
 * Loads the guns' figures from the content folder's guns.json and hands them to weapons and to
 * stats panels. Both components go through figureFor, which finds the list by way of the scene
 * manager and gunFigures, where the parsed file is cached. When the list or the gun number is
 * missing, figureFor gives null and the component leaves its object as it was authored. One source
 * for both means the panel shows the same figures the weapon is given.
 */
#include "game/progression/gun_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/world.h"
#include "engine/data/json_reader.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/widget_refs.h"
#include "kit/fps/weapon_behavior.h"

namespace game {

namespace {
constexpr size_t kMaxGuns = 99;

GunFigure readGun(const engine::Json& j, const std::string& path) {
    engine::JsonObject o(j, path);
    GunFigure g;
    g.damage = o.requiredNumber("damage", 0, 1e6);
    g.fireRate = o.requiredNumber("fireRate", 0.01, 60);
    g.range = o.requiredNumber("range", 0.1, 1e5);
    g.magazine = static_cast<int>(engine::asInteger(o.require("magazine"), o.field("magazine"), 1, 10000));
    g.pellets = static_cast<int>(engine::asInteger(o.require("pellets"), o.field("pellets"), 1, 100));
    g.spread = o.requiredNumber("spread", 0, 45);
    g.recoil = o.requiredNumber("recoil", 0, 45);
    g.reloadTime = o.requiredNumber("reloadTime", 0, 60);
    g.automatic = engine::asBool(o.require("automatic"), o.field("automatic"));
    o.done();
    return g;
}

const std::vector<GunFigure>* figuresOf(const engine::Component& c) {
    auto* scenes = c.world().service<engine::SceneManager>();
    return scenes ? gunFigures(scenes->contentDir()) : nullptr;
}

// Gun numbers start at 1, so gun 1 is the first entry of the list. A missing list is not logged
// here, because gunFigures has already reported a file it could not use.
const GunFigure* figureFor(const engine::Component& c, int gunNumber) {
    const std::vector<GunFigure>* all = figuresOf(c);
    if (!all) return nullptr;
    if (gunNumber < 1 || gunNumber > static_cast<int>(all->size())) {
        engine::logLine("gun figures: no gun " + std::to_string(gunNumber) + " for '" + c.gameObject().name() + "'");
        return nullptr;
    }
    // Points into the cached list, whose entries are not removed, so the pointer stays good after
    // the call.
    return &(*all)[static_cast<size_t>(gunNumber - 1)];
}

// An unset image is skipped, and the share is held within 0 to 1.
void setFill(const engine::Ref<engine::Image>& i, double share) {
    if (engine::Image* x = i.get()) x->fillAmount = static_cast<float>(std::clamp(share, 0.0, 1.0));
}
} // namespace

std::optional<std::vector<GunFigure>> parseGunFigures(const std::string& text, const std::string& file,
                                                      std::string& error) {
    std::optional<engine::Json> doc = engine::parseJson(text, file, error);
    if (!doc) return std::nullopt;
    std::vector<GunFigure> out;
    // The lambda below updates this while it reads, so an error names the gun being read: the
    // second entry is "gun 2", with the path "guns[1]".
    engine::DataPlace place{file, "", "", ""};
    const bool ok = engine::readChecked(place, error, [&] {
        engine::JsonObject root(*doc, "");
        const engine::Json* guns = root.array("guns", kMaxGuns);
        // The loop relies on failData not returning, since it uses guns without another check.
        if (!guns || guns->empty()) engine::failData("guns", "must list at least one gun");
        for (size_t i = 0; i < guns->size(); ++i) {
            place.object = "gun " + std::to_string(i + 1);
            out.push_back(readGun((*guns)[i], "guns[" + std::to_string(i) + "]"));
        }
        // Cleared so that a complaint about the root object is not pinned on the last gun.
        place.object.clear();
        root.done();
    });
    if (!ok) return std::nullopt;
    return out;
}

const std::vector<GunFigure>* gunFigures(const std::string& contentDir) {
    // Read once: a bad file is reported once, not for every weapon and panel.
    static std::map<std::string, std::unique_ptr<std::vector<GunFigure>>> cache;
    auto it = cache.find(contentDir);
    if (it == cache.end()) {
        const std::string path = contentDir + "/weapons/guns.json";
        std::ifstream in(path);
        std::unique_ptr<std::vector<GunFigure>> figures;
        if (!in) {
            engine::logLine("gun figures: cannot read " + path);
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            std::string error;
            if (auto parsed = parseGunFigures(ss.str(), path, error)) figures = std::make_unique<std::vector<GunFigure>>(*parsed);
            else engine::logLine(error);
        }
        // A failed read is stored too, as a null entry, so it is not tried again while the program
        // runs; an edited file is picked up at the next launch.
        it = cache.emplace(contentDir, std::move(figures)).first;
    }
    return it->second.get();
}

std::string damageText(const GunFigure& g) { return std::to_string(static_cast<long long>(std::lround(g.damage))); }
// Turns seconds between shots into shots per second: 0.1 reads "10.0 / s", 0.3 reads "3.3 / s".
std::string fireRateText(const GunFigure& g) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f / s", 1.0 / g.fireRate);
    return buf;
}
std::string rangeText(const GunFigure& g) { return std::to_string(static_cast<long long>(std::lround(g.range))) + " m"; }
std::string magazineText(const GunFigure& g) { return std::to_string(g.magazine) + " rounds"; }

void GunFigures::describe(engine::TypeBuilder<GunFigures>& t) { t.field("gunNumber", &GunFigures::gunNumber); }

// Overwrites the weapon's authored values, or none of them if the object has no weapon or the
// figures are missing.
void GunFigures::awake() {
    auto* weapon = getComponent<kit::fps::WeaponBehavior>();
    const GunFigure* g = weapon ? figureFor(*this, gunNumber) : nullptr;
    if (!g) return;
    weapon->damage = static_cast<float>(g->damage);
    weapon->fireRate = static_cast<float>(g->fireRate);
    weapon->range = static_cast<float>(g->range);
    // All three get the magazine size, so the weapon begins full; inside a level the hunt's start
    // hook replaces them with the level's bullets.
    weapon->bulletsLeft = weapon->bulletsPerClip = weapon->bulletsToReload = g->magazine;
    weapon->projectileCount = g->pellets;
    weapon->spread = static_cast<float>(g->spread);
    weapon->recoil = static_cast<float>(g->recoil);
    weapon->reloadTime = static_cast<float>(g->reloadTime);
    weapon->semiAuto = !g->automatic;
}

void GunStatsPanel::describe(engine::TypeBuilder<GunStatsPanel>& t) {
    t.field("gunNumber", &GunStatsPanel::gunNumber)
        .field("damageText", &GunStatsPanel::damageText)
        .field("damageBar", &GunStatsPanel::damageBar)
        .field("fireRateText", &GunStatsPanel::fireRateText)
        .field("fireRateBar", &GunStatsPanel::fireRateBar)
        .field("rangeText", &GunStatsPanel::rangeText)
        .field("rangeBar", &GunStatsPanel::rangeBar)
        .field("magazineText", &GunStatsPanel::magazineText)
        .field("magazineBar", &GunStatsPanel::magazineBar);
}

// Bars are relative to the best gun in the list, not to a fixed scale: with damages of 40 and 80,
// the weaker gun's bar fills to 0.5. Adding a stronger gun therefore shortens the others' bars.
void GunStatsPanel::awake() {
    const GunFigure* g = figureFor(*this, gunNumber);
    if (!g) return;
    // Cannot be null here, as figureFor has just found a gun in the same cached list.
    const std::vector<GunFigure>& all = *figuresOf(*this);
    double damage = 0, rate = 0, range = 0, magazine = 0;
    for (const GunFigure& x : all) {
        damage = std::max(damage, x.damage);
        // Compared as shots per second so that the faster gun gets the longer bar: intervals of
        // 0.5 and 0.1 s are 2 and 10 shots, so the slow gun fills 0.2.
        rate = std::max(rate, 1.0 / x.fireRate);
        range = std::max(range, x.range);
        magazine = std::max(magazine, static_cast<double>(x.magazine));
    }
    // The game:: prefix is needed because the panel's text fields hide the functions of the same
    // names.
    setText(damageText, game::damageText(*g));
    setText(fireRateText, game::fireRateText(*g));
    setText(rangeText, game::rangeText(*g));
    setText(magazineText, game::magazineText(*g));
    // Damage may be 0 for every gun, so this maximum needs a guard; the other three are kept above
    // zero by readGun's bounds.
    setFill(damageBar, damage > 0 ? g->damage / damage : 0);
    setFill(fireRateBar, (1.0 / g->fireRate) / rate);
    setFill(rangeBar, g->range / range);
    setFill(magazineBar, g->magazine / magazine);
}

} // namespace game
