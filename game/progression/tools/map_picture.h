#pragma once
// The level screen's picture of one map, taken in the map itself: a world of
// the game (game/world_setup.h) opens the hunt's "Gameplay" scene at the
// map's first level the way the program's --play does (game/open_hunt.h),
// the player is stood at the map's picture viewpoint (the object "Map N
// Picture" of the scene, a point on the shore chosen to show the marsh well)
// and the picture is what his camera sees there, at the highest quality,
// with no HUD and no gun in hand. The map's sky, light, fog, water, ground,
// trees, reeds and ducks are all the scene's own (content/tools/
// make_gameplay.py), so a change to a map shows in its picture at the next
// run of the tool.
//
// Owns: the world and its picture's framebuffer, for the length of one call.
// Callers must not: call it without the window's GL context current, or
// while another world draws into that context.
#include <string>

#include "engine/render/image.h"

namespace store_pictures {

// A width x height picture of map `map` (1-based, as the level screen counts
// them), drawn twice as large and shrunk 2x2. Empty image (logged) when the
// map cannot be opened or drawn.
engine::render::Image renderMapPicture(const std::string& contentDir, int map, int width, int height);

} // namespace store_pictures
