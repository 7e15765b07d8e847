#pragma once
// Plain records inside component fields: a list of per-map settings, each
// with its own values, as one JSON object per record. A record type declares
// its fields once, like a component does:
//
//   struct LevelsInfo {
//       Ref<GameObject> level;
//       int ducksTarget = 0;
//       static void describeRecord(RecordBuilder<LevelsInfo>& r) {
//           r.field("level", &LevelsInfo::level).field("ducksTarget", &LevelsInfo::ducksTarget);
//       }
//   };
//
// and any field of that type (or a list of them) then reads
// {"level": "Level 1", "ducksTarget": 3}. Keys not given keep the record's
// defaults; a key the record does not declare is an error naming it, and an
// error inside a value names the key it is under.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_codec.h"

namespace engine {

template <class T>
class RecordBuilder {
public:
    struct Field {
        std::string name;
        std::function<bool(T&, const Json&, FieldReader&)> read;
    };

    template <class M>
    RecordBuilder& field(const char* name, M T::*member) {
        fields_.push_back(Field{name, [member](T& out, const Json& j, FieldReader& r) {
                                    return FieldCodec<M>::read(j, out.*member, r);
                                }});
        return *this;
    }
    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

template <class T>
concept SceneRecord = requires(RecordBuilder<T>& b) { T::describeRecord(b); };

namespace codec_detail {
// Walks an object's keys: `find` gives the index of a declared key (or -1),
// `read` reads the value of key `index`.
bool readRecordObject(const Json& j, FieldReader& r, const std::function<int(std::string_view)>& find,
                      const std::function<bool(int, const Json&)>& read);
} // namespace codec_detail

template <class T>
struct FieldCodec<T, std::enable_if_t<SceneRecord<T>>> {
    static bool read(const Json& j, T& out, FieldReader& r) {
        static const RecordBuilder<T> layout = [] {
            RecordBuilder<T> b;
            T::describeRecord(b);
            return b;
        }();
        const auto& fields = layout.fields();
        return codec_detail::readRecordObject(
            j, r,
            [&](std::string_view key) {
                for (size_t i = 0; i < fields.size(); ++i)
                    if (fields[i].name == key) return static_cast<int>(i);
                return -1;
            },
            [&](int i, const Json& value) { return fields[static_cast<size_t>(i)].read(out, value, r); });
    }
    static std::string kind() { return "record"; }
};

} // namespace engine
