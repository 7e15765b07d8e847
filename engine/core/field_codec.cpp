/*
 * Converts JSON values to typed field values and refuses whatever does not fit. Each read returns
 * true with the result in out, or false after leaving a message in the shared FieldReader, which
 * keeps its first message until cleared. Vectors and the quaternion go through the float codec,
 * while names of objects, components and templates are handed to the reader to resolve. A method
 * call combines these steps: it finds the method, reads the argument that method takes, then
 * resolves the target. The codec_detail functions do the JSON work for codecs that are templates
 * or macros in the header.
 */
#include "engine/core/field_codec.h"

#include <functional>

#include "engine/core/record_codec.h"

#include <cmath>
#include <limits>

#include "engine/data/json_reader.h"

#include "engine/core/component_type.h"
#include "engine/core/transform.h"

namespace engine {

const char* argKindName(ArgKind k) {
    switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::String: return "a string";
    }
    return "?";
}

namespace {
bool expect(FieldReader& r, const char* what, const Json& got) {
    return r.fail(std::string("expected ") + what + ", got " + jsonKind(got));
}

// Takes a whole number in any JSON number form: 3 and 3.0 both give 3, while 3.5 is refused. Both
// bounds are inclusive, and hi must not be negative because the unsigned branch casts it.
bool readInteger(const Json& j, long long lo, long long hi, long long& out, FieldReader& r) {
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        out = j.get<long long>();
    } else if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        // Compared while still unsigned: 18446744073709551615 would become -1 in the cast below
        // and then pass the int range check.
        if (u > static_cast<unsigned long long>(hi)) return r.fail("integer out of range");
        out = static_cast<long long>(u);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) return expect(r, "an integer", j);
        // The range is tested before the cast, because converting a double that long long cannot
        // hold is undefined behaviour.
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return r.fail("integer out of range");
        out = static_cast<long long>(d);
    } else {
        return expect(r, "an integer", j);
    }
    if (out < lo || out > hi) return r.fail("integer out of range");
    return true;
}

// Fills n consecutive floats starting at out, so callers pass the address of x and rely on the
// components being adjacent. If element 2 fails, elements 0 and 1 have already been overwritten.
bool readFloats(const Json& j, float* out, size_t n, FieldReader& r) {
    if (!j.is_array() || j.size() != n)
        return r.fail("expected an array of " + std::to_string(n) + " numbers, got " + jsonKind(j) +
                      (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
    for (size_t i = 0; i < n; ++i) {
        if (!FieldCodec<float>::read(j[i], out[i], r)) return false;
    }
    return true;
}

} // namespace

bool FieldCodec<bool>::read(const Json& j, bool& out, FieldReader& r) {
    if (!j.is_boolean()) return expect(r, "true or false", j);
    out = j.get<bool>();
    return true;
}

bool FieldCodec<int>::read(const Json& j, int& out, FieldReader& r) {
    long long v = 0;
    if (!readInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, r)) return false;
    out = static_cast<int>(v);
    return true;
}

bool FieldCodec<double>::read(const Json& j, double& out, FieldReader& r) {
    if (!j.is_number()) return expect(r, "a number", j);
    out = j.get<double>();
    if (!std::isfinite(out)) return r.fail("number is not finite");
    return true;
}

bool FieldCodec<float>::read(const Json& j, float& out, FieldReader& r) {
    // A local double keeps out unchanged on failure. 1e39 is finite as a double but above the
    // float maximum of about 3.4e38, so it is refused before narrowing.
    double d = 0;
    if (!FieldCodec<double>::read(j, d, r)) return false;
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return r.fail("number out of range");
    out = static_cast<float>(d);
    return true;
}

bool FieldCodec<std::string>::read(const Json& j, std::string& out, FieldReader& r) {
    if (!j.is_string()) return expect(r, "a string", j);
    out = j.get<std::string>();
    return true;
}

bool FieldCodec<glm::vec2>::read(const Json& j, glm::vec2& out, FieldReader& r) {
    return readFloats(j, &out.x, 2, r);
}
bool FieldCodec<glm::vec3>::read(const Json& j, glm::vec3& out, FieldReader& r) {
    return readFloats(j, &out.x, 3, r);
}
bool FieldCodec<glm::vec4>::read(const Json& j, glm::vec4& out, FieldReader& r) {
    if (j.is_string()) { // a colour: "#RRGGBB" or "#RRGGBBAA"
        float c[4];
        if (!parseHexColour(j.get_ref<const std::string&>(), c)) return r.fail("expected a colour like \"#RRGGBB\"");
        out = glm::vec4(c[0], c[1], c[2], c[3]);
        return true;
    }
    return readFloats(j, &out.x, 4, r);
}
bool FieldCodec<glm::quat>::read(const Json& j, glm::quat& out, FieldReader& r) {
    glm::vec3 e{0.0f};
    if (!readFloats(j, &e.x, 3, r)) return false;
    out = Transform::fromEulerDegrees(e);
    return true;
}

bool FieldCodec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& out, FieldReader& r) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return expect(r, "an object name", j);
    GameObject* g = nullptr;
    // While checking, g stays null even on success, so out becomes an empty Ref and the read still
    // returns true.
    if (!r.resolveObject(j, g)) return false;
    out = Ref<GameObject>(g);
    return true;
}

bool FieldCodec<Prefab>::read(const Json& j, Prefab& out, FieldReader& r) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) return expect(r, "a template name", j);
    return r.resolvePrefab(j.get<std::string>(), out);
}

// {"object": "Manager", "component": "MenuManager", "method": "SetQuality", "arg": 3}
bool FieldCodec<MethodCall>::read(const Json& j, MethodCall& out, FieldReader& r) {
    if (!j.is_object()) return expect(r, "an object with \"object\", \"component\" and \"method\"", j);
    // Unknown keys are refused first, so a misspelt "arg" is reported by name instead of being
    // taken for a missing argument.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "object" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
            return r.fail("unknown key \"" + it.key() + "\" in a method call");
    if (!j.contains("object") || !j.contains("component") || !j.contains("method"))
        return r.fail("a method call needs \"object\", \"component\" and \"method\"");
    if (!j["component"].is_string() || !j["method"].is_string())
        return r.fail("\"component\" and \"method\" must be strings");
    const std::string typeName = j["component"].get<std::string>();
    const ComponentType* type = r.types().find(typeName);
    if (!type) return r.fail("unknown component type \"" + typeName + "\"");
    const std::string methodName = j["method"].get<std::string>();
    const MethodInfo* method = type->method(methodName);
    if (!method) return r.fail("component type \"" + typeName + "\" has no method \"" + methodName + "\"");
    MethodArg arg;
    const Json none;
    // A missing "arg" reads as null, which suits ArgKind::None and is refused by the other codecs.
    // The contains test matters because operator[] on a const Json needs an existing key.
    const Json& a = j.contains("arg") ? j["arg"] : none;
    // The type of v selects the alternative stored in arg, so it matches the kind the method
    // declares: 3 for a Float method is stored as 3.0f, not as an int.
    switch (method->arg) {
    case ArgKind::None:
        if (!a.is_null()) return r.fail("method \"" + methodName + "\" takes no argument");
        break;
    case ArgKind::Int: {
        int v = 0;
        if (!FieldCodec<int>::read(a, v, r)) return false;
        arg = v;
        break;
    }
    case ArgKind::Float: {
        float v = 0;
        if (!FieldCodec<float>::read(a, v, r)) return false;
        arg = v;
        break;
    }
    case ArgKind::Bool: {
        bool v = false;
        if (!FieldCodec<bool>::read(a, v, r)) return false;
        arg = v;
        break;
    }
    case ArgKind::String: {
        std::string v;
        if (!FieldCodec<std::string>::read(a, v, r)) return false;
        arg = v;
        break;
    }
    }
    Component* c = nullptr;
    // The target is resolved before out is touched, so a failed read leaves the previous call
    // intact. While checking, target ends up empty but method and arg are still set.
    if (!r.resolveComponent(j["object"], type, type->isInstance, c)) return false;
    out.target = Ref<Component>(c);
    out.method = method;
    out.arg = std::move(arg);
    return true;
}

// The list codec puts "list of " before these texts, so a vector of glm::vec3 reads "list of [x,
// y, z]".
std::string FieldCodec<bool>::kind() { return "true or false"; }
std::string FieldCodec<int>::kind() { return "whole number"; }
std::string FieldCodec<float>::kind() { return "number"; }
std::string FieldCodec<double>::kind() { return "number"; }
std::string FieldCodec<std::string>::kind() { return "string"; }
std::string FieldCodec<glm::vec2>::kind() { return "[x, y]"; }
std::string FieldCodec<glm::vec3>::kind() { return "[x, y, z]"; }
std::string FieldCodec<glm::vec4>::kind() { return "[x, y, z, w] or colour \"#RRGGBB(AA)\""; }
std::string FieldCodec<glm::quat>::kind() { return "rotation, Euler degrees [x, y, z]"; }
std::string FieldCodec<Ref<GameObject>>::kind() { return "object reference"; }
std::string FieldCodec<Prefab>::kind() { return "template name"; }
std::string FieldCodec<MethodCall>::kind() { return "method call"; }

void MethodCall::invoke() const {
    if (Component* c = target.get(); c && method) method->call(*c, arg);
}

namespace codec_detail {
bool arraySize(const Json& j, size_t& n, FieldReader& r) {
    if (!j.is_array()) return expect(r, "an array", j);
    n = j.size();
    return true;
}
// The header only forward-declares Json, so its list template indexes through here. i must be
// below the size from arraySize, since operator[] does no bounds check on a const array.
const Json& arrayAt(const Json& j, size_t i) { return j[i]; }
// find maps a key to a field index, negative when unknown, and read stores that field. Absent keys
// are not reported, and fields read before a failure keep their new values.
bool readRecordObject(const Json& j, FieldReader& r, const std::function<int(std::string_view)>& find,
                      const std::function<bool(int, const Json&)>& read) {
    if (!j.is_object()) return expect(r, "an object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const int index = find(it.key());
        if (index < 0) return r.fail("unknown key '" + it.key() + "'");
        if (!read(index, it.value())) {
            // fail ignores a second message, so the inner one is copied and cleared before the key
            // is put in front. Nesting builds a path this way, such as 'a': 'b': expected a
            // number.
            std::string inner = r.error();
            r.clearError();
            return r.fail("'" + it.key() + "': " + inner);
        }
    }
    return true;
}
bool readEnumByName(const Json& j, long long& out, FieldReader& r, const std::vector<EnumName>& names) {
    std::string problem;
    const std::optional<long long> v = enumValue(j, names, problem);
    if (!v) return r.fail(problem);
    out = *v;
    return true;
}
bool readComponentRef(const Json& j, std::type_index type, bool (*isA)(const Component&), Component*& out,
                      FieldReader& r) {
    // Cleared first, so a JSON null succeeds with no component.
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return expect(r, "an object name", j);
    return r.resolveComponent(j, r.types().find(type), isA, out);
}
} // namespace codec_detail

} // namespace engine
