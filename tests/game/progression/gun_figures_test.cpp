// The guns' figures: one file read by the weapons and by the store's
// statistics panels. The store is the real "Store" scene and the weapons come
// from the real player template, so a panel that says one thing while the gun
// does another fails here.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/instantiate.h"
#include "game/progression/gun_figures.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"
#include "progression_fixture.h"

namespace {

using game::testing::ProgressionWorld;

// Reads the text a named object displays, as the player would see it. A name that isn't found, or
// an object without a Text, gives a string such as "<no text Gun3 Range Value>" instead of a null
// dereference, so the comparison fails and says which label was absent.
std::string shown(ProgressionWorld& w, const std::string& name) {
    engine::GameObject* o = w.world.find(name);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no text " + name + ">";
}
// Counterpart of shown() for the bars. The -1 for a missing object or Image lies outside the 0 to
// 1 range of a fill, so the check for more than 0 catches it.
float fill(ProgressionWorld& w, const std::string& name) {
    engine::GameObject* o = w.world.find(name);
    auto* i = o ? o->getComponent<engine::Image>() : nullptr;
    return i ? i->fillAmount : -1;
}

// Walks the store and the player's weapons through guns 1 to 5 in step, and compares each panel
// with the live WeaponBehavior instead of figures written here. Changing a gun's figures therefore
// needs no change in this test.
TEST(GunFigures, EachStorePanelShowsWhatItsGunInTheHandsDoes) {
    ProgressionWorld w;
    w.open("Store");
    std::string error;
    const engine::Prefab player{"Player", w.scenes->templates().get("Player", error)};
    ASSERT_TRUE(player) << error;
    engine::GameObject* body = engine::instantiate(w.world, player, {0, 0, 0});
    ASSERT_NE(body, nullptr);
    w.frame();
    auto* weapons = body->getComponentInChildren<kit::fps::PlayerWeapons>();
    ASSERT_NE(weapons, nullptr);

    // Highest fill seen for each bar over the five guns, in the order of the names in bars below.
    float fullest[4] = {0, 0, 0, 0};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("gun " + std::to_string(n));
        // The argument is a step, not a gun number: 0 stays on gun 1, then four steps of 1 reach
        // gun 5. The check on currentGun() below proves that store and hands are on the same gun
        // before anything is compared.
        w.store().NextPrevGun(n == 1 ? 0 : 1); // the store shows gun n and so wakes its panel
        ASSERT_TRUE(weapons->selectWeapon(n));  // the gun taken in hand
        w.frame();
        ASSERT_EQ(w.store().currentGun(), n);
        engine::Transform* gunPlace = body->transform().find("FPS Main/FPS Camera/Weapons/Gun " + std::to_string(n));
        engine::GameObject* gunObject = gunPlace ? &gunPlace->gameObject() : nullptr;
        ASSERT_NE(gunObject, nullptr);
        const kit::fps::WeaponBehavior& gun = *gunObject->getComponent<kit::fps::WeaponBehavior>();
        const std::string g = "Gun" + std::to_string(n) + " ";
        char rate[32];
        // The gun keeps seconds between shots while the panel shows shots per second, so the
        // figure is inverted and cut to one decimal: 0.35 s gives 2.857 and reads "2.9 / s".
        std::snprintf(rate, sizeof rate, "%.1f / s", 1.0 / gun.fireRate);
        EXPECT_EQ(shown(w, g + "Damage Value"), std::to_string(std::lround(gun.damage)));
        EXPECT_EQ(shown(w, g + "Fire rate Value"), rate);
        EXPECT_EQ(shown(w, g + "Range Value"), std::to_string(std::lround(gun.range)) + " m");
        EXPECT_EQ(shown(w, g + "Magazine Value"), std::to_string(gun.bulletsPerClip) + " rounds");
        const char* bars[] = {"Damage Bar", "Fire rate Bar", "Range Bar", "Magazine Bar"};
        for (int b = 0; b < 4; ++b) {
            const float f = fill(w, g + bars[b]);
            EXPECT_GT(f, 0.0f) << bars[b];
            EXPECT_LE(f, 1.0f) << bars[b];
            fullest[b] = std::max(fullest[b], f);
        }
    }
    // Together with the limit of 1 above, this shows that each bar is scaled to the best of the
    // five guns: a scale set too high would leave its largest fill short of 1.
    for (float f : fullest) EXPECT_FLOAT_EQ(f, 1.0f) << "the best of the five fills its bar";
}

// Each case breaks one thing in an otherwise plausible file. The parser must return no value and
// put both the file's name and the faulty part in its error.
TEST(GunFigures, ABadFileIsRefusedNamingTheGunAndTheField) {
    // One complete gun record without the list around it. The cases wrap it in a "guns" array, and
    // the unknown-key case cuts off its closing brace to append one more field.
    const std::string good = R"({"damage": 25, "fireRate": 0.35, "range": 60, "magazine": 8, "pellets": 1,
                                 "spread": 0.6, "recoil": 1.6, "reloadTime": 1.2, "automatic": false})";
    struct Case {
        const char* what;
        std::string text;
        const char* mentions;
    } cases[] = {
        {"no guns", R"({"guns": []})", "guns"},
        {"a missing figure", R"({"guns": [)" + good + R"(, {"damage": 40}]})", "gun 2"},
        {"a magazine that is not whole", R"({"guns": [{"damage": 25, "fireRate": 0.35, "range": 60, "magazine": 7.5,
            "pellets": 1, "spread": 0.6, "recoil": 1.6, "reloadTime": 1.2, "automatic": false}]})", "magazine"},
        {"no time between shots", R"({"guns": [{"damage": 25, "fireRate": 0, "range": 60, "magazine": 8,
            "pellets": 1, "spread": 0.6, "recoil": 1.6, "reloadTime": 1.2, "automatic": false}]})", "fireRate"},
        {"an unknown key", R"({"guns": [)" + good.substr(0, good.size() - 1) + R"(, "colour": 3}]})", "colour"},
        {"not JSON", "{\"guns\": [", "guns.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The text is passed in directly, and the path only labels the messages, so no file is
        // read here.
        EXPECT_FALSE(game::parseGunFigures(c.text, "weapons/guns.json", error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find("weapons/guns.json"), std::string::npos) << error;
    }
    std::string error;
    // The same record is accepted when nothing is wrong with it, so the refusals above come from
    // the change each case makes.
    auto one = game::parseGunFigures(R"({"guns": [)" + good + "]}", "weapons/guns.json", error);
    ASSERT_TRUE(one.has_value()) << error;
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0].magazine, 8);
    EXPECT_DOUBLE_EQ((*one)[0].fireRate, 0.35);
}

} // namespace
