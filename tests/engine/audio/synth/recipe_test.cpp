/*
 * Checks the step from JSON text to a Recipe, for good input and bad. Two tests parse valid
 * recipes, one built from layers and one from a sequence, and read back the values, including
 * those the parser derives. The table then feeds in faulty recipes and checks that the error names
 * the file, the path of the field and the problem. The last tests cover failures that come before
 * any field is looked at: broken JSON, extreme nesting and a file that isn't there.
 */
#include "engine/audio/synth/recipe.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace engine::audio::synth;

namespace {

// Passed along with the JSON text as the name of its source. It has to turn up at the front of
// each error, and the recipe's name is taken from it.
const char* kFile = "content/sounds/test_sound.json";

TEST(Recipe, ParsesAFullRecipe) {
    const RecipeResult r = parseRecipe(R"({
      "sampleRate": 48000, "format": "float", "length": 0.5, "peak": 0.7, "seed": 9,
      "layers": [
        {"wave": "square", "pulseWidth": 0.2, "freq": 300, "freqEnd": 150, "glideTime": 0.1,
         "start": 0.05, "duration": 0.2, "gain": 0.8,
         "env": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1},
         "filter": {"type": "lowpass", "cutoff": 2000, "cutoffEnd": 500, "q": 1.5},
         "formants": [{"freq": 900, "freqEnd": 1200, "q": 5, "gain": 1}],
         "unison": {"voices": 3, "detune": 12}, "sweepTime": 0.2,
         "vibrato": {"rate": 5, "depth": 0.5}, "tremolo": {"rate": 40, "depth": 0.3},
         "repeat": {"count": 3, "interval": 0.1, "pitchJitter": 0.05, "gainJitter": 0.1, "timeJitter": 0.01}},
        {"wave": "noise", "duration": 0.1}
      ],
      "effects": [{"type": "delay", "time": 0.2}, {"type": "reverb", "room": 0.5}]
    })", kFile);
    // Must be an ASSERT: on a failed parse there is no recipe, and the dereference below would be
    // undefined.
    ASSERT_TRUE(r.ok()) << r.error;
    // A reference into r, so r has to stay alive as long as rec is used.
    const Recipe& rec = *r.recipe;
    // The JSON has no name field; this is the file name without its directory and extension.
    EXPECT_EQ(rec.name, "test_sound");
    EXPECT_EQ(rec.sampleRate, 48000);
    EXPECT_EQ(rec.format, SampleFormat::Float32);
    EXPECT_DOUBLE_EQ(rec.length, 0.5);
    // Not given in the JSON, so this is the default.
    EXPECT_FALSE(rec.loop);
    EXPECT_DOUBLE_EQ(rec.peak, 0.7);
    EXPECT_EQ(rec.seed, 9u);
    ASSERT_EQ(rec.layers.size(), 2u);
    const Layer& l = rec.layers[0];
    EXPECT_EQ(l.voice.wave, Waveform::Square);
    EXPECT_DOUBLE_EQ(l.voice.freq, 300.0);
    // The end pitch is stored as a ratio to the start, not in Hz: 150 / 300 = 0.5. That way the
    // same glide can apply to whatever pitch a note has.
    EXPECT_DOUBLE_EQ(l.voice.glideRatio, 0.5);
    EXPECT_EQ(l.voice.unison, 3);
    ASSERT_TRUE(l.voice.filter.has_value());
    EXPECT_EQ(l.voice.filter->type, FilterType::LowPass);
    EXPECT_DOUBLE_EQ(l.voice.filter->cutoffEnd, 500.0);
    ASSERT_EQ(l.voice.formants.size(), 1u);
    EXPECT_DOUBLE_EQ(l.voice.env.sustain, 0.6);
    EXPECT_EQ(l.repeat.count, 3);
    EXPECT_DOUBLE_EQ(l.voice.tremolo.rate, 40.0);
    EXPECT_EQ(rec.layers[1].voice.wave, Waveform::Noise);
    ASSERT_EQ(rec.effects.size(), 2u);
    // Effects keep the order of the JSON, and the type field picks which alternative of the
    // variant is held.
    EXPECT_TRUE(std::holds_alternative<DelayEffect>(rec.effects[0]));
    EXPECT_TRUE(std::holds_alternative<ReverbEffect>(rec.effects[1]));
}

TEST(Recipe, SequenceGivesTheLengthAndExpandsChords) {
    const RecipeResult r = parseRecipe(R"({
      "loop": true,
      "sequence": {"bpm": 60, "bars": 2, "beatsPerBar": 3,
        "instruments": {"pad": {"wave": "saw"}, "kick": {"wave": "sine", "freq": 60}},
        "tracks": [
          {"instrument": "pad", "notes": [[0, ["C4", "E4", "G4"], 3], [3, 62, 3, 0.5]]},
          {"instrument": "kick", "pattern": 1, "notes": [[0, "C2", 0.2]]}
        ]}
    })", kFile);
    // The pad gives no freq, which is fine for an instrument because its notes carry the pitch. A
    // tone layer without one is refused, as the table below shows.
    ASSERT_TRUE(r.ok()) << r.error;
    const Recipe& rec = *r.recipe;
    // There is no length field here: 2 bars of 3 beats at 60 bpm make 6 beats of one second each.
    EXPECT_DOUBLE_EQ(rec.length, 6.0);
    ASSERT_TRUE(rec.sequence.has_value());
    ASSERT_EQ(rec.sequence->tracks.size(), 2u);
    const Track& pad = rec.sequence->tracks[0];
    // The chord of three becomes three separate notes, and the single note after it makes four.
    ASSERT_EQ(pad.notes.size(), 4u);
    EXPECT_EQ(pad.notes[0].midi, 60);
    // Chord notes stay in the order written, so index 2 is G4, which is 67.
    EXPECT_EQ(pad.notes[2].midi, 67);
    // A pitch may also be given as a plain MIDI number, as with this 62.
    EXPECT_EQ(pad.notes[3].midi, 62);
    // The optional fourth item of a note is its velocity.
    EXPECT_DOUBLE_EQ(pad.notes[3].velocity, 0.5);
    EXPECT_DOUBLE_EQ(rec.sequence->tracks[1].patternBeats, 1.0);
    // Tracks refer to instruments by index. Looking it up through the track keeps the test
    // independent of the order in which the instruments are stored.
    EXPECT_DOUBLE_EQ(rec.sequence->instruments[rec.sequence->tracks[1].instrument].freq, 60.0);
}

struct BadRecipe {
    const char* what;
    const char* json;
    // Dots lead into objects and brackets give zero-based array positions, so
    // sequence.tracks[0].notes[0][1] is the second item, the pitch, of the first note.
    const char* field;    // the field the error must name ("" for the top level)
    const char* message;  // and what it must say about it
};

class BadRecipes : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipes, ErrorNamesFileAndField) {
    const BadRecipe c = GetParam();
    const RecipeResult r = parseRecipe(c.json, kFile);
    ASSERT_FALSE(r.ok()) << c.what;
    // rfind with position 0 can only match at the very start, so this is a starts-with test.
    EXPECT_EQ(r.error.rfind(std::string(kFile) + ": ", 0), 0u) << r.error;
    // The one style of every data file's errors: FILE: field "PATH": problem.
    const std::string place = *c.field ? std::string(kFile) + ": field \"" + c.field + "\": " : std::string(kFile) + ": ";
    // For the row with a bad env, the error must begin with the file name and then: field
    // "layers[0].env": . With an empty field only the file name is required, since the top level
    // has no path.
    EXPECT_EQ(r.error.rfind(place, 0), 0u) << c.what << ": " << r.error;
    // Only a fragment is looked for, so a row needn't repeat the limits or values that the full
    // message may contain.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
}

// An error reports one field, so break one thing per row; with two faults the outcome would hang
// on the order of the parser's checks. Some rows lean on rules set elsewhere. The 30000 Hz row
// works because that is above half of both allowed sample rates, 22050 and 24000. The note at beat
// 4 is past the end only while the default bar has four beats or fewer, as beats count from 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BadRecipes,
    ::testing::Values(
        BadRecipe{"missing length", R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1}]})", "length",
                  "missing"},
        BadRecipe{"missing duration", R"({"length": 1, "layers": [{"wave": "sine", "freq": 440}]})",
                  "layers[0].duration", "missing"},
        BadRecipe{"missing freq of a tone", R"({"length": 1, "layers": [{"wave": "saw", "duration": 0.1}]})",
                  "layers[0].freq", "missing"},
        BadRecipe{"missing wave", R"({"length": 1, "layers": [{"freq": 440, "duration": 0.1}]})", "layers[0].wave",
                  "missing"},
        BadRecipe{"no layers or sequence", R"({"length": 1})", "layers", "missing"},
        BadRecipe{"length as text", R"({"length": "1", "layers": []})", "length", "expected a number, got a string"},
        BadRecipe{"layers not an array", R"({"length": 1, "layers": {}})", "layers", "expected an array"},
        BadRecipe{"env not an object",
                  R"({"length": 1, "layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "env": 3}]})",
                  "layers[0].env", "expected an object"},
        BadRecipe{"loop as number", R"({"length": 1, "loop": 1, "layers": []})", "loop", "expected true or false"},
        BadRecipe{"unknown oscillator",
                  R"({"length": 1, "layers": [{"wave": "sinus", "freq": 440, "duration": 0.1}]})", "layers[0].wave",
                  "unknown oscillator \"sinus\""},
        BadRecipe{"unknown filter",
                  R"({"length": 1, "layers": [{"wave": "noise", "duration": 0.1, "filter": {"type": "notch", "cutoff": 100}}]})",
                  "layers[0].filter.type", "unknown filter \"notch\""},
        BadRecipe{"unknown effect", R"({"length": 1, "layers": [{"wave": "noise", "duration": 0.1}], "effects": [{"type": "chorus"}]})",
                  "effects[0].type", "unknown effect"},
        BadRecipe{"typo in a field",
                  R"({"length": 1, "layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "env": {"attak": 0.1}}]})",
                  "layers[0].env.attak", "unknown field"},
        BadRecipe{"freq above Nyquist", R"({"length": 1, "layers": [{"wave": "sine", "freq": 30000, "duration": 0.1}]})",
                  "layers[0].freq", "must be between"},
        BadRecipe{"negative duration", R"({"length": 1, "layers": [{"wave": "sine", "freq": 440, "duration": -1}]})",
                  "layers[0].duration", "must be between"},
        BadRecipe{"start past the end", R"({"length": 1, "layers": [{"wave": "sine", "freq": 440, "start": 2, "duration": 0.1}]})",
                  "layers[0].start", "past the sound's length"},
        BadRecipe{"fractional count",
                  R"({"length": 1, "layers": [{"wave": "noise", "duration": 0.1, "repeat": {"count": 2.5}}]})",
                  "layers[0].repeat.count", "whole number"},
        BadRecipe{"odd sample rate", R"({"sampleRate": 22050, "length": 1, "layers": [{"wave": "noise", "duration": 0.1}]})",
                  "sampleRate", "44100 or 48000"},
        BadRecipe{"unknown format", R"({"format": "mp3", "length": 1, "layers": [{"wave": "noise", "duration": 0.1}]})",
                  "format", "unknown format"},
        BadRecipe{"seed too big", R"({"seed": 99999999999, "length": 1, "layers": [{"wave": "noise", "duration": 0.1}]})",
                  "seed", "must be a whole number from 0 to 4294967295, got 99999999999"},
        BadRecipe{"length with a sequence",
                  R"({"length": 4, "sequence": {"bpm": 60, "bars": 1, "instruments": {"a": {"wave": "sine"}}, "tracks": []}})",
                  "length", "not allowed with a sequence"},
        BadRecipe{"unknown instrument",
                  R"({"sequence": {"bpm": 60, "bars": 1, "instruments": {"pad": {"wave": "sine"}}, "tracks": [{"instrument": "pda", "notes": []}]}})",
                  "sequence.tracks[0].instrument", "unknown instrument \"pda\""},
        BadRecipe{"bad note name",
                  R"({"sequence": {"bpm": 60, "bars": 1, "instruments": {"pad": {"wave": "sine"}}, "tracks": [{"instrument": "pad", "notes": [[0, "H4", 1]]}]}})",
                  "sequence.tracks[0].notes[0][1]", "unknown note name \"H4\""},
        BadRecipe{"note past the loop",
                  R"({"sequence": {"bpm": 60, "bars": 1, "instruments": {"pad": {"wave": "sine"}}, "tracks": [{"instrument": "pad", "notes": [[4, "A4", 1]]}]}})",
                  "sequence.tracks[0].notes[0][0]", "past the end"},
        BadRecipe{"note not a triple",
                  R"({"sequence": {"bpm": 60, "bars": 1, "instruments": {"pad": {"wave": "sine"}}, "tracks": [{"instrument": "pad", "notes": [[0, "A4"]]}]}})",
                  "sequence.tracks[0].notes[0]", "expected [beat, note, length]"},
        BadRecipe{"instrument with a bad wave",
                  R"({"sequence": {"bpm": 60, "bars": 1, "instruments": {"pad": {"wave": 3}}, "tracks": []}})",
                  "sequence.instruments.pad.wave", "expected a string"},
        BadRecipe{"loop too long", R"({"sequence": {"bpm": 20, "bars": 100, "instruments": {}, "tracks": []}})",
                  "sequence.bars", "at most"},
        BadRecipe{"top level not an object", R"([1, 2])", "", "the top level must be an object, got an array"}));

TEST(Recipe, InvalidJsonSaysWhere) {
    const RecipeResult r = parseRecipe("{\"length\": 1,\n \"layers\": [}", kFile);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind(std::string(kFile) + ": not valid JSON", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
}

TEST(Recipe, DeepNestingIsRefusedBeforeParsing) {
    // The brackets balance, so the text is well-formed JSON and depth is its only problem. A
    // recursive parser could run out of stack on 100000 levels, so the limit has to act before the
    // parser does.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const RecipeResult r = parseRecipe(deep, kFile);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, std::string(kFile) + ": nested more than 64 levels deep");
}

TEST(Recipe, MissingFileIsNamed) {
    const RecipeResult r = loadRecipe("/nonexistent/dir/quack.json");
    ASSERT_FALSE(r.ok());
    // The whole message is compared: the path exactly as passed in, and no field part, because
    // nothing was parsed.
    EXPECT_EQ(r.error, "/nonexistent/dir/quack.json: no such file");
}

} // namespace
