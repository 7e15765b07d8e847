/*
 * Converts a JSON string or integer to an enum's number, using each name's position in the list as
 * its value, and reports anything else through the FieldReader with the accepted names spelled
 * out.
 */
#include "engine/ui/named_enum.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace engine::ui_detail {

namespace {
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
} // namespace

// Writes `out` only on success, so a failed read leaves the caller's value as it was.
bool readEnumByName(const Json& j, long long& out, FieldReader& r, std::initializer_list<std::string_view> names) {
    std::string list;
    for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        long long i = 0;
        for (std::string_view n : names) {
            if (sameName(n, s)) {
                out = i;
                return true;
            }
            ++i;
        }
        return r.fail("unknown value \"" + s + "\" (one of " + list + ")");
    }
    // A number written with a fraction, such as 1.0, is not an integer to the JSON library and
    // falls through to the last error. With three names, 0 to 2 are accepted.
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        if (v >= 0 && v < static_cast<long long>(names.size())) {
            out = v;
            return true;
        }
        return r.fail("value " + std::to_string(v) + " is out of range (0 to " + std::to_string(names.size() - 1) +
                      ", or one of " + list + ")");
    }
    return r.fail("expected a number or one of " + list);
}

} // namespace engine::ui_detail
