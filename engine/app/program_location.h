#pragma once
// Where a program's installed data lives, found from the program itself.
//
// An installed program sits in <prefix>/bin and its data in
// <prefix>/share/<name>/, wherever the prefix is (/usr, /usr/local, a home
// folder, a moved copy): no path is built into the binary. The build tree is
// laid out the same way (build/share/<name>/content links to the sources), so
// a program run from there finds its data by the same rule.
//
// Callers must not: cache the answer across a fork/exec of another program, or
// treat a missing folder as an error here: the caller decides what to say.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The folder holding the running program's executable (from /proc/self/exe,
// so symlinks to the program are followed); empty if it cannot be read.
std::filesystem::path runningProgramFolder();

// <programFolder>/../share/<name>/<subfolder> when that folder exists.
std::optional<std::filesystem::path> dataFolderBeside(const std::filesystem::path& programFolder,
                                                      std::string_view name, std::string_view subfolder);

} // namespace engine
