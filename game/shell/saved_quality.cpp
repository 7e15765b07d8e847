/*
 * Reads the quality flags without creating them: LOW 0, MED 0 and HIGH 1 give 3, while LOW 1 with
 * MED absent gives 0, because LOW is tested first.
 */
#include "game/shell/saved_quality.h"

#include "engine/app/quality_settings.h"
#include "engine/prefs/prefs_store.h"
#include "game/shell/prefs_keys.h"

namespace game {

std::optional<int> savedQuality(const engine::PrefsStore& store) {
    if (keys::readOr(store, keys::kLow, 0) == 1) return 0;
    if (keys::readOr(store, keys::kMed, 1) == 1) return 1;
    if (keys::readOr(store, keys::kHigh, 0) == 1) return 3;
    return std::nullopt;
}

void applySavedQuality(const engine::PrefsStore& store, engine::QualitySettings& quality) {
    if (const std::optional<int> level = savedQuality(store)) quality.setLevel(*level, true);
}

} // namespace game
