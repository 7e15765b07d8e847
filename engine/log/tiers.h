#pragma once
// The log's four tiers, so every line the game writes is one of them by
// intent, and what each tier means is written down once:
//
//   information  what happened ("scene \"MainMenu\" loaded"); nothing to do.
//   warning      something was wrong and the game carried on with a sound
//                default (a bad ads configuration: the built-in one is used).
//   error        a request was refused or failed, and said so (a scene that
//                could not be loaded, a preference that could not be saved);
//                the state stays as it was before the request.
//   fatal        a misuse or a broken invariant after which state may be
//                corrupt: the line goes to the log and to standard error and
//                the program aborts (ENGINE_CHECK, engine/log/check.h).
//
// The tier is not written into the line: lines stay exactly as the game
// prints them today (tests and players compare them word for word).
// Outside text inside a line goes through escapeForLog first
// (engine/log/escape.h), so it cannot forge a line of its own.
#include <string_view>

namespace engine {

enum class LogTier { Information, Warning, Error, Fatal };

void logInformation(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);
// Writes the line to every sink and to standard error, then aborts.
[[noreturn]] void logFatal(std::string_view line);

} // namespace engine
