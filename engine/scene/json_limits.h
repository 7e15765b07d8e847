#pragma once
// Limits on scene data checked before the JSON parser sees it, so deeply
// nested or huge input is refused without being copied or recursed into.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr std::size_t kMaxSceneFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxSceneJsonDepth = 64;

// Empty when the text is within limits, else what is wrong with it.
std::string checkJsonLimits(std::string_view text, std::size_t maxBytes = kMaxSceneFileBytes,
                            int maxDepth = kMaxSceneJsonDepth);

} // namespace engine
