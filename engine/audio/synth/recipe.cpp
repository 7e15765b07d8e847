/*
 * Turns JSON recipe text into a Recipe of plain structs and refuses values out of range.
 * parseRecipe hands the parsed document to readRecipe, which works from the top down with a reader
 * function for each kind of nested object. The object readers fill a struct from a JsonObject,
 * with the limits beside the field they guard, and done() follows once the fields have been read.
 * A problem goes to failData with the path of the field, and the code after such a call relies on
 * it not returning. Sample rate and length are settled before the layers, because the checks on
 * voices and start times need them.
 */
#include "engine/audio/synth/recipe.h"

#include "engine/data/json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace engine::audio::synth {

namespace {

using json = nlohmann::json;

// Limits that keep a mistyped recipe from rendering for minutes or eating memory.
constexpr double kMaxSeconds = 120.0;
constexpr size_t kMaxLayers = 256;
constexpr int kMaxRepeat = 1000;
constexpr size_t kMaxFormants = 8;
constexpr size_t kMaxTracks = 32;
// Used twice: for the entries in a track's "notes" array and for the notes they expand to.
constexpr size_t kMaxNotes = 4096;
constexpr size_t kMaxInstruments = 32;

// Builds element paths for error messages, and nests: index(index("notes", 3), 1) gives
// "notes[3][1]".
std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The fallback for a missing field is the value already in the struct, so Adsr itself is the one
// place that holds the defaults.
Adsr readEnvelope(JsonObject o) {
    Adsr e;
    e.attack = o.number("attack", e.attack, 0.0, 30.0);
    e.decay = o.number("decay", e.decay, 0.0, 30.0);
    e.sustain = o.number("sustain", e.sustain, 0.0, 1.0);
    e.release = o.number("release", e.release, 0.0, 30.0);
    o.done();
    return e;
}

// The unit of depth depends on the caller, hence the maxDepth parameter: semitones for vibrato, a
// fraction of the level for tremolo.
Modulation readModulation(JsonObject o, double maxDepth) {
    Modulation m;
    m.rate = o.requiredNumber("rate", 0.0, 200.0);
    m.depth = o.requiredNumber("depth", 0.0, maxDepth);
    o.done();
    return m;
}

// Reads the voice fields of `o` (a layer or an instrument). A layer of a
// tone must give "freq"; an instrument takes its pitch from each note unless
// it gives one (drums).
VoiceParams readVoice(JsonObject& o, int rate, bool layer) {
    VoiceParams v;
    // Upper limit for the pitches and filter frequencies below: 22050 Hz at a rate of 44100.
    const double nyquist = rate * 0.5;
    const std::string waveName = o.requiredString("wave");
    const auto wave = waveformFromName(waveName);
    if (!wave) {
        failData(o.field("wave"), "unknown oscillator \"" + waveName +
                                  "\" (expected sine, square, saw, triangle or noise)");
    }
    v.wave = *wave;
    v.pulseWidth = o.number("pulseWidth", v.pulseWidth, 0.05, 0.95);
    // Without this block the struct's own defaults stand. An empty block still turns unison on,
    // with 2 voices and 8 cents of detune.
    if (auto u = o.object("unison")) {
        v.unison = static_cast<int>(u->integer("voices", 2, 1, 16));
        v.detuneCents = u->number("detune", 8.0, 0.0, 100.0);
        u->done();
    }
    // Noise layers may leave out the pitch. For an optional "freq" the fallback 0.0 lies outside
    // the accepted range on purpose: it means "not given", and renderVoice then uses the pitch of
    // the note.
    const bool needsFreq = layer && v.wave != Waveform::Noise;
    if (needsFreq) v.freq = o.requiredNumber("freq", 1.0, nyquist);
    else v.freq = o.number("freq", 0.0, 1.0, nyquist);
    if (const json* fe = o.find("freqEnd")) {
        if (v.freq <= 0.0) failData(o.field("freqEnd"), "needs \"freq\" as the start of the glide");
        // The glide is stored as a ratio to the start pitch: 440 to 880 Hz gives 2.0. A repeat
        // whose start pitch is jittered therefore keeps the same musical interval. The check above
        // also keeps this division away from zero.
        v.glideRatio = asNumber(*fe, o.field("freqEnd"), 1.0, nyquist) / v.freq;
    }
    // Zero means "not given" for both times: renderVoice then glides over the gate and sweeps over
    // the whole voice length, release included.
    v.glideTime = o.number("glideTime", 0.0, 0.0, 60.0);
    v.sweepTime = o.number("sweepTime", 0.0, 0.0, 60.0);
    if (auto e = o.object("env")) v.env = readEnvelope(std::move(*e));
    v.gain = o.number("gain", 1.0, 0.0, 10.0);
    if (auto f = o.object("filter")) {
        FilterSettings fs;
        const std::string type = f->requiredString("type");
        const auto ft = filterTypeFromName(type);
        if (!ft) failData(f->field("type"), "unknown filter \"" + type + "\" (expected lowpass, highpass or bandpass)");
        fs.type = *ft;
        fs.cutoff = f->requiredNumber("cutoff", 10.0, nyquist);
        // Zero stands for a cutoff that does not move; a value in the recipe has to be at least 10
        // Hz, so the two cannot be confused.
        fs.cutoffEnd = f->number("cutoffEnd", 0.0, 10.0, nyquist);
        fs.q = f->number("q", fs.q, 0.1, 50.0);
        f->done();
        v.filter = fs;
    }
    // A formant's freqEnd follows the same convention as cutoffEnd: 0 keeps it still.
    if (const json* fl = o.array("formants", kMaxFormants)) {
        for (size_t i = 0; i < fl->size(); ++i) {
            JsonObject fo((*fl)[i], index(o.field("formants"), i));
            Formant fm;
            fm.freq = fo.requiredNumber("freq", 10.0, nyquist);
            fm.freqEnd = fo.number("freqEnd", 0.0, 10.0, nyquist);
            fm.q = fo.number("q", fm.q, 0.1, 50.0);
            fm.gain = fo.number("gain", fm.gain, 0.0, 10.0);
            fo.done();
            v.formants.push_back(fm);
        }
    }
    // The vibrato limit of 12 semitones is one octave up and down; the tremolo limit of 1 lets the
    // level dip to silence.
    if (auto m = o.object("vibrato")) v.vibrato = readModulation(std::move(*m), 12.0);
    if (auto m = o.object("tremolo")) v.tremolo = readModulation(std::move(*m), 1.0);
    return v;
}

Layer readLayer(JsonObject o, int rate, double length) {
    Layer l;
    // readVoice works on the layer's own object and does not call done(), so the timing fields
    // that share the object can still be read before the done() at the end.
    l.voice = readVoice(o, rate, true);
    l.start = o.number("start", 0.0, 0.0, kMaxSeconds);
    // Only the first start is checked. Later repeats may fall past the end, where renderLayers
    // skips them in a one-shot and wraps them in a loop.
    if (l.start >= length) {
        failData(o.field("start"), "is " + numberText(l.start) + " s, at or past the sound's length of " + numberText(length) + " s");
    }
    l.duration = o.requiredNumber("duration", 0.0, kMaxSeconds);
    if (auto r = o.object("repeat")) {
        // The count includes the first playing, so 1 means no repetition.
        l.repeat.count = static_cast<int>(r->integer("count", 1, 1, kMaxRepeat));
        l.repeat.interval = r->number("interval", 0.0, 0.0, kMaxSeconds);
        // The limit of 0.9 keeps the pitch factor 1 +- jitter above zero, at 0.1 or more.
        l.repeat.pitchJitter = r->number("pitchJitter", 0.0, 0.0, 0.9);
        l.repeat.gainJitter = r->number("gainJitter", 0.0, 0.0, 1.0);
        l.repeat.timeJitter = r->number("timeJitter", 0.0, 0.0, 10.0);
        r->done();
    }
    o.done();
    return l;
}

// The type is read first because it decides which other fields are known. "room" on a delay, for
// example, is never read before done().
Effect readEffect(JsonObject o) {
    const std::string type = o.requiredString("type");
    if (type == "delay") {
        DelayEffect d;
        d.time = o.number("time", d.time, 0.001, 5.0);
        d.feedback = o.number("feedback", d.feedback, 0.0, 0.95);
        d.mix = o.number("mix", d.mix, 0.0, 1.0);
        d.damping = o.number("damping", d.damping, 0.0, 1.0);
        o.done();
        return d;
    }
    if (type == "reverb") {
        ReverbEffect r;
        r.room = o.number("room", r.room, 0.0, 1.0);
        r.damping = o.number("damping", r.damping, 0.0, 1.0);
        r.mix = o.number("mix", r.mix, 0.0, 1.0);
        o.done();
        return r;
    }
    failData(o.field("type"), "unknown effect \"" + type + "\" (expected delay or reverb)");
}

// Accepts a note name or a whole MIDI number and holds both to 0..127. The range test on names is
// needed because noteFromName goes further: "A9" gives 129 and is refused here.
int readPitch(const json& j, const std::string& field) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const auto n = noteFromName(s);
        if (!n || *n < 0 || *n > 127) failData(field, "unknown note name \"" + s + "\" (expected like \"A4\", \"C#3\", \"Eb5\")");
        return *n;
    }
    if (j.is_number()) return static_cast<int>(asInteger(j, field, 0, 127));
    failData(field, std::string("expected a note name or MIDI number, got ") + jsonKind(j));
}

// Appends the notes of one track. maxBeat is the pattern length when the track has a pattern,
// otherwise the length of the loop.
void readNotes(const json& list, const std::string& path, double maxBeat, Track& track) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& n = list[i];
        const std::string f = index(path, i);
        if (!n.is_array() || n.size() < 3 || n.size() > 4) {
            failData(f, "expected [beat, note, length] or [beat, note, length, velocity]");
        }
        SeqNote note;
        note.beat = asNumber(n[0], index(f, 0), 0.0, maxBeat);
        // asNumber lets maxBeat itself through, so the end is excluded here: with 16 beats, 15.5
        // is accepted and 16 is refused.
        if (note.beat >= maxBeat) {
            failData(index(f, 0), "beat " + numberText(note.beat) + " is at or past the end (" + numberText(maxBeat) + " beats)");
        }
        note.lengthBeats = asNumber(n[2], index(f, 2), 0.0, 256.0);
        note.velocity = n.size() == 4 ? asNumber(n[3], index(f, 3), 0.0, 2.0) : 1.0;
        const json& pitch = n[1];
        // Timing and velocity are already in `note` at this point. Each chord member is pushed as
        // a copy with only the pitch changed, so the members share start, length and velocity.
        if (pitch.is_array()) { // a chord
            if (pitch.empty() || pitch.size() > 8) failData(index(f, 1), "a chord needs 1 to 8 notes");
            for (size_t k = 0; k < pitch.size(); ++k) {
                note.midi = readPitch(pitch[k], index(index(f, 1), k));
                track.notes.push_back(note);
            }
        } else {
            note.midi = readPitch(pitch, index(f, 1));
            track.notes.push_back(note);
        }
        // Counted again per entry because the limit on the array bounds entries, and one entry can
        // add up to 8 notes.
        if (track.notes.size() > kMaxNotes) failData(path, "more than " + std::to_string(kMaxNotes) + " notes");
    }
}

Sequence readSequence(JsonObject o, int rate) {
    Sequence s;
    s.bpm = o.requiredNumber("bpm", 20.0, 300.0);
    s.beatsPerBar = static_cast<int>(o.integer("beatsPerBar", 4, 1, 16));
    s.bars = static_cast<int>(o.integer("bars", 4, 1, 256));
    // Bars and tempo are each in range but can still multiply to a long loop. At 120 bpm with 4
    // beats per bar, 60 bars make exactly 120 s and pass, while 61 are refused.
    if (sequenceSeconds(s) > kMaxSeconds) {
        failData(o.field("bars"), "the loop would last " + numberText(sequenceSeconds(s)) + " s, at most " + numberText(kMaxSeconds));
    }
    if (auto h = o.object("humanize")) {
        s.humanizeTime = h->number("time", 0.0, 0.0, 0.1);
        s.humanizeVelocity = h->number("velocity", 0.0, 0.0, 1.0);
        h->done();
    }
    // Maps each instrument name to its position in s.instruments. Tracks name their instrument but
    // store the index, so the instruments have to be read before the tracks.
    std::map<std::string, size_t> names;
    {
        const json& inst = o.require("instruments");
        JsonObject io(inst, o.field("instruments"));
        if (inst.size() > kMaxInstruments) failData(io.path(), "more than " + std::to_string(kMaxInstruments) + " instruments");
        for (auto it = inst.begin(); it != inst.end(); ++it) {
            JsonObject vo(it.value(), io.field(it.key()));
            // The result is dropped on purpose: the lookup makes the name count as a known field
            // for io.done(), since instrument names are chosen by the designer and not fixed.
            io.find(it.key());
            s.instruments.push_back(readVoice(vo, rate, false));
            vo.done();
            names[it.key()] = s.instruments.size() - 1;
        }
        io.done();
    }
    const json* tracks = o.array("tracks", kMaxTracks);
    if (!tracks) failData(o.field("tracks"), "missing (required)");
    const double totalBeats = sequenceBeats(s);
    for (size_t i = 0; i < tracks->size(); ++i) {
        JsonObject to((*tracks)[i], index(o.field("tracks"), i));
        Track t;
        const std::string inst = to.requiredString("instrument");
        auto it = names.find(inst);
        if (it == names.end()) failData(to.field("instrument"), "unknown instrument \"" + inst + "\"");
        t.instrument = it->second;
        t.gain = to.number("gain", 1.0, 0.0, 10.0);
        t.patternBeats = to.number("pattern", 0.0, 0.0, totalBeats);
        // A missing pattern leaves 0, which means the notes play once over the loop. An explicit 0
        // is refused so that it does not silently take that meaning.
        if (to.has("pattern") && t.patternBeats <= 0.0) failData(to.field("pattern"), "must be more than 0 beats");
        const json* notes = to.array("notes", kMaxNotes);
        if (!notes) failData(to.field("notes"), "missing (required)");
        // Notes must start inside their pattern: with "pattern" 4 in a 16-beat loop, beat 5 is an
        // error although the loop is longer.
        readNotes(*notes, to.field("notes"), t.patternBeats > 0.0 ? t.patternBeats : totalBeats, t);
        to.done();
        s.tracks.push_back(std::move(t));
    }
    o.done();
    return s;
}

Recipe readRecipe(JsonObject o) {
    Recipe r;
    const int64_t rate = o.integer("sampleRate", 44100, 1, 192000);
    // The range in the call above only bounds the number; this line narrows it to the two accepted
    // rates.
    if (rate != 44100 && rate != 48000) failData(o.field("sampleRate"), "must be 44100 or 48000, got " + std::to_string(rate));
    r.sampleRate = static_cast<int>(rate);
    if (auto fmt = o.optString("format")) {
        if (*fmt == "int16") r.format = SampleFormat::Int16;
        else if (*fmt == "float") r.format = SampleFormat::Float32;
        else failData("format", "unknown format \"" + *fmt + "\" (expected int16 or float)");
    }
    r.loop = o.boolean("loop", false);
    r.peak = o.number("peak", r.peak, 0.01, 1.0);
    r.seed = static_cast<uint32_t>(o.integer("seed", 1, 0, std::numeric_limits<uint32_t>::max()));
    // With a sequence the length is derived from bars and tempo, so giving "length" as well is an
    // error instead of a second source for the same value.
    if (auto seq = o.object("sequence")) {
        r.sequence = readSequence(std::move(*seq), r.sampleRate);
        if (o.has("length")) failData("length", "not allowed with a sequence (the loop length comes from bpm and bars)");
        r.length = sequenceSeconds(*r.sequence);
    } else {
        r.length = o.requiredNumber("length", 0.001, kMaxSeconds);
    }
    if (const json* layers = o.array("layers", kMaxLayers)) {
        for (size_t i = 0; i < layers->size(); ++i) {
            r.layers.push_back(readLayer(JsonObject((*layers)[i], index("layers", i)), r.sampleRate, r.length));
        }
    }
    // An empty "layers" array counts as missing too, unless a sequence supplies the sound.
    if (r.layers.empty() && !r.sequence) failData("layers", "missing (a recipe needs layers or a sequence)");
    if (const json* effects = o.array("effects", 8)) {
        for (size_t i = 0; i < effects->size(); ++i) {
            r.effects.push_back(readEffect(JsonObject((*effects)[i], index("effects", i))));
        }
    }
    o.done();
    return r;
}

std::string stemOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

} // namespace

// The recipe is stored in the result as the last step inside readChecked, so a failure in any
// field leaves result.recipe empty and ok() false.
RecipeResult parseRecipe(std::string_view text, const std::string& file) {
    RecipeResult result;
    std::optional<json> doc = parseJson(text, file, result.error);
    if (!doc) return result;
    DataPlace place{file, {}, {}, {}};
    readChecked(place, result.error, [&] {
        Recipe r = readRecipe(JsonObject(*doc, ""));
        r.name = stemOf(file);
        result.recipe = std::move(r);
    });
    return result;
}

// An unreadable file returns early with the error from readTextFile; otherwise the full path goes
// on to parseRecipe, which uses it for messages and for the recipe's name.
RecipeResult loadRecipe(const std::filesystem::path& file) {
    RecipeResult result;
    std::string text;
    if (!readTextFile(file.string(), text, result.error)) return result;
    return parseRecipe(text, file.string());
}

} // namespace engine::audio::synth
