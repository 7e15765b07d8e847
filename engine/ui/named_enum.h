#pragma once
// Reading an enum field from scene data either as its number or as one of its
// names ("MiddleCenter"), so that level designers need not remember numbers.
#include <initializer_list>
#include <string_view>

#include "engine/core/field_codec.h"

namespace engine::ui_detail {

// names[i] is the name of value i. Names compare case-insensitively.
bool readEnumByName(const Json& j, long long& out, FieldReader& r, std::initializer_list<std::string_view> names);

} // namespace engine::ui_detail

// Declares FieldCodec<E> reading E by name or number; define it with ENGINE_UI_NAMED_ENUM_CODEC in a .cpp.
#define ENGINE_UI_DECLARE_NAMED_ENUM(E)                          \
    template <>                                                  \
    struct FieldCodec<E> {                                       \
        static bool read(const Json& j, E& out, FieldReader& r); \
    }
#define ENGINE_UI_NAMED_ENUM_CODEC(E, ...)                                         \
    bool FieldCodec<E>::read(const Json& j, E& out, FieldReader& r) {              \
        long long v = 0;                                                           \
        if (!ui_detail::readEnumByName(j, v, r, {__VA_ARGS__})) return false;      \
        out = static_cast<E>(v);                                                   \
        return true;                                                               \
    }
