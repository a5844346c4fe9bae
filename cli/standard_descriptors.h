#pragma once

namespace cli {

// Makes sure descriptors 0, 1 and 2 are open, on /dev/null the wrong way round when they were
// closed: reading a closed stdin or writing a closed stdout or stderr then still fails (EBADF), and
// no file the program opens can take their numbers and receive what was meant for them.
void ReserveStandardDescriptors();

}  // namespace cli
