#pragma once
// Starting a replay or a recording from the command line (--replay FILE,
// --record FILE). Both live as services of the world for the whole run.
//
//   if (!options.replayFile.empty() &&
//       !engine::startReplay(world, options.replayFile, ui.widgetLocator())) return 2;
//   if (!options.recordFile.empty() && !engine::startRecording(world, options.recordFile)) return 2;
//
// A script is read and checked whole before anything plays: every bad line is
// logged as "replay: FILE:LINE: message" and startReplay returns false, so the
// program can stop before its first frame. A failure while playing quits the
// world with kReplayFailedExitCode (replay_player.h).
#include <string>

#include "engine/input/replay/replay_player.h"
#include "engine/input/replay/replay_recorder.h"
#include "engine/input/widget_lookup.h"

namespace engine {

class World;

// Reads, checks and starts playing the script (installs Input if needed).
bool startReplay(World& world, const std::string& path, WidgetLocator locator);
// Same from text already in memory; `source` names it in messages.
bool startReplayText(World& world, const std::string& text, const std::string& source, WidgetLocator locator);
// Opens the file and records every later frame's input into it.
bool startRecording(World& world, const std::string& path);

} // namespace engine
