#pragma once
// What the engine knows about a component type: its name in scene files, how
// to make one, which hooks it overrides, its editor fields and its callable
// methods. Each type declares these once, in a static describe() function:
//
//   class Spinner : public engine::Component {
//   public:
//       float speed = 90;
//       engine::Ref<engine::GameObject> target;
//       void Spin();
//       void update() override;
//       static void describe(engine::TypeBuilder<Spinner>& t) {
//           t.field("speed", &Spinner::speed).field("target", &Spinner::target).method("Spin", &Spinner::Spin);
//       }
//   };
//   registry.add<Spinner>("Spinner");
//
// Field values are read by FieldCodec<T> (engine/core/field_codec.h); methods
// are called by delayed calls (no argument) and by widgets (no argument or one).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/method_arg.h"

namespace engine {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::string kind; // what the value reads as, in words (FieldCodec<M>::kind())
    // Reads the value into the component (build) ...
    std::function<bool(Component&, const Json&, FieldReader&)> apply;
    // ... or only checks it (off the main thread, no component needed).
    std::function<bool(const Json&, FieldReader&)> check;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    bool (*isInstance)(const Component&) = nullptr;
    std::uint32_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class M>
    TypeBuilder& field(const char* name, M T::*member) {
        type_.fields.push_back(FieldInfo{
            name, fieldKind<M>(),
            [member](Component& c, const Json& j, FieldReader& r) {
                return FieldCodec<M>::read(j, static_cast<T&>(c).*member, r);
            },
            [](const Json& j, FieldReader& r) {
                M scratch{};
                return FieldCodec<M>::read(j, scratch, r);
            }});
        return *this;
    }

    TypeBuilder& method(const char* name, void (T::*fn)()) {
        return add(name, ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& method(const char* name, void (T::*fn)(int)) {
        return add(name, ArgKind::Int,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
    }
    TypeBuilder& method(const char* name, void (T::*fn)(float)) {
        return add(name, ArgKind::Float,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
    }
    TypeBuilder& method(const char* name, void (T::*fn)(bool)) {
        return add(name, ArgKind::Bool,
                   [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
    }
    TypeBuilder& method(const char* name, void (T::*fn)(std::string)) {
        return add(name, ArgKind::String, [fn](Component& c, const MethodArg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }
    TypeBuilder& method(const char* name, void (T::*fn)(const std::string&)) {
        return add(name, ArgKind::String, [fn](Component& c, const MethodArg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }

private:
    TypeBuilder& add(const char* name, ArgKind kind, std::function<void(Component&, const MethodArg&)> call) {
        type_.methods.push_back(MethodInfo{name, kind, std::move(call)});
        return *this;
    }
    ComponentType& type_;
};

// Every component type a world can build from data. Filled at start-up, read
// afterwards (also by the scene parser's thread), so it is not changed while
// a scene loads.
class ComponentRegistry {
public:
    template <class T>
    const ComponentType& add(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->type = typeid(T);
        type->create = [] { return std::make_unique<T>(); };
        type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        type->hooks = hookMaskOf<T>();
        TypeBuilder<T> builder(*type);
        if constexpr (requires { T::describe(builder); }) T::describe(builder);
        return insert(std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const ComponentType* typeOf(const Component& c) const { return find(typeid(c)); }
    // Every type, in the order they were registered.
    std::vector<const ComponentType*> types() const;

private:
    const ComponentType& insert(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> types_;
};

} // namespace engine
