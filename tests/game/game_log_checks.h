// Checks of the framework's log after a game has ended.
#pragma once

#include <string>

namespace gametest {

// The framework ended (its allocator dump is in the log) and the dump
// counts no block left.
void ExpectCleanEnd(const std::string& log);

// The window had one close, as a user's, and the program ended after it:
// the window's end and COM's.
void ExpectOneCloseAndShutdown(const std::string& log);

// What the game said on stderr of its lost display: one line of its own
// naming `display` (the inherited DISPLAY when empty), and nothing of
// Xlib's.
void ExpectDisplayLossSaid(const std::string& errors, std::string display = {});
// The same for a display that stopped answering while the game ended.
void ExpectSilentDisplaySaid(const std::string& errors, const std::string& display);

}  // namespace gametest
