// The checked reader every data file goes through: its limits, its one error
// style, its conversions (ranges, whole numbers, enums by name or number) and
// that no exception of the JSON library reaches the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/data/json_reader.h"

namespace {

using engine::DataPlace;
using engine::Json;
using engine::JsonObject;

// Runs body on the parsed text the way every reader does; returns the error ("" when it passed).
template <class Body>
std::string readWith(const std::string& text, Body&& body) {
    std::string error;
    const std::optional<Json> doc = engine::parseJson(text, "f.json", error);
    // Text that does not parse never reaches body; parseJson has already put the file name into
    // the error.
    if (!doc) return error;
    DataPlace place{"f.json", {}, {}, {}};
    // body gets place by reference, so what it writes there before a failure, such as the object,
    // appears in the error line.
    engine::readChecked(place, error, [&] { body(*doc, place); });
    return error;
}

TEST(JsonReaderTest, OneErrorStyleNamesFileObjectComponentAndField) {
    struct Case {
        DataPlace place;
        const char* line;
    };
    // Parts appear in the fixed order object, component, field, and an empty part leaves no stray
    // comma or quotes behind, as the row with an object and a field but no component shows.
    const Case cases[] = {
        {{"f.json", {}, {}, {}}, "f.json: bad"},
        {{"f.json", {}, {}, "a.b"}, "f.json: field \"a.b\": bad"},
        {{"f.json", "object \"Duck\"", {}, {}}, "f.json: object \"Duck\": bad"},
        {{"f.json", "object \"Duck\"", "Image", "color"}, "f.json: object \"Duck\", component \"Image\", field \"color\": bad"},
        {{"f.json", "part \"wing\" (#2)", {}, "radius"}, "f.json: part \"wing\" (#2), field \"radius\": bad"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.place.describe("bad"), c.line);
}

TEST(JsonReaderTest, TextBeyondTheLimitsOrNotJsonIsRefusedWithTheFileNamed) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The first two texts are also broken JSON: the brackets are never closed and the blanks hold
    // no value. Expecting the depth and size messages shows that those limits are reported instead
    // of a syntax error. The size text is one byte over the limit, and its numbers are built from
    // the constant so the row follows a change of it.
    const Case cases[] = {
        {"deep arrays", std::string(100000, '['), "f.json: nested more than 64 levels deep"},
        {"too large", std::string(engine::kMaxDataFileBytes + 1, ' '),
         "f.json: file is " + std::to_string(engine::kMaxDataFileBytes + 1) + " bytes, more than the limit of " +
             std::to_string(engine::kMaxDataFileBytes)},
        {"syntax", "{\"a\": ]", "f.json: not valid JSON: parse error at line 1, column 7: syntax error"},
        // The library throws out_of_range, not parse_error, for this one.
        {"a number beyond a double", "{\"seed\": 1e400}", "f.json: not valid JSON: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(engine::parseJson(c.text, "f.json", error));
        // Only the start is compared, so whatever follows the expected text may change freely.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(JsonReaderTest, AccessorsCheckTypeAndRangeAndNameTheField) {
    struct Case {
        const char* text;
        std::string error;
    };
    // One small schema shared by all the rows below. The last two numbers given to number and
    // integer are the inclusive range, so count takes 1 to 5. Keys may be absent, as the row with
    // kind alone shows.
    auto read = [](const Json& doc, DataPlace&) {
        JsonObject o(doc, "");
        o.number("speed", 1.0, 0.0, 10.0);
        o.integer("count", 1, 1, 5);
        o.boolean("loop", false);
        o.string("name", "x", false);
        o.enumeration("kind", {"Simple", "Sliced"}, 0);
        // Nothing comes back when inner is missing or is not an object, so the nested reads are
        // skipped. The inner reader puts its parent's name in front of its own keys, which gives
        // "inner.n". It needs its own done, or the unknown key m would go unreported.
        if (auto inner = o.object("inner")) {
            inner->integer("n", 0, -3, 3);
            inner->done();
        }
        o.array("list", 2);
        // Comes last because the accessors above are what make a key known; a misspelt one such as
        // "spede" is reported here instead of being silently ignored.
        o.done();
    };
    // The accepted row uses values on the edge of their range (5 and -3) and writes "sliced" in
    // lower case, so enum names match without regard to case. The two huge counts are the largest
    // unsigned and the smallest signed 64-bit numbers; both must be refused as out of range rather
    // than wrap into it.
    const Case cases[] = {
        {R"({"speed": 2, "count": 5, "loop": true, "name": "a", "kind": "sliced", "inner": {"n": -3}, "list": [1]})", ""},
        {R"({"kind": 1})", ""},
        {R"({"speed": "2"})", "f.json: field \"speed\": expected a number, got a string"},
        {R"({"speed": 11})", "f.json: field \"speed\": must be between 0 and 10, got 11"},
        {R"({"count": 0})", "f.json: field \"count\": must be a whole number from 1 to 5, got 0"},
        {R"({"count": 6})", "f.json: field \"count\": must be a whole number from 1 to 5, got 6"},
        {R"({"count": 2.5})", "f.json: field \"count\": expected a whole number, got 2.5"},
        {R"({"count": 18446744073709551615})", "f.json: field \"count\": must be a whole number from 1 to 5"},
        {R"({"count": -9223372036854775808})", "f.json: field \"count\": must be a whole number from 1 to 5"},
        {R"({"loop": 1})", "f.json: field \"loop\": expected true or false, got a number"},
        {R"({"name": ""})", "f.json: field \"name\": expected a non-empty string"},
        {R"({"kind": "Tiled"})", "f.json: field \"kind\": unknown value \"Tiled\" (one of Simple, Sliced)"},
        {R"({"kind": 2})", "f.json: field \"kind\": value 2 is out of range (0 to 1, or one of Simple, Sliced)"},
        {R"({"kind": -1})", "f.json: field \"kind\": value -1 is out of range"},
        {R"({"inner": 3})", "f.json: field \"inner\": expected an object, got a number"},
        {R"({"inner": {"n": -4}})", "f.json: field \"inner.n\": must be a whole number from -3 to 3, got -4"},
        {R"({"inner": {"m": 1}})", "f.json: field \"inner.m\": unknown field"},
        {R"({"list": [1, 2, 3]})", "f.json: field \"list\": has 3 entries, at most 2 allowed"},
        {R"({"spede": 2})", "f.json: field \"spede\": unknown field"},
        {R"([1])", "f.json: the top level must be an object, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = readWith(c.text, read);
        // An empty expectation needs a full comparison, since every string starts with "".
        if (c.error.empty()) EXPECT_EQ(error, "");
        else EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(JsonReaderTest, OnlyListsTheKeysAnObjectTakes) {
    // The path "top" given to JsonObject is put before the key, hence "top.c". The missing b is no
    // error: only restricts which keys may appear and does not require them.
    const std::string error = readWith(R"({"a": 1, "c": 2})", [](const Json& doc, DataPlace&) {
        JsonObject(doc, "top").only({"a", "b"});
    });
    EXPECT_EQ(error, "f.json: field \"top.c\": unknown field (expected one of: a, b)");
}

TEST(JsonReaderTest, NoLibraryExceptionEscapesAReader) {
    // A reader that forgets a type check: the library's type_error comes back as a line.
    const std::string error = readWith(R"({"a": "text"})", [](const Json& doc, DataPlace& place) {
        // Set before the failing read, so the caught exception is reported together with the
        // object being read.
        place.object = "object \"X\"";
        (void)doc.at("a").get<int>();
    });
    EXPECT_EQ(error.rfind("f.json: object \"X\": [json.exception.type_error.302]", 0), 0u) << error;
    // Here place is left as it was, so the library's text follows the file name directly.
    const std::string missing = readWith(R"({})", [](const Json& doc, DataPlace&) { (void)doc.at("a"); });
    EXPECT_EQ(missing.rfind("f.json: [json.exception.out_of_range.403]", 0), 0u) << missing;
}

TEST(JsonReaderTest, EnumsWithGivenValuesAcceptOnlyTheirMembers) {
    // The values leave a gap at 0, which a plain check from lowest to highest would let through.
    const std::vector<engine::EnumName> side{{"Left", -1}, {"Right", 1}};
    struct Case {
        const char* json;
        std::optional<long long> value;
        const char* problem;
    };
    // Numbers are matched against the given values, not against positions in the list: 0 is the
    // position of Left, yet it is refused. A boolean is refused too instead of counting as 1.
    const Case cases[] = {
        {"\"left\"", -1, ""},
        {"1", 1, ""},
        {"0", std::nullopt, "value 0 is not one of Left = -1, Right = 1"},
        {"\"Up\"", std::nullopt, "unknown value \"Up\" (one of Left, Right)"},
        {"true", std::nullopt, "expected a number or one of Left, Right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string problem;
        EXPECT_EQ(engine::enumValue(Json::parse(c.json), side, problem), c.value);
        // An accepted value must leave problem empty, so both results are checked in each row.
        EXPECT_EQ(problem, c.problem);
    }
}

} // namespace
