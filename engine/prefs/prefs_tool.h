#pragma once
// The preference tool players and support run from a terminal: list, read,
// change or reset the saved values without starting the game.
//
// Owns: parsing and checking the tool's words and printing its answers. The
// program's main parses its own flags, opens the store (honouring --prefs
// PATH) and hands over the remaining words, command first.
// Callers must not: pass the program name or the program's flags in `args`.
//
// Exit codes: 0 done; 1 the request was sound but could not be served (absent
// key, a write the store refused or could not save, a store standing in for a
// file that could not be opened); 2 the request itself was wrong (usage, bad
// key, bad value) and nothing was changed. Each failure is told once on `err`.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefsStore;

constexpr size_t kMaxPrefsKeyBytes = 256;

// 1 to 256 bytes, each a visible ASCII character. Spaces are refused too,
// since "list" prints "KEY VALUE" and a key with a space would read as two words.
bool isValidPrefsKey(std::string_view key);

// A base-10 32-bit signed integer and nothing else: an optional '-' then
// digits. No '+', no spaces, no fraction, no hex, nothing out of range.
std::optional<int32_t> parsePrefsValue(std::string_view text);

// The help text printed for any request the tool does not understand.
std::string prefsToolUsage();

int runPrefsTool(const std::vector<std::string>& args, PrefsStore& store, std::ostream& out, std::ostream& err);

} // namespace engine
