/*
 * Turns JSON text into checked C++ values and words the errors for whoever edits the data.
 * parseJson applies the limits, parses, and hands problems back as text, whereas the as...
 * converters and JsonObject throw a DataError through failData at the first bad value. JsonObject
 * wraps one object: its getters look keys up through find, which records each key asked for, so
 * that done() can later report the keys nobody read. Nested readers extend a dotted path, which
 * lets an error deep in the data name its full field.
 */
#include "engine/data/json_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Ignores case, so "linear" matches "Linear". The casts matter because tolower is undefined for
// negative char values.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives 0 to 15, or -1 for anything that is not a hex digit; 'c' and 'C' both give 12.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string untagged(const char* what) {
    // The text is cut only if it starts with the tag, so a "] " inside another message stays.
    std::string s = what;
    if (const std::size_t cut = s.find("] "); s.rfind("[json.exception.", 0) == 0 && cut != std::string::npos)
        s.erase(0, cut + 2);
    return s;
}

} // namespace

std::string DataPlace::describe(std::string_view problem) const {
    std::string s = file;
    // The first part follows a colon and later ones a comma, and empty parts are skipped: a.json:
    // component "Light", field "range": problem.
    const char* sep = ": ";
    auto add = [&](const std::string& part) {
        s += sep;
        s += part;
        sep = ", ";
    };
    if (!object.empty()) add(object);
    if (!component.empty()) add("component \"" + component + "\"");
    if (!field.empty()) add("field \"" + field + "\"");
    s += ": ";
    s += problem;
    return s;
}

// %g keeps six significant digits, so 0.5 prints as 0.5 and 1234567 as 1.23457e+06. The result is
// for messages, not for storing values.
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Never returns, and the converters rely on that: the code after a failed check runs only for
// acceptable values.
void failData(std::string field, std::string problem) { throw DataError{std::move(field), std::move(problem)}; }

// Bad text does not throw here; the result is empty and `error` is set, starting with the file
// name.
std::optional<Json> parseJson(std::string_view text, const std::string& file, std::string& error,
                              std::size_t maxBytes, int maxDepth) {
    if (std::string limit = checkJsonLimits(text, maxBytes, maxDepth); !limit.empty()) {
        error = file + ": " + limit;
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // parse_error for bad syntax, out_of_range for a number beyond a double (1e400).
        error = file + ": not valid JSON: " + untagged(e.what());
    }
    return std::nullopt;
}

// The article is part of each phrase because callers append it to "got ". The three ways the
// library stores numbers read the same to a data author.
const char* jsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

double asNumber(const Json& j, const std::string& field, double lo, double hi) {
    if (!j.is_number()) failData(field, std::string("expected a number, got ") + jsonKind(j));
    const double v = j.get<double>();
    // Both bounds are allowed values. The finite test is needed on its own because comparisons
    // with NaN are false, so NaN would slip past the range checks.
    if (!std::isfinite(v) || v < lo || v > hi)
        failData(field, "must be between " + numberText(lo) + " and " + numberText(hi) + ", got " + numberText(v));
    return v;
}

std::int64_t asInteger(const Json& j, const std::string& field, std::int64_t lo, std::int64_t hi) {
    if (!j.is_number()) failData(field, std::string("expected a whole number, got ") + jsonKind(j));
    const std::string range = "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // This test comes first because the library also counts unsigned values as integers, and one
    // above the signed maximum would wrap if read as signed.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        // The signs of the bounds are tested before the casts, since a negative bound cast to
        // unsigned becomes huge. With lo = -5 and hi = 10, the value 7 passes because lo is not
        // compared at all.
        const bool below = lo > 0 && u < static_cast<std::uint64_t>(lo);
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || below) failData(field, range + ", got " + std::to_string(u));
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < lo || v > hi) failData(field, range + ", got " + std::to_string(v));
        return v;
    }
    // A number written with a fraction or exponent is accepted if its value is whole: 3.0 gives 3,
    // while 2.5 is refused.
    const double d = j.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) failData(field, "expected a whole number, got " + numberText(d));
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) failData(field, range + ", got " + numberText(d));
    return static_cast<std::int64_t>(d);
}

bool asBool(const Json& j, const std::string& field) {
    if (!j.is_boolean()) failData(field, std::string("expected true or false, got ") + jsonKind(j));
    return j.get<bool>();
}

std::string asString(const Json& j, const std::string& field, bool allowEmpty) {
    if (!j.is_string()) failData(field, std::string("expected a string, got ") + jsonKind(j));
    const std::string& s = j.get_ref<const std::string&>();
    if (!allowEmpty && s.empty()) failData(field, "expected a non-empty string");
    return s;
}

// Numbers the names by position, so {"A", "B"} gives A = 0 and B = 1. The entries only view the
// text, which must outlive the result.
std::vector<EnumName> sequentialNames(std::initializer_list<std::string_view> names) {
    std::vector<EnumName> out;
    long long i = 0;
    for (std::string_view n : names) out.push_back({n, i++});
    return out;
}

std::string enumNamesText(const std::vector<EnumName>& names) {
    bool sequential = true;
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // Holds only if the values count up from 0 in list order. Values 1, 2 fail at the first
        // entry, so the text shows each number beside its name.
        sequential = sequential && names[i].value == static_cast<long long>(i);
        list += (list.empty() ? "" : ", ") + std::string(names[i].name);
    }
    if (sequential) return "one of " + list + " (or its number from 0)";
    list.clear();
    for (const EnumName& n : names) list += (list.empty() ? "" : ", ") + std::string(n.name) + " = " + std::to_string(n.value);
    return "one of " + list;
}

// Accepts a name in any letter case or a listed number. `problem` is written only when the result
// is empty.
std::optional<long long> enumValue(const Json& j, const std::vector<EnumName>& names, std::string& problem) {
    std::string list;
    bool sequential = true;
    for (size_t i = 0; i < names.size(); ++i) {
        list += (list.empty() ? "" : ", ") + std::string(names[i].name);
        sequential = sequential && names[i].value == static_cast<long long>(i);
    }
    // A string is matched against names only, so a quoted "1" does not select value 1.
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const EnumName& n : names)
            if (sameName(n.name, s)) return n.value;
        problem = "unknown value \"" + s + "\" (one of " + list + ")";
        return std::nullopt;
    }
    // Unlike asInteger, this refuses 1.0, which the library stores as a float; it ends at the
    // general message below.
    if (j.is_number_integer()) {
        // Larger unsigned values must not be converted: 18446744073709551615 would turn into -1
        // and could match an entry with that value.
        if (!j.is_number_unsigned() || j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
            const auto v = j.get<std::int64_t>();
            for (const EnumName& n : names)
                if (n.value == v) return v;
        }
        problem = "value " + j.dump() +
                  (sequential ? " is out of range (0 to " + std::to_string(names.size() - 1) + ", or one of " + list + ")"
                              : " is not " + enumNamesText(names));
        return std::nullopt;
    }
    problem = "expected a number or one of " + list;
    return std::nullopt;
}

// Takes #RRGGBB or #RRGGBBAA, with alpha 1 when it is left out. "#FF8000" gives 1, 128/255 (about
// 0.502), 0 and 1.
bool parseHexColour(std::string_view s, float rgba[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Copied only once every digit has been checked, so a refused string leaves the caller's
    // colour untouched.
    std::copy(c, c + 4, rgba);
    return true;
}

// ---- JsonObject ---------------------------------------------------------------------

JsonObject::JsonObject(const Json& j, std::string path) : j_(j), path_(std::move(path)) {
    // An empty path marks the top level, which has no field name to report and so gets its own
    // wording.
    if (!j.is_object())
        failData(path_, std::string(path_.empty() ? "the top level must be an object" : "expected an object") +
                            ", got " + jsonKind(j));
}

// Path "light" and key "range" give "light.range"; at the top level the key stands alone.
std::string JsonObject::field(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

// The key is recorded even when absent. An explicit null counts as present, so the typed getters
// refuse it instead of using their fallback.
const Json* JsonObject::find(std::string_view key) {
    used_.emplace_back(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

const Json& JsonObject::require(std::string_view key) {
    const Json* v = find(key);
    if (!v) failData(field(key), "missing (required)");
    return *v;
}

// The fallback is returned as it is, without a range check, so a caller may pass one outside lo to
// hi to recognise a missing key.
double JsonObject::number(std::string_view key, double fallback, double lo, double hi) {
    const Json* v = find(key);
    return v ? asNumber(*v, field(key), lo, hi) : fallback;
}

double JsonObject::requiredNumber(std::string_view key, double lo, double hi) {
    return asNumber(require(key), field(key), lo, hi);
}

std::int64_t JsonObject::integer(std::string_view key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    const Json* v = find(key);
    return v ? asInteger(*v, field(key), lo, hi) : fallback;
}

bool JsonObject::boolean(std::string_view key, bool fallback) {
    const Json* v = find(key);
    return v ? asBool(*v, field(key)) : fallback;
}

std::string JsonObject::string(std::string_view key, std::string fallback, bool allowEmpty) {
    const Json* v = find(key);
    return v ? asString(*v, field(key), allowEmpty) : fallback;
}

// Keeps a missing key (no value) apart from a present but empty string, which is an error unless
// allowEmpty is set.
std::optional<std::string> JsonObject::optString(std::string_view key, bool allowEmpty) {
    const Json* v = find(key);
    if (!v) return std::nullopt;
    return asString(*v, field(key), allowEmpty);
}

std::string JsonObject::requiredString(std::string_view key, bool allowEmpty) {
    return asString(require(key), field(key), allowEmpty);
}

// The result is the position of the name in the list, so reordering `names` changes what numbers
// in existing data mean.
int JsonObject::enumeration(std::string_view key, std::initializer_list<std::string_view> names, int fallback) {
    const Json* v = find(key);
    if (!v) return fallback;
    std::string problem;
    const std::optional<long long> i = enumValue(*v, sequentialNames(names), problem);
    if (!i) failData(field(key), problem);
    return static_cast<int>(*i);
}

// The nested reader keeps its own record of keys, so done() on this object does not look inside
// it; call it on the nested one too.
std::optional<JsonObject> JsonObject::object(std::string_view key) {
    const Json* v = find(key);
    if (!v) return std::nullopt;
    return JsonObject(*v, field(key));
}

// Checks only the kind and the entry count, where exactly maxSize still passes. The elements are
// left for the caller to check.
const Json* JsonObject::array(std::string_view key, std::size_t maxSize) {
    const Json* v = find(key);
    if (!v) return nullptr;
    if (!v->is_array()) failData(field(key), std::string("expected an array, got ") + jsonKind(*v));
    if (v->size() > maxSize)
        failData(field(key), "has " + std::to_string(v->size()) + " entries, at most " + std::to_string(maxSize) +
                                 " allowed");
    return v;
}

// Compares with a fixed list instead of the recorded keys, so it can run before any getter.
void JsonObject::only(std::initializer_list<std::string_view> keys) const {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
        std::string list;
        for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        failData(field(it.key()), "unknown field (expected one of: " + list + ")");
    }
}

// Call this after the last getter. A key whose getter was skipped, for example in a branch not
// taken, is reported as unknown.
void JsonObject::done() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (std::find(used_.begin(), used_.end(), it.key()) == used_.end()) failData(field(it.key()), "unknown field");
}

} // namespace engine
