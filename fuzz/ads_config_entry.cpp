#include <string_view>

#include "fuzz/entries.h"
#include "kit/adnet/ads_config.h"

namespace fuzzing {

void adsConfigBytes(const std::uint8_t* data, std::size_t size) {
    const auto load = kit::adnet::parseAdsConfig(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    // A refusal must leave the built-in defaults, and say why.
    if (!load.ok() && (load.error.empty() || !(load.config == kit::adnet::defaultAdsConfig()))) __builtin_trap();
}

} // namespace fuzzing
