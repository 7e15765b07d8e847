/*
 * Copies text byte by byte, replacing control characters with visible escapes.
 */
#include "engine/log/escape.h"

namespace engine {

std::string escapeForLog(std::string_view outside) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(outside.size());
    for (const char ch : outside) {
        // Unsigned, so UTF-8 bytes from 0x80 up pass the range test instead of turning negative.
        // Byte 0x1b comes out as \x1b.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace engine
