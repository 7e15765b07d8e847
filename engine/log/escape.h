#pragma once
// Text from outside the game (a file name, an address, a field of a data
// file, a replay line) goes into a log line through escapeForLog, so a newline
// or a terminal escape in it cannot forge a line of its own or repaint the
// player's terminal. Control characters become \n, \r, \t or \xHH; everything
// else, UTF-8 included, is kept as it is.
#include <string>
#include <string_view>

namespace engine {

std::string escapeForLog(std::string_view outside);

} // namespace engine
