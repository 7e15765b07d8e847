#pragma once
// The names of an enumeration's members as data files write them, without
// the JSON library (component headers include this). Read with enumValue
// (engine/data/json_reader.h) or a field codec (engine/core/field_codec.h).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EnumName {
    std::string_view name;
    long long value;
};

// names[i] is the name of value i.
std::vector<EnumName> sequentialNames(std::initializer_list<std::string_view> names);

// "one of A, B, C (or its number from 0)", or "one of A = -1, B = 1", for documentation.
std::string enumNamesText(const std::vector<EnumName>& names);

} // namespace engine
