/*
 * Checks the size first and then counts open brackets in one pass without recursion, leaving the
 * syntax to the parser.
 */
#include "engine/scene/json_limits.h"

namespace engine {

std::string checkJsonLimits(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes)
        return "file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
               std::to_string(maxBytes);
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escaped character cannot end the string, so in "a\"[" the bracket is still text
            // and does not count.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // With a limit of 2, the third open bracket is refused.
            if (++depth > maxDepth) return "nested more than " + std::to_string(maxDepth) + " levels deep";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

} // namespace engine
