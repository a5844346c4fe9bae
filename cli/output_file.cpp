#include "cli/output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "cli/output_path.h"
#include "cli/system_reason.h"
#include "cli/temporary_files.h"

namespace cli {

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

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  const std::unique_ptr<OutputFile> file = OutputFile::Start(path, error);
  if (!file) {
    return false;
  }
  file->Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file->Finish(error);
}

}  // namespace cli
