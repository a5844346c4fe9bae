#include "cli/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace cli {
namespace {

// The temporary files being written, for a signal handler to remove: fixed storage, since the
// handler may neither allocate nor lock. A slot's path is written before it is marked live and is
// left alone while it is.
constexpr int kSlots = 16;
struct Slot {
  std::atomic<bool> live{false};
  char path[PATH_MAX];
};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");
Slot slots[kSlots];
std::mutex slotsMutex;  // between threads that register; the handler does not take it

extern "C" void RemoveTemporariesAndDie(int signal) {
  for (Slot& slot : slots) {
    if (slot.live.load(std::memory_order_acquire)) {
      ::unlink(slot.path);
    }
  }
  // The signal is blocked while its handler runs, so this ends the program with the signal's own
  // status as soon as the handler returns.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  ::sigaction(signal, &defaults, nullptr);
  ::raise(signal);
}

// Installed with the first temporary file. A signal the program was started with ignored (a
// background job's SIGINT, nohup's SIGHUP) stays ignored.
void InstallHandlers() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signal : kCleanedSignals) {
    sigaddset(&action.sa_mask, signal);  // one cleanup, not interrupted by another signal
  }
  for (const int signal : kCleanedSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
      ::sigaction(signal, &action, nullptr);
    }
  }
}

}  // namespace

int RegisterTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const std::lock_guard lock(slotsMutex);
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    if (!slots[i].live.load(std::memory_order_relaxed)) {
      std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
      slots[i].live.store(true, std::memory_order_release);
      return i;
    }
  }
  errno = EMFILE;
  return -1;
}

void UnregisterTemporary(int slot) {
  if (slot >= 0) {
    slots[slot].live.store(false, std::memory_order_release);
  }
}

}  // namespace cli
