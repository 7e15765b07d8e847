// The store's gun list as a level designer writes it in a scene file: a good
// list is read entry by entry, and each mistake is refused with a message
// that names the entry and the key.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/component_type.h"
#include "engine/scene/scene_parser.h"
#include "game/register_game.h"

namespace {

// Splices the given text, unquoted, in as the value of the "guns" field, so a case can pass any
// JSON value, even one that is not a list. The scene also holds an object named Gun1Stats, which
// gives "gunStats" something to refer to.
std::string storeWith(const std::string& guns) {
    return R"({"objects": [{"name": "Gun1Stats"},
                          {"name": "S", "components": [{"type": "StoreManager", "fields": {"guns": )" +
           guns + "}}]}]}";
}

// Runs the scene parser alone, without a world or a scene file; "Test.json" is only the name it is
// given for the text.
engine::SceneParseResult parse(const std::string& text) {
    // Built on the first call and shared by the later ones, since registering the game's
    // components gives the same result each time.
    static engine::ComponentRegistry types = [] {
        engine::ComponentRegistry r;
        game::registerGameComponents(r);
        return r;
    }();
    return engine::parseScene(text, "Test.json", types,
                              [](const std::string&, std::string& error) -> std::shared_ptr<const engine::ObjectTemplate> {
                                  // These scenes use no templates, so a request for one is
                                  // answered with an error and ends in a failed parse.
                                  error = "no templates here";
                                  return nullptr;
                              });
}

// Covers two values that could be mistaken for absent ones: a price of 0 and null statistics are
// both accepted.
TEST(GunList, AGoodListIsRead) {
    const auto r = parse(storeWith(R"([{"gunName": "Wren Pistol", "gunImage": "gun_1", "gunStats": "Gun1Stats", "gunPrice": 0},
                                       {"gunName": "Marsh Revolver", "gunImage": "gun_2", "gunStats": null, "gunPrice": 500}])"));
    EXPECT_TRUE(r.scene) << r.error;
}

TEST(GunList, MistakesAreRefusedNamingTheEntryAndTheKey) {
    struct Case {
        const char* what;
        const char* guns;
        const char* mentions;
    };
    // Elements are counted from 0, so the 5 after one good gun is element 1. The price of
    // 3000000000 is a whole number but exceeds 2147483647, the largest signed 32-bit value.
    const Case cases[] = {
        {"not a list", R"({"gunName": "A"})", "field \"guns\": expected an array"},
        {"an entry that is not an object", R"([{"gunName": "A"}, 5])", "element 1: expected a gun"},
        {"an unknown key", R"([{"gunName": "A", "gunDamage": 3}])", "element 0: unknown key \"gunDamage\" in a gun"},
        {"a price that is not a whole number", R"([{"gunName": "A", "gunPrice": "cheap"}])",
         "element 0: gunPrice: expected an integer"},
        {"a price beyond 32 bits", R"([{"gunPrice": 3000000000}])", "element 0: gunPrice: integer out of range"},
        {"a name that is not text", R"([{"gunName": 7}])", "element 0: gunName: expected a string"},
        {"statistics of an object not in the file", R"([{"gunStats": "Gun9Stats"}])", "element 0: gunStats: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = parse(storeWith(c.guns));
        EXPECT_FALSE(r.scene);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // The message must also name the component, so a designer can find the entry in a scene
        // with many objects.
        EXPECT_NE(r.error.find("component \"StoreManager\""), std::string::npos) << r.error;
    }
}

} // namespace
