#pragma once
// The one checked reader behind every data file: scenes and templates, models,
// sound recipes, the ads configuration and the level tables.
//
//   std::string error;
//   DataPlace place{"content/models/duck.json"};
//   std::optional<Json> doc = parseJson(text, place.file, error);
//   bool ok = doc && readChecked(place, error, [&] {
//       JsonObject root(*doc, "");
//       size = root.number("size", 1.0, 0.0, 100.0);
//       kind = root.enumeration("kind", {"Simple", "Sliced"}, 0); // by name or number
//       root.done();                                              // an unknown key is an error
//   });
//
// One limit (engine/data/json_limits.h) and one error style for all of them:
//   FILE: object "NAME", component "TYPE", field "PATH": problem
// where the object, component and field parts appear when known. Readers
// throw DataError from inside readChecked; it, and every exception of the JSON
// library (a number too large for a double, a type error a check missed), comes
// back as that one line, never as a crash.
//
// Callers must not: let a DataError or a json::exception escape a reader
// (call the accessors only inside readChecked), or keep a JsonObject longer
// than the JSON value it looks at.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/enum_names.h"
#include "engine/data/json_limits.h"

namespace engine {

using Json = nlohmann::json;

// Where a problem is: the file, and as much of the inside as is known.
struct DataPlace {
    std::string file;
    std::string object;    // already labelled: `object "Duck"`, `part "wing" (#2)`
    std::string component; // the component type, for scene files
    std::string field;     // a dotted path: "admob.banner.fill", "layers[0].env"
    std::string describe(std::string_view problem) const;
};

// A problem found by a reader; `field` is the path of the value, empty for the top level.
struct DataError {
    std::string field;
    std::string problem;
};
[[noreturn]] void failData(std::string field, std::string problem);

// Parses text within the limits. On failure returns nothing and sets error to
// "FILE: problem" (over the limits, or not valid JSON with its line and column).
std::optional<Json> parseJson(std::string_view text, const std::string& file, std::string& error,
                              std::size_t maxBytes = kMaxDataFileBytes, int maxDepth = kMaxDataJsonDepth);

// Runs a reader; on a DataError or any JSON library exception sets error from
// `place` (whose object and component the reader may update as it goes) and
// returns false.
template <class Body>
bool readChecked(DataPlace& place, std::string& error, Body&& body);

// A number as messages show it (%g).
std::string numberText(double v);

// "a number", "a string", "an array", ... for messages.
const char* jsonKind(const Json& j);

// Checked conversions of one value; `field` names it in the error.
double asNumber(const Json& j, const std::string& field, double lo, double hi);
std::int64_t asInteger(const Json& j, const std::string& field, std::int64_t lo, std::int64_t hi);
bool asBool(const Json& j, const std::string& field);
std::string asString(const Json& j, const std::string& field, bool allowEmpty = true);

// An enumeration by one of its names (case-insensitive) or by its number.
// Without a DataError: nothing, with `problem` set.
std::optional<long long> enumValue(const Json& j, const std::vector<EnumName>& names, std::string& problem);

// "#RRGGBB" or "#RRGGBBAA" into rgba 0..1 (alpha 1 when absent); false for anything else.
bool parseHexColour(std::string_view text, float rgba[4]);

// A JSON object being read: every accessor names the field in its error, and
// done() reports a key nobody read (usually a typo).
class JsonObject {
public:
    // Fails unless j is an object; path is its place ("" for the top level).
    JsonObject(const Json& j, std::string path);

    const std::string& path() const { return path_; }
    std::string field(std::string_view key) const;
    const Json& json() const { return j_; }
    bool has(std::string_view key) const { return j_.contains(key); }

    const Json* find(std::string_view key); // marks the key as read
    const Json& require(std::string_view key);

    double number(std::string_view key, double fallback, double lo, double hi);
    double requiredNumber(std::string_view key, double lo, double hi);
    std::int64_t integer(std::string_view key, std::int64_t fallback, std::int64_t lo, std::int64_t hi);
    bool boolean(std::string_view key, bool fallback);
    std::string string(std::string_view key, std::string fallback, bool allowEmpty = true);
    std::optional<std::string> optString(std::string_view key, bool allowEmpty = true);
    std::string requiredString(std::string_view key, bool allowEmpty = true);
    int enumeration(std::string_view key, std::initializer_list<std::string_view> names, int fallback);
    std::optional<JsonObject> object(std::string_view key);
    // An array of at most maxSize entries, or nullptr when the key is absent.
    const Json* array(std::string_view key, std::size_t maxSize);

    // Only these keys may appear; the first other one fails, listing them.
    void only(std::initializer_list<std::string_view> keys) const;
    // Every key must have been read; the first other one fails.
    void done() const;

private:
    const Json& j_;
    std::string path_;
    std::vector<std::string> used_;
};

// ---- implementation -------------------------------------------------------------

template <class Body>
bool readChecked(DataPlace& place, std::string& error, Body&& body) {
    try {
        body();
        return true;
    } catch (const DataError& e) {
        place.field = e.field;
        error = place.describe(e.problem);
    } catch (const Json::exception& e) {
        // The accessors check types first; whatever slips past them is still
        // reported, not thrown at the caller.
        error = place.describe(e.what());
    } catch (const std::exception& e) {
        error = place.describe(e.what());
    }
    return false;
}

} // namespace engine
