// Every data reader of the engine meets the same hostile files the same way:
// one message that starts with the file's name, nothing thrown, nothing built.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/synth/recipe.h"
#include "engine/core/component_type.h"
#include "engine/data/json_limits.h"
#include "engine/render/model_file.h"
#include "engine/scene/scene_parser.h"

namespace {

// Passes each hostile text to the scene, model and sound recipe parsers and holds their errors to
// one shape. The parsers return different result types, so a Reader wraps each one in a function
// that hands back only the error string. The test then pairs each wrapper with each text, so a new
// reader needs just one more row.
struct Reader {
    const char* name;
    std::function<std::string(const std::string& text)> error; // "" when the text was accepted
};

TEST(HostileDataFilesTest, EveryReaderRefusesThemWithOneLineNamingTheFile) {
    static const engine::ComponentRegistry noTypes;
    const Reader readers[] = {
        {"scene", [](const std::string& t) { return engine::parseScene(t, "h.json", noTypes, {}).error; }},
        {"model", [](const std::string& t) { return engine::render::parseModel(t, "h.json").error; }},
        {"sound recipe", [](const std::string& t) { return engine::audio::synth::parseRecipe(t, "h.json").error; }},
    };
    struct Hostile {
        const char* what;
        std::string text;
        const char* says;
    };
    // An empty says is found at position 0 of any string, so the last two rows check only the file
    // name prefix and the single line. The size row is two bytes over the limit because of its
    // brackets.
    const Hostile files[] = {
        {"a number beyond a double", "{\"seed\": 1e400}", "number overflow"},
        {"a negative one", "{\"objects\": [], \"parts\": [], \"length\": -1e999}", "number overflow"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "nested more than 64 levels deep"},
        {"more than the size limit", "[" + std::string(engine::kMaxDataFileBytes, ' ') + "]", "more than the limit"},
        {"not JSON", "{\"a\" 1}", "not valid JSON"},
        {"a lone surrogate escape", "{\"name\": \"\\udc00\"}", "not valid JSON"},
        {"not an object", "[1, 2, 3]", ""},
        {"a string where an object goes", "\"text\"", ""},
    };
    for (const Reader& r : readers) {
        for (const Hostile& f : files) {
            SCOPED_TRACE(std::string(r.name) + ": " + f.what);
            std::string error;
            // The assignment sits inside the macro, so a throw fails this row and the loop goes on
            // to the next.
            EXPECT_NO_THROW(error = r.error(f.text));
            // An accepted text gives "", which has no such prefix, so this line also catches a
            // reader that lets the text through.
            EXPECT_EQ(error.rfind("h.json: ", 0), 0u) << error;
            EXPECT_NE(error.find(f.says), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

} // namespace
