#pragma once

#include <csignal>
#include <string>

namespace cli {

// A terminal's Ctrl+C and Ctrl+\, a kill, a closed terminal, and a reader of a pipe gone away:
// each ends the program, and none may leave a temporary file behind.
inline constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};

// Registers `path`, a temporary file being written, for removal by any of kCleanedSignals, which
// then ends the program, so that a stopped run leaves no partial file; the handlers are installed
// with the first file. The slot now holding `path`, or -1 with errno set: ENAMETOOLONG, or EMFILE
// when every slot is taken.
int RegisterTemporary(const std::string& path);

// Takes the file in `slot` off the registry, once it is gone or has its final name; -1 is none.
void UnregisterTemporary(int slot);

}  // namespace cli
