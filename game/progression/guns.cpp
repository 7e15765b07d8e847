/*
 * Reads one gun of the store from JSON: the shape and the key names are checked first, then each
 * field goes through readKey into a local gun.
 */
#include "game/progression/guns.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Reads j[key] into out when present; a bad value fails naming the key.
template <class T>
bool readKey(const Json& j, const char* key, T& out, FieldReader& r) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (FieldCodec<T>::read(*it, out, r)) return true;
    // The codec's message is taken out of the reader and put back behind the key, so a bad price
    // reads "gunPrice: " and then the cause.
    const std::string inner = r.error();
    r.clearError();
    return r.fail(std::string(key) + ": " + inner);
}
} // namespace

bool FieldCodec<game::Guns>::read(const Json& j, game::Guns& out, FieldReader& r) {
    if (!j.is_object()) return r.fail("expected a gun: an object with \"gunName\", \"gunImage\", \"gunStats\" and \"gunPrice\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "isUnlocked" && k != "gunName" && k != "gunImage" && k != "gunStats" && k != "gunPrice")
            return r.fail("unknown key \"" + k + "\" in a gun (isUnlocked, gunName, gunImage, gunStats, gunPrice)");
    }
    // Filled apart from out, which a failure leaves untouched. An absent key keeps its default, so
    // no gunPrice gives 0.
    game::Guns g;
    if (!readKey(j, "isUnlocked", g.isUnlocked, r) || !readKey(j, "gunName", g.gunName, r) ||
        !readKey(j, "gunImage", g.gunImage, r) || !readKey(j, "gunStats", g.gunStats, r) ||
        !readKey(j, "gunPrice", g.gunPrice, r))
        return false;
    out = std::move(g);
    return true;
}

} // namespace engine
