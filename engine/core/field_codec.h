#pragma once
// Reading editor field values from scene data.
//
// FieldCodec<T>::read(json, out, reader) converts one JSON value to a T, or
// returns false after reader.fail("what was expected"). The same code both
// checks a scene file off the main thread (the reader then only checks that
// referenced objects exist and leaves references empty) and builds it on the
// main thread (references resolved). Other engine modules add codecs for their
// own field types (pictures, sounds, materials) by specialising FieldCodec.
//
// Supported here: bool, int, float, double, std::string, glm::vec2/3/4 (a
// colour may also be "#RRGGBB" or "#RRGGBBAA"), glm::quat (Euler degrees),
// enums (by one of their names or by number: declare them with
// ENGINE_DECLARE_NAMED_ENUM and define them with ENGINE_NAMED_ENUM_CODEC),
// std::vector<T>, Ref<GameObject>, Ref<C> for a component type C, Prefab and
// MethodCall.
//
// Each codec also says what it reads, in a few words (kind()), for the
// generated list of component fields in docs/scene-files.md.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/data/enum_names.h"

#include "engine/core/method_arg.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;
class Component;
class GameObject;
class World;
struct ComponentType;
class ComponentRegistry;
struct ObjectTemplate; // parsed object template (engine/scene)
struct MethodInfo;

// A reference to an object template ("prefab") named in scene data; instantiate
// it with engine::instantiate (engine/scene/instantiate.h).
struct Prefab {
    std::string name;
    std::shared_ptr<const ObjectTemplate> data;
    explicit operator bool() const { return data != nullptr; }
};

// A method of a component bound in scene data, with its argument (a button's
// press handler). Calling it when the target is gone does nothing.
struct MethodCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    MethodArg arg;
    void invoke() const;
};

class FieldReader {
public:
    virtual ~FieldReader() = default;
    // True while checking (off the main thread): references stay empty.
    virtual bool checking() const = 0;
    virtual const ComponentRegistry& types() const = 0;
    // The world being built into; nullptr while checking.
    virtual World* world() const = 0;
    // value is an object reference (its id or name); out stays null while checking.
    virtual bool resolveObject(const Json& value, GameObject*& out) = 0;
    // A component of the given type on the referenced object.
    virtual bool resolveComponent(const Json& value, const ComponentType* type,
                                  bool (*isA)(const Component&), Component*& out) = 0;
    virtual bool resolvePrefab(const std::string& name, Prefab& out) = 0;

    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    const std::string& error() const { return error_; }
    void clearError() { error_.clear(); }

private:
    std::string error_;
};

template <class T, class Enable = void>
struct FieldCodec; // no codec for this field type: add a specialisation

#define ENGINE_DECLARE_CODEC(T)                                  \
    template <>                                                  \
    struct FieldCodec<T> {                                       \
        static bool read(const Json& j, T& out, FieldReader& r); \
        static std::string kind();                               \
    }
ENGINE_DECLARE_CODEC(bool);
ENGINE_DECLARE_CODEC(int);
ENGINE_DECLARE_CODEC(float);
ENGINE_DECLARE_CODEC(double);
ENGINE_DECLARE_CODEC(std::string);
ENGINE_DECLARE_CODEC(glm::vec2);
ENGINE_DECLARE_CODEC(glm::vec3);
ENGINE_DECLARE_CODEC(glm::vec4);
ENGINE_DECLARE_CODEC(glm::quat);
ENGINE_DECLARE_CODEC(Ref<GameObject>);
ENGINE_DECLARE_CODEC(Prefab);
ENGINE_DECLARE_CODEC(MethodCall);

namespace codec_detail {
bool arraySize(const Json& j, size_t& n, FieldReader& r);
const Json& arrayAt(const Json& j, size_t i);
bool readEnumByName(const Json& j, long long& out, FieldReader& r, const std::vector<EnumName>& names);
bool readComponentRef(const Json& j, std::type_index type, bool (*isA)(const Component&), Component*& out,
                      FieldReader& r);
} // namespace codec_detail

// An enumeration is read by one of its names (case-insensitive) or by its
// number; a number that names no member is refused. Declare the codec next to
// the enum and define it in a .cpp (inside namespace engine):
//   ENGINE_DECLARE_NAMED_ENUM(ImageType);                                     // header
//   ENGINE_NAMED_ENUM_CODEC(ImageType, "Simple", "Sliced", "Tiled", "Filled")  // values 0, 1, 2, 3
//   ENGINE_ENUM_CODEC_WITH_VALUES(Side, {"Left", -1}, {"Right", 1})            // values given
#define ENGINE_DECLARE_NAMED_ENUM(E) ENGINE_DECLARE_CODEC(E)
#define ENGINE_ENUM_CODEC_FROM(E, NAMES)                                                   \
    bool FieldCodec<E>::read(const Json& j, E& out, FieldReader& r) {                      \
        long long v = 0;                                                                   \
        if (!codec_detail::readEnumByName(j, v, r, NAMES)) return false;                   \
        out = static_cast<E>(v);                                                           \
        return true;                                                                       \
    }                                                                                      \
    std::string FieldCodec<E>::kind() { return enumNamesText(NAMES); }
#define ENGINE_NAMED_ENUM_CODEC(E, ...) ENGINE_ENUM_CODEC_FROM(E, sequentialNames({__VA_ARGS__}))
#define ENGINE_ENUM_CODEC_WITH_VALUES(E, ...) ENGINE_ENUM_CODEC_FROM(E, (std::vector<EnumName>{__VA_ARGS__}))

// An enum field whose names were not declared stops the build here, saying how.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(sizeof(E) == 0, "an enum field needs its names: put ENGINE_DECLARE_NAMED_ENUM(E) after the enum "
                                  "and ENGINE_NAMED_ENUM_CODEC(E, \"First\", ...) in its .cpp (engine/core/field_codec.h)");
};

// What a field of type M reads, for the documentation.
template <class M>
std::string fieldKind() {
    if constexpr (requires { FieldCodec<M>::kind(); }) return FieldCodec<M>::kind();
    else return "value";
}

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const Json& j, std::vector<T>& out, FieldReader& r) {
        size_t n = 0;
        if (!codec_detail::arraySize(j, n, r)) return false;
        out.clear();
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            T value{};
            if (!FieldCodec<T>::read(codec_detail::arrayAt(j, i), value, r)) {
                std::string inner = r.error();
                r.clearError();
                return r.fail("element " + std::to_string(i) + ": " + inner);
            }
            out[i] = std::move(value);
        }
        return true;
    }
    static std::string kind() { return "list of " + fieldKind<T>(); }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<!std::is_same_v<C, GameObject> && std::is_base_of_v<Component, C>>> {
    static bool read(const Json& j, Ref<C>& out, FieldReader& r) {
        Component* c = nullptr;
        if (!codec_detail::readComponentRef(j, typeid(C), fits, c, r)) return false;
        out = Ref<C>(c ? dynamic_cast<C*>(c) : nullptr);
        return true;
    }
    static std::string kind() { return "component reference"; }
    // Any component fits a Ref<Component> (a field that takes whichever the object has first).
    static bool fits([[maybe_unused]] const Component& x) {
        if constexpr (std::is_same_v<C, Component>) return true;
        else return dynamic_cast<const C*>(&x) != nullptr;
    }
};

} // namespace engine
