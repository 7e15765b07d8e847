#pragma once
// Opening a web address with the desktop's handler (xdg-open), started
// directly without a shell. Only http:// and https:// addresses are opened;
// anything else (a file path, a "-option", a javascript: or file: address,
// control characters) is refused with one log line, since the address comes
// from data a player could have edited.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

bool isOpenableAddress(std::string_view address);

// Starts the opener and returns at once (the opener is not waited for).
// `spawn` stands in for the real start-up in tests; it gets the program and
// its one argument.
bool openAddress(std::string_view address,
                 const std::function<bool(const std::string& program, const std::string& arg)>& spawn = {});

} // namespace engine
