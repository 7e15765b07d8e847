#pragma once
// The list of component types and their fields for docs/scene-files.md,
// written from the registry itself (each type's describe()), so the document
// cannot drift from what the loader accepts. The file's hand-written part
// stays above kGeneratedMarker; everything below it is this list.
//
// The tool that rewrites the file is game/tools/write_scene_docs.cpp (it needs
// the game's registry); a test compares the committed file with its output.
#include <string>
#include <string_view>

namespace engine {

class ComponentRegistry;

inline constexpr std::string_view kGeneratedMarker =
    "<!-- Everything below is generated from the component registry: run reedwater_write_scene_docs. -->";

// Markdown: one section a type, in registration order, with the layer its C++
// type lives in (engine, kit, game), its fields and what each reads, and its
// callable methods.
std::string describeComponentTypes(const ComponentRegistry& registry);

// `document` with everything after kGeneratedMarker replaced by the list (the
// marker is appended when missing).
std::string withGeneratedTypes(std::string_view document, const ComponentRegistry& registry);

} // namespace engine
