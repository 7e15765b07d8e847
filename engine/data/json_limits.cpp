/*
 * Guards the reading of data files. readTextFile loads a regular file in chunks under a byte
 * limit, and checkJsonLimits scans text once, without recursion, for size and bracket depth. Both
 * report failure as text instead of throwing.
 */
#include "engine/data/json_limits.h"

#include <fstream>
#include <sys/stat.h>

namespace engine {

std::string checkJsonLimits(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes)
        return "file is " + std::to_string(text.size()) + " bytes, more than the limit of " +
               std::to_string(maxBytes);
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return "nested more than " + std::to_string(maxDepth) + " levels deep";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

bool readTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    out.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": no such file";
        return false;
    }
    const std::string tooLarge = path + ": file is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = tooLarge;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    char buffer[1 << 14];
    // The last, short read sets the fail state but still delivers bytes, hence the gcount test. A
    // 20000-byte file arrives as 16384 and then 3616 bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            out.clear();
            error = tooLarge;
            return false;
        }
    }
    if (in.bad()) {
        out.clear();
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

} // namespace engine
