#pragma once

#include <sys/stat.h>

#include <string>

namespace cli {

// True when `path` lies in /proc, where a name such as /proc/self/fd/1 (the end of /dev/stdout)
// stands for a descriptor the program already has, not for a file to be replaced.
bool InProc(const std::string& path);

// The folder `path` lies in: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path);

// Where the file named `path` really is: the symbolic links on the way are followed one by one,
// so that a link's target is replaced rather than the link. Sets `inPlace` when the name leads to
// no regular file that could be replaced. Empty with errno set on failure, or with `refused` set
// for a link that is not followed (one in a sticky folder anyone may write that another user may
// have planted).
std::string FinalTarget(const std::string& path, bool& inPlace, struct stat& existing, bool& exists,
                        std::string& refused);

// Why a regular file's replacement, written beside it, cannot be made in its folder, the system
// having refused it with `error`.
std::string FolderRefusal(int error);

// Why `path` cannot be written, or empty when it can: an existing file must be writable, a new one
// must have a folder to go in. Nothing is created or changed, so that the check can run before
// the work whose results the file will hold.
std::string WhyUnwritable(const std::string& path);

}  // namespace cli
