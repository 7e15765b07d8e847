#pragma once
// Turns the text of a scene or template file into a checked SceneDesc.
//
// Everything that can be checked without building is checked here: JSON
// syntax, size and depth limits, known keys, component types and fields, value
// types, and that every referenced object exists. The first problem found is
// returned as one message naming the file, object, component and field.
//
// Thread-safe as long as the registry is not changed meanwhile (the scene
// manager runs this off the main thread). Templates named by prefab fields are
// fetched through `templates`, which must be thread-safe too.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/scene_desc.h"

namespace engine {

using TemplateSource =
    std::function<std::shared_ptr<const ObjectTemplate>(const std::string& name, std::string& error)>;

struct SceneParseResult {
    std::unique_ptr<SceneDesc> scene; // null on error
    std::string error;
};

// A prefab field's template fetched through `templates`; false after reader.fail() when it cannot be.
// Shared by the checking reader here and the building reader (scene_builder.cpp).
bool resolvePrefabWith(const TemplateSource& templates, const std::string& name, Prefab& out, FieldReader& reader);

SceneParseResult parseScene(std::string_view text, const std::string& source, const ComponentRegistry& types,
                            const TemplateSource& templates);

} // namespace engine
