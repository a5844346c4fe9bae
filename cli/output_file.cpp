#include "cli/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/system_reason.h"
#include "cli/temporary_files.h"

namespace cli {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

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

// Why a file cannot be written in `folder`, where a regular file's replacement is written; empty
// when it can.
std::string FolderRefusal(int error) {
  return "its folder does not let this user write in it (" + SystemReason(error) +
         "): a file is replaced by a new one written beside it";
}

std::string WhyFolderRefuses(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : FolderRefusal(errno);
}

// Where the file named `path` really is: the symbolic links on the way are followed one by one,
// so that a link's target is replaced rather than the link. Sets `inPlace` when the name leads to
// no regular file that could be replaced. Empty with errno set on failure, or with `refused` set
// for a link that is not followed (LinksMayBeFollowed).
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

}  // namespace

OutputFile::OutputFile(int descriptor, std::string temporary, std::string final, int slot)
    : descriptor_(descriptor),
      temporary_(std::move(temporary)),
      final_(std::move(final)),
      slot_(slot),
      stream_(descriptor) {}

std::unique_ptr<OutputFile> OutputFile::Start(const std::string& path, std::string& error) {
  bool inPlace = false;
  bool exists = false;
  struct stat existing {};
  std::string refused;
  const std::string target = FinalTarget(path, inPlace, existing, exists, refused);
  if (target.empty()) {
    error = refused.empty() ? SystemReason(errno) : refused;
    return nullptr;
  }
  // A file the user may not write is not replaced either.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    error = SystemReason(errno);
    return nullptr;
  }
  if (inPlace) {
    // Appended, never truncated: what another descriptor wrote there before stays.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0) {
      error = SystemReason(errno);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(descriptor, "", path, -1));
  }
  // Beside the final file, hence on its file system, where a rename is atomic. The name says
  // whose it is; the final name's end may be cut so that the name stays within NAME_MAX.
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = folder + base + "." + std::to_string(::getpid()) + "-" +
                                  std::to_string(++counter) + ".part";
    const int slot = RegisterTemporary(temporary);
    if (slot < 0) {
      error = SystemReason(errno);
      return nullptr;
    }
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      const int why = errno;
      UnregisterTemporary(slot);
      if (why == EEXIST) {
        continue;  // left over from another process of the same number
      }
      error =
          why == EACCES || why == EPERM || why == EROFS ? FolderRefusal(why) : SystemReason(why);
      return nullptr;
    }
    // A file replaced keeps its permissions; a new one gets those of the user's umask.
    if (exists && ::fchmod(descriptor, existing.st_mode & 0777) != 0) {
      error = SystemReason(errno);
      ::close(descriptor);
      ::unlink(temporary.c_str());
      UnregisterTemporary(slot);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(descriptor, temporary, target, slot));
  }
  error = SystemReason(EEXIST);
  return nullptr;
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  UnregisterTemporary(slot_);
  slot_ = -1;
}

bool OutputFile::Complete(std::string& error) {
  if (descriptor_ < 0) {
    return true;  // completed before
  }
  if (const int failure = stream_.Finish(); failure != 0) {
    error = SystemReason(failure);
    Discard();
    return false;
  }
  // A full disk or a quota may show only when the data are put on it, after every write
  // succeeded.
  if (!temporary_.empty() && ::fsync(descriptor_) != 0) {
    error = SystemReason(errno);
    Discard();
    return false;
  }
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) {
    error = SystemReason(errno);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (descriptor_ >= 0 && !Complete(error)) {
    return false;
  }
  if (temporary_.empty()) {
    return true;
  }
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) {
    error = SystemReason(errno);
    Discard();
    return false;
  }
  temporary_.clear();
  UnregisterTemporary(slot_);
  slot_ = -1;
  // The new name on disk too; a folder that cannot be synced (some file systems refuse) changes
  // nothing about the file, which is complete under its name.
  const int folder = ::open(FolderOf(final_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

std::vector<std::string> CommitTogether(const std::vector<OutputFile*>& files) {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kCleanedSignals) {
    sigaddset(&held, signal);
  }
  sigset_t before;
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &held, &before) == 0;
  std::vector<std::string> errors(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i] != nullptr && !files[i]->Commit(errors[i]) && errors[i].empty()) {
      errors[i] = SystemReason(EIO);
    }
  }
  if (blocked) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  return errors;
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

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  const std::unique_ptr<OutputFile> file = OutputFile::Start(path, error);
  if (!file) {
    return false;
  }
  file->Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file->Finish(error);
}

}  // namespace cli
