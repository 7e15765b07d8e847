/*
 * Turns a JSON description of a model into triangle meshes, one batch for each material name.
 * parseModel walks the parts in file order: shapeMesh builds a part's geometry once, placements
 * gives a matrix for each copy, and the mesh is appended to its material's batch under each
 * matrix. The small readers at the top fetch single fields, giving a default when one is absent
 * and calling failData when one is wrong; the code relies on failData not returning. The `detail`
 * factor thins both the sides of round shapes and the scattered copies. loadModelFile adds reading
 * from disk and logging the error.
 */
#include "engine/render/model_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/stable_random.h"
#include "engine/data/json_reader.h"
#include "engine/render/primitives.h"

namespace engine::render {

namespace {

// Ceilings on what one file can ask for, so a mistyped count cannot build a huge mesh. With both
// scatter and mirror, one part reaches at most 2 * 256 = 512 copies.
constexpr int kMaxSegments = 64;
constexpr int kMaxCells = 128;
constexpr int kMaxScatter = 256;
constexpr int kMaxParts = 512;
// Largest magnitude accepted for a size, a scale or a coordinate.
constexpr double kMaxSize = 1.0e4;

// Passes the whole finite range of double, because the callers apply their own, narrower limits
// and word their own messages.
double number(const Json& j, const char* field) {
    return asNumber(j, field, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

// The fallback is returned unchecked, so a caller must pass one that is already in range. Zero is
// refused unless allowZero is set.
float positive(const Json& part, const char* field, float fallback, bool allowZero = false) {
    if (!part.contains(field)) return fallback;
    const double v = number(part.at(field), field);
    if (v < 0.0 || (!allowZero && v == 0.0) || v > kMaxSize)
        failData(field, std::string("must be ") + (allowZero ? "from 0" : "above 0") + " up to " +
                            std::to_string(static_cast<int>(kMaxSize)));
    return static_cast<float>(v);
}

// lo and hi bound the value read from the file, not the fallback.
int whole(const Json& part, const char* field, int fallback, int lo, int hi) {
    if (!part.contains(field)) return fallback;
    return static_cast<int>(asInteger(part.at(field), field, lo, hi));
}

// Both signs are accepted up to kMaxSize in magnitude; positiveOnly also refuses zero and
// negatives, for sizes and ranges.
template <int N>
glm::vec<N, float> vector(const Json& part, const char* field, glm::vec<N, float> fallback,
                          bool positiveOnly = false) {
    if (!part.contains(field)) return fallback;
    const Json& j = part.at(field);
    if (!j.is_array() || j.size() != N) failData(field, "must be an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        const double v = number(j[static_cast<size_t>(i)], field);
        if (std::abs(v) > kMaxSize || (positiveOnly && v <= 0.0)) failData(field, "has an out-of-range value");
        out[i] = static_cast<float>(v);
    }
    return out;
}

// White is the default because the result is used as a tint that multiplies the vertex colours, so
// a part without a colour leaves them as they are.
glm::vec4 colour(const Json& part) {
    if (!part.contains("colour")) return glm::vec4(1.0f);
    const Json& j = part.at("colour");
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        float c[4];
        if (parseHexColour(s, c)) return glm::vec4(c[0], c[1], c[2], c[3]);
        failData("colour", "must look like \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starting from ones makes a three-number colour opaque: [0.5, 0, 0] becomes (0.5, 0, 0,
        // 1).
        glm::vec4 c(1.0f);
        for (size_t i = 0; i < j.size(); ++i) c[static_cast<int>(i)] = static_cast<float>(asNumber(j[i], "colour", 0.0, 1.0));
        return c;
    }
    failData("colour", "must be \"#rrggbb\" or an array of 3 or 4 numbers from 0 to 1");
}

std::string text(const Json& part, const char* field, const std::string& fallback) {
    if (!part.contains(field)) return fallback;
    return asString(part.at(field), field, false);
}

// A misspelt optional field would otherwise be ignored and its default used without a word, so
// unknown names are errors and the message lists the accepted ones.
void checkFields(const Json& object, std::initializer_list<const char*> allowed, const std::string& what) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        failData(it.key(), "unknown field (" + what + " takes: " + list + ")");
    }
}

// A count at the model's level of detail: `detail` of it, rounded, never
// below `least` (a cone needs three sides) nor above the count itself.
int detailed(int count, float detail, int least) {
    // With detail 0.5, 12 segments become 6. With detail 0.25 and least 6, 12 would become 3 and
    // is raised to 6. A count of 3 with least 6 stays 3, since the outer min never adds sides to
    // what the file asked for.
    if (detail >= 1.0f) return count;
    return std::min(count, std::max(least, static_cast<int>(std::lround(static_cast<float>(count) * detail))));
}

MeshData shapeMesh(const Json& part, const std::string& shape, float detail) {
    // Fields that every shape accepts. The error text below spells them out again, so a new one
    // belongs in both places.
    const auto common = {"name", "shape", "offset", "position", "rotation", "scale", "colour", "material",
                         "mirror", "scatter"};
    // Each branch calls this before reading its own fields, so a field that belongs to another
    // shape is refused (a "height" on a sphere, say).
    auto allow = [&](std::initializer_list<const char*> extra) {
        std::vector<const char*> all(common.begin(), common.end());
        all.insert(all.end(), extra.begin(), extra.end());
        for (auto it = part.begin(); it != part.end(); ++it) {
            bool known = false;
            for (const char* a : all) known = known || it.key() == a;
            if (known) continue;
            std::string list;
            for (const char* a : extra) list += (list.empty() ? "" : ", ") + std::string(a);
            failData(it.key(), "unknown field (" + shape + " parts take: " + list +
                                   " besides name, shape, offset, position, rotation, scale, colour, material, mirror, scatter)");
        }
    };
    if (shape == "box") {
        allow({"size"});
        return makeBox(vector<3>(part, "size", glm::vec3(1.0f), true));
    }
    if (shape == "sphere") {
        allow({"radius", "segments", "rings"});
        // A round crown keeps six sides and four rings: fewer read as a box against the sky.
        return makeSphere(positive(part, "radius", 0.5f), detailed(whole(part, "segments", 12, 3, kMaxSegments), detail, 6),
                          detailed(whole(part, "rings", 8, 2, kMaxSegments), detail, 4));
    }
    if (shape == "capsule") {
        allow({"radius", "height", "segments", "rings"});
        return makeCapsule(positive(part, "radius", 0.5f), positive(part, "height", 2.0f),
                           detailed(whole(part, "segments", 12, 3, kMaxSegments), detail, 3),
                           detailed(whole(part, "rings", 4, 1, kMaxSegments), detail, 1));
    }
    if (shape == "cylinder") {
        allow({"radius", "radiusBottom", "radiusTop", "height", "segments", "caps"});
        // The plain radius is the default for both ends: radius 2 with radiusTop 0 gives a bottom
        // of 2 tapering to a point. One end may be 0, but not both.
        const float r = positive(part, "radius", 0.5f);
        const float bottom = positive(part, "radiusBottom", r, true);
        const float top = positive(part, "radiusTop", r, true);
        if (bottom == 0.0f && top == 0.0f) failData("", "a cylinder needs radiusBottom or radiusTop above 0");
        // The result is dropped: the call is there to check the type before value() reads the
        // field further down.
        if (part.contains("caps")) asBool(part.at("caps"), "caps");
        return makeCylinder(bottom, top, positive(part, "height", 1.0f),
                            detailed(whole(part, "segments", 12, 3, kMaxSegments), detail, 3), part.value("caps", true));
    }
    if (shape == "cone") {
        allow({"radius", "height", "segments", "caps"});
        if (part.contains("caps")) asBool(part.at("caps"), "caps");
        // A cone is a cylinder whose top radius is 0. Its base radius must be above 0, so the
        // two-zero case refused for cylinders cannot arise here.
        return makeCylinder(positive(part, "radius", 0.5f), 0.0f, positive(part, "height", 1.0f),
                            detailed(whole(part, "segments", 12, 3, kMaxSegments), detail, 3), part.value("caps", true));
    }
    if (shape == "plane") {
        allow({"size", "cells"});
        // Read as floats, then checked to be whole; with zero already refused, the smallest count
        // is 1. The detail factor is not applied to planes, nor to boxes.
        const glm::vec2 cells = vector<2>(part, "cells", glm::vec2(1.0f), true);
        if (cells.x != std::floor(cells.x) || cells.y != std::floor(cells.y) || cells.x > kMaxCells ||
            cells.y > kMaxCells)
            failData("cells", "must be two whole numbers from 1 to " + std::to_string(kMaxCells));
        return makePlane(vector<2>(part, "size", glm::vec2(1.0f), true), glm::ivec2(cells));
    }
    failData("shape", "unknown shape \"" + shape + "\" (known: box, sphere, capsule, cylinder, cone, plane)");
}

// glm::rotate multiplies on the right, so m is Ry * Rx * Rz: a vertex turns about z first, then x,
// then y. Another order would turn every part that has more than one angle differently.
glm::mat4 eulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    glm::mat4 m(1.0f);
    m = glm::rotate(m, r.y, glm::vec3(0, 1, 0));
    m = glm::rotate(m, r.x, glm::vec3(1, 0, 0));
    m = glm::rotate(m, r.z, glm::vec3(0, 0, 1));
    return m;
}

// Returns one part-to-model matrix per copy: a single one without scatter, the kept copies with
// it, and twice as many when mirrored.
std::vector<glm::mat4> placements(const Json& part, float detail) {
    const glm::vec3 position = vector<3>(part, "position", glm::vec3(0.0f));
    const glm::vec3 rotation = vector<3>(part, "rotation", glm::vec3(0.0f));
    glm::vec3 scale(1.0f);
    if (part.contains("scale")) {
        // A single number must be above 0, while an array may hold negative values, which mirror
        // the shape along those axes. Zero is refused in both, as it would flatten the part and
        // leave the matrix without the inverse that append needs for normals.
        if (part.at("scale").is_number()) {
            scale = glm::vec3(positive(part, "scale", 1.0f));
        } else {
            scale = vector<3>(part, "scale", glm::vec3(1.0f));
            if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) failData("scale", "must not hold 0");
        }
    }
    const glm::vec3 offset = vector<3>(part, "offset", glm::vec3(0.0f));
    // Reads right to left: offset, scale, rotation, with position added afterwards. The offset
    // therefore moves the point the part scales and turns about: offset (0, 0.5, 0) with scale 2
    // and no rotation puts the shape's centre at height 1.
    const glm::mat4 local =
        eulerDegrees(rotation) * glm::scale(glm::mat4(1.0f), scale) * glm::translate(glm::mat4(1.0f), offset);
    std::vector<glm::mat4> out;
    if (!part.contains("scatter")) {
        out.push_back(glm::translate(glm::mat4(1.0f), position) * local);
    } else {
        const Json& s = part.at("scatter");
        if (!s.is_object()) failData("scatter", "must be an object");
        checkFields(s, {"count", "radius", "seed", "scale", "tilt", "yaw"}, "scatter");
        const int count = whole(s, "count", 8, 1, kMaxScatter);
        const float radius = positive(s, "radius", 0.5f, true);
        const int seed = whole(s, "seed", 1, 0, 1 << 30);
        const glm::vec2 scaleRange = vector<2>(s, "scale", glm::vec2(1.0f), true);
        if (scaleRange.x > scaleRange.y) failData("scatter.scale", "must be [smallest, largest]");
        const float tilt = positive(s, "tilt", 0.0f, true);
        if (tilt > 90.0f) failData("scatter.tilt", "must be from 0 to 90 degrees");
        if (s.contains("yaw")) asBool(s.at("yaw"), "scatter.yaw");
        const bool yaw = s.value("yaw", true);
        // The generator is local to the part and depends on the seed alone, so a part's layout
        // does not change when others are added. Altering these constants, or the order of the
        // draws below, would move the copies in existing models.
        StableRandom rng{static_cast<std::uint64_t>(seed) * 7919u + 17u};
        constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
        // Fewer copies at a lower detail: the first ones, where they stand at
        // full detail, widened so they cover about the area all of them did
        // (a thinned clump of blades seen from afar stays as dense).
        // Copies go more gently than sides (the square root of the detail):
        // sparse far clumps show, fewer sides on a thin blade do not.
        const int kept = detailed(count, std::sqrt(detail), 1);
        // With count 16 and detail 0.25, the root is 0.5, so 8 copies are kept and each is widened
        // by sqrt(16 / 8), about 1.41, in x and z. That doubles each footprint and leaves the
        // height alone.
        const float widen = std::sqrt(static_cast<float>(count) / static_cast<float>(kept));
        const glm::mat4 widened = glm::scale(glm::mat4(1.0f), glm::vec3(widen, 1.0f, widen)) * local;
        for (int i = 0; i < count; ++i) {
            // Square root keeps the copies evenly spread over the disc.
            const float a = rng.uniform() * kTau, d = std::sqrt(rng.uniform()) * radius;
            const float k = glm::mix(scaleRange.x, scaleRange.y, rng.uniform());
            // With yaw off no number is drawn here, so switching it also changes the lean of this
            // copy and the whole layout of the later ones.
            const float heading = yaw ? rng.uniform() * kTau : 0.0f;
            const float lean = glm::radians(tilt) * rng.uniform(), leanDir = rng.uniform() * kTau;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), position + glm::vec3(std::cos(a) * d, 0.0f, std::sin(a) * d));
            // The axis is horizontal, and the lean is applied after the heading, so the direction
            // a copy leans in does not depend on which way it faces.
            m = glm::rotate(m, lean, glm::vec3(std::cos(leanDir), 0.0f, std::sin(leanDir)));
            m = glm::rotate(m, heading, glm::vec3(0, 1, 0));
            if (i < kept) out.push_back(m * glm::scale(glm::mat4(1.0f), glm::vec3(k)) * widened);
        }
    }
    // Adds reflected copies and keeps the originals. The reflection comes after the position and
    // goes through the model's origin, so a part at x = 2 gains a twin at x = -2.
    if (part.contains("mirror")) {
        const std::string axis = text(part, "mirror", "");
        glm::vec3 flip(1.0f);
        if (axis == "x") flip.x = -1.0f;
        else if (axis == "y") flip.y = -1.0f;
        else if (axis == "z") flip.z = -1.0f;
        else failData("mirror", "must be \"x\", \"y\" or \"z\", not \"" + axis + "\"");
        // The count is taken before the loop because the loop grows the vector; testing out.size()
        // instead would never end.
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) out.push_back(glm::scale(glm::mat4(1.0f), flip) * out[i]);
    }
    return out;
}

} // namespace

size_t ModelData::triangleCount() const {
    size_t n = 0;
    for (const ModelBatch& b : batches) n += b.mesh.triangleCount();
    return n;
}

Bounds ModelData::bounds() const {
    Bounds b;
    for (const ModelBatch& batch : batches) b.include(batch.mesh.bounds());
    return b;
}

ModelLoadResult parseModel(std::string_view jsonText, std::string_view sourceName, float detail) {
    // Values above 1 act as full detail, and 0 brings every count down to its floor.
    detail = std::clamp(detail, 0.0f, 1.0f);
    ModelLoadResult result;
    DataPlace place{std::string(sourceName), {}, {}, {}};
    const std::optional<Json> root = parseJson(jsonText, place.file, result.error);
    if (!root) return result;
    // The lambda fills a local model and moves it into the result as its last step, so a failure
    // in a late part does not hand back a half-built one.
    readChecked(place, result.error, [&] {
        JsonObject top(*root, "");
        top.only({"name", "parts"});
        ModelData model;
        model.name = text(*root, "name", std::string(sourceName));
        const Json* parts = top.array("parts", kMaxParts);
        if (!parts || parts->empty()) failData("parts", "must be a non-empty array of parts");
        for (size_t i = 0; i < parts->size(); ++i) {
            const Json& part = (*parts)[i];
            // Set before the part's fields are read, so that an error can say which part it is in.
            // Numbering starts at 1; the name is added below when it is a string.
            place.object = "part #" + std::to_string(i + 1);
            if (!part.is_object()) failData("", "must be an object");
            if (part.contains("name") && part.at("name").is_string())
                place.object = "part \"" + part.at("name").get<std::string>() + "\" (#" + std::to_string(i + 1) + ")";
            // Called for its check alone: a name that is not a string was skipped above and is
            // refused here.
            text(part, "name", "");
            if (!part.contains("shape")) failData("shape", "missing (required)");
            const std::string shape = text(part, "shape", "");
            const MeshData mesh = shapeMesh(part, shape, detail);
            const glm::vec4 tint = colour(part);
            const std::string material = text(part, "material", "lit");
            // Looked up afresh for each part, because emplace_back may move the batches and leave
            // an older pointer dangling.
            ModelBatch* batch = nullptr;
            for (ModelBatch& b : model.batches)
                if (b.material == material) batch = &b;
            if (!batch) batch = &model.batches.emplace_back(ModelBatch{material, {}});
            for (const glm::mat4& m : placements(part, detail)) {
                batch->mesh.append(mesh, m, tint);
                // Counts placed copies, not entries in the file: one part scattered 8 times and
                // mirrored adds 16 at full detail.
                ++model.partCount;
            }
        }
        result.model = std::move(model);
    });
    return result;
}

ModelLoadResult loadModelFile(const std::string& path) {
    ModelLoadResult result;
    std::string text;
    // The path serves as the source name, so it also becomes the model's name when the file gives
    // none.
    if (readTextFile(path, text, result.error)) result = parseModel(text, path);
    if (!result) logLine(result.error);
    return result;
}

} // namespace engine::render
