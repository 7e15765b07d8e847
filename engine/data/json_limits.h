#pragma once
// The one size and depth limit for every data file the game reads (scenes,
// templates, models, sound recipes, the ads configuration, level tables).
// Checked on the raw text before the JSON parser sees it, so deeply nested or
// huge input is refused without being copied or recursed into.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr std::size_t kMaxDataFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxDataJsonDepth = 64;

// Empty when the text is within limits, else what is wrong with it.
std::string checkJsonLimits(std::string_view text, std::size_t maxBytes = kMaxDataFileBytes,
                            int maxDepth = kMaxDataJsonDepth);

// Reads a whole regular file. The size limit is checked against the bytes
// actually read, so a file that grows while it is read is refused too.
// On failure `error` is "PATH: what went wrong" and `out` is left empty.
bool readTextFile(const std::string& path, std::string& out, std::string& error,
                  std::size_t maxBytes = kMaxDataFileBytes);

} // namespace engine
