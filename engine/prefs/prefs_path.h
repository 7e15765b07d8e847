#pragma once
// Where the preference file lives when the player gives no --prefs PATH:
// $XDG_DATA_HOME/reedwater/prefs.db, with $XDG_DATA_HOME defaulting to
// $HOME/.local/share.
//
// Owns: nothing; these functions only compute paths and never touch the disk
// (PrefsStore::openDefault creates the directory).
// Callers must not: rewrite a path the player gave; it is used as is.
#include <string>
#include <string_view>

namespace engine {

// The default path for the given environment values (pass "" for an unset
// variable). A relative or empty XDG_DATA_HOME is ignored, as the XDG base
// directory rules require. Returns "" when neither gives an absolute directory.
std::string prefsPathFor(std::string_view xdgDataHome, std::string_view home);

// prefsPathFor() with this process's XDG_DATA_HOME and HOME.
std::string defaultPrefsPath();

} // namespace engine
