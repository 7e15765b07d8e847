#pragma once
// Where a player's screenshots go: the desktop's pictures folder, as the
// XDG user directories name it (XDG_PICTURES_DIR in the environment, else in
// $XDG_CONFIG_HOME/user-dirs.dirs, default ~/.config/user-dirs.dirs), and
// ~/Pictures when neither names one.
//
// Pure lookups over the environment and that one file; nothing is created.
#include <string>

namespace engine {

// The pictures folder, or empty when there is no HOME to start from.
std::string picturesDir();

// A fresh file name in `dir` for a screenshot taken at `unixSeconds` (local
// time): "reedwater-YYYYMMDD-HHMMSS.png", with "-2", "-3"... when taken twice
// in one second.
std::string screenshotPath(const std::string& dir, long long unixSeconds);

} // namespace engine
