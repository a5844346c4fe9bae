#include "cli/output_path.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/system_reason.h"

namespace cli {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool InProc(const std::string& path) {
  char* real = ::realpath(FolderOf(path).c_str(), nullptr);
  if (real == nullptr) {
    return false;
  }
  const bool inProc = std::strncmp(real, "/proc/", 6) == 0;
  std::free(real);
  return inProc;
}

namespace {

// Whether the link `link` (its lstat in `status`) may be followed to write through it: not when it
// lies in a sticky folder anyone may write (/tmp) and belongs to neither this user nor the folder's
// owner, where another user may have planted it to have this one replace a file of theirs. The
// kernel refuses such a link itself under fs.protected_symlinks, but the links of an output's name
// are followed here, to replace the target by a rename, where it never looks; the same rule holds
// whatever that setting is.
bool MayFollow(const std::string& link, const struct stat& status) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) {
    return true;  // the reading of the link then fails with the system's own reason
  }
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || status.st_uid == ::geteuid() || status.st_uid == folder.st_uid;
}

constexpr const char* kPlantedLink =
    "a symbolic link in a sticky folder anyone may write, owned by neither this user nor the "
    "folder's owner, is not followed";

// Whether every link on the way from `path` may be followed (MayFollow); fills `refused` when one
// may not.
bool LinksMayBeFollowed(const std::string& path, std::string& refused) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode) || InProc(target)) {
      return true;
    }
    if (!MayFollow(target, status)) {
      refused = kPlantedLink;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t size = ::readlink(target.c_str(), link, sizeof link);
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof link) {
      return true;  // FinalTarget gives the reason
    }
    const std::string next(link, static_cast<std::size_t>(size));
    target = next.front() == '/' ? next : FolderOf(target).append("/").append(next);
  }
  return true;
}

}  // namespace

std::string FolderRefusal(int error) {
  return "its folder does not let this user write in it (" + SystemReason(error) +
         "): a file is replaced by a new one written beside it";
}

namespace {

// Why a file cannot be written in `folder`, where a regular file's replacement is written; empty
// when it can.
std::string WhyFolderRefuses(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : FolderRefusal(errno);
}

}  // namespace

std::string FinalTarget(const std::string& path, bool& inPlace, struct stat& existing, bool& exists,
                        std::string& refused) {
  inPlace = false;
  exists = false;
  if (!LinksMayBeFollowed(path, refused)) {
    return {};
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    inPlace = true;
    return path;
  }
  std::string target = path;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) {
        return target;  // a new file, or a link to one yet to be made
      }
      return {};
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      existing = status;
      inPlace = !S_ISREG(status.st_mode);
      return target;
    }
    if (hops == 40) {
      errno = ELOOP;
      return {};
    }
    if (InProc(target)) {
      inPlace = true;
      return path;
    }
    char link[PATH_MAX];
    const ssize_t size = ::readlink(target.c_str(), link, sizeof link);
    if (size < 0) {
      return {};
    }
    if (static_cast<std::size_t>(size) == sizeof link) {
      errno = ENAMETOOLONG;
      return {};
    }
    const std::string next(link, static_cast<std::size_t>(size));
    target = next.front() == '/' ? next : FolderOf(target).append("/").append(next);
  }
}

std::string WhyUnwritable(const std::string& path) {
  if (std::string refused; !LinksMayBeFollowed(path, refused)) {
    return refused;
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      return "is a folder";
    }
    if (::access(path.c_str(), W_OK) != 0) {
      return SystemReason(errno);
    }
    // A regular file is replaced by a new one written beside it, which its folder must take.
    bool inPlace = false;
    bool exists = false;
    struct stat existing {};
    std::string refused;
    const std::string target = FinalTarget(path, inPlace, existing, exists, refused);
    if (!target.empty() && !inPlace) {
      return WhyFolderRefuses(FolderOf(target));
    }
    return "";
  }
  if (errno != ENOENT) {
    return SystemReason(errno);
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  if (::stat(folder.c_str(), &status) != 0) {
    return "the folder " + folder.string() + " cannot be found";
  }
  if (!S_ISDIR(status.st_mode)) {
    return folder.string() + " is not a folder";
  }
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : SystemReason(errno);
}

}  // namespace cli
