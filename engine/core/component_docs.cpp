/*
 * Turns the component registry into Markdown and puts it below the marker of an existing document.
 * The text above the marker is kept and the list is built afresh each time, so with an unchanged
 * registry, running it on its own output gives the same text again.
 */
#include "engine/core/component_docs.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/component_type.h"

namespace engine {

namespace {

// "engine::Image" -> "engine": the layer a type is written in.
std::string layerOf(const ComponentType& t) {
    // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
    // fails the raw name is used; it contains no "::", so the layer reads "?", as it does for a
    // type in the global namespace.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.type.name(), nullptr, nullptr, &status),
                                                std::free);
    const std::string full = status == 0 && name ? name.get() : t.type.name();
    const std::size_t cut = full.find("::");
    return cut == std::string::npos ? "?" : full.substr(0, cut);
}

const char* argText(ArgKind k) {
    switch (k) {
    case ArgKind::None: return "";
    case ArgKind::Int: return "whole number";
    case ArgKind::Float: return "number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::String: return "string";
    }
    return "?";
}

// A table cell must not end the row early.
std::string cell(std::string text) {
    std::string out;
    // For example, a|b becomes a\|b.
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

} // namespace

std::string describeComponentTypes(const ComponentRegistry& registry) {
    std::string s;
    for (const ComponentType* t : registry.types()) {
        s += "\n### `" + t->name + "` (" + layerOf(*t) + ")\n\n";
        if (t->fields.empty()) {
            s += "No fields.\n";
        } else {
            s += "| field | value |\n|---|---|\n";
            for (const FieldInfo& f : t->fields) s += "| `" + f.name + "` | " + cell(f.kind) + " |\n";
        }
        if (!t->methods.empty()) {
            s += "\nMethods:";
            // The separator turns into a comma after the first method, so the list has none at
            // either end.
            const char* sep = " ";
            for (const MethodInfo& m : t->methods) {
                s += sep + std::string("`") + m.name + "(" + argText(m.arg) + ")`";
                sep = ", ";
            }
            s += "\n";
        }
    }
    return s;
}

std::string withGeneratedTypes(std::string_view document, const ComponentRegistry& registry) {
    // Without a marker, find gives npos and substr keeps the whole document as the head.
    std::string head(document.substr(0, document.find(kGeneratedMarker)));
    // The marker must start on a line of its own.
    if (!head.empty() && head.back() != '\n') head += '\n';
    return head + std::string(kGeneratedMarker) + "\n" + describeComponentTypes(registry);
}

} // namespace engine
