#include "app/colony_loading.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <new>
#include <string>

#include "app/colony_error_text.h"
#include "app/colony_summary.h"
#include "app/locale_number.h"
#include "app/system_reason.h"
#include "comparison/colony_radii.h"

namespace app {
namespace {

// Text up to a megabyte reads and checks in a few hundredths of a second.
constexpr std::size_t kQuickBytes = std::size_t{1} << 20;
// The batch tool's cap: far beyond any mapped colony (a million nests take some 30 MB of text),
// so a larger file is something else, refused before it is read into memory. One byte more is
// read from a file of unknown size (a pipe, a device) for the reader to refuse it in its own words.
constexpr std::size_t kMostRead = comparison::kMaxColonyBytes + 1;
constexpr int kWaitMs = 50;

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ColonyLoading", text);
}

QString Quoted(const QString& text) {
  return QStringLiteral("«%1»").arg(text);
}

QString ReasonOf(int error) {
  return SystemReason(error, false);
}

ColonyLoad Failed(QString text) {
  ColonyLoad load;
  load.error = std::move(text);
  return load;
}

ColonyLoad Cancelled() {
  ColonyLoad load;
  load.cancelled = true;
  return load;
}

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

}  // namespace

ColonyLoad PrepareColony(std::string_view text, const QString& name,
                         const std::optional<comparison::RowFilter>& where) {
  try {
    std::variant<comparison::Colony, comparison::ColonyReadError> read =
        comparison::ReadColony(text, std::nullopt, where);
    if (const auto* error = std::get_if<comparison::ColonyReadError>(&read)) {
      return Failed(Tr("Колония %1 не прочитана.\n%2").arg(Quoted(name), ColonyErrorText(*error)));
    }
    PreparedColony prepared;
    prepared.colony = std::get<comparison::Colony>(std::move(read));
    prepared.formName = ColonyFormName(prepared.colony);
    prepared.summary = ColonySummary(prepared.colony);
    prepared.text = std::string(text);
    if (prepared.colony.hasRadii) {
      prepared.mText = WriteLocaleNumber(comparison::RadiiMean(prepared.colony.nests));
      prepared.sigma2Text = WriteLocaleNumber(comparison::RadiiVariance(prepared.colony.nests));
    }
    ColonyLoad load;
    load.prepared = std::move(prepared);
    return load;
  } catch (const std::bad_alloc&) {
    return Failed(Tr("Колония %1 не прочитана: недостаточно памяти").arg(Quoted(name)));
  }
}

// Complexity: the steps in their order, each ending early on its own fault, read at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
ColonyLoad LoadColony(const QString& path, const std::atomic<bool>& cancel) {
  const QByteArray encoded = QFile::encodeName(path);
  // Without waiting: a named pipe opens at once, and its writer is waited for below.
  Descriptor file{::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    return Failed(Tr("Не удалось открыть файл %1: %2").arg(Quoted(path), ReasonOf(errno)));
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    return Failed(Tr("Не удалось прочитать файл %1: %2").arg(Quoted(path), ReasonOf(errno)));
  }
  if (S_ISDIR(status.st_mode)) {
    return Failed(Tr("Не удалось открыть файл %1: %2").arg(Quoted(path), ReasonOf(EISDIR)));
  }
  if (S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) > comparison::kMaxColonyBytes) {
    const QLocale locale;
    return Failed(Tr("Файл %1 слишком велик для колонии: в нём %2 байт, а в колонии может быть "
                     "не больше %3 байт (64 МиБ)")
                      .arg(Quoted(path), locale.toString(static_cast<qint64>(status.st_size)),
                           locale.toString(static_cast<qint64>(comparison::kMaxColonyBytes))));
  }
  const bool pipe = S_ISFIFO(status.st_mode);
  std::string bytes;
  try {
    if (S_ISREG(status.st_mode)) {
      bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    char buffer[65536];
    while (bytes.size() < kMostRead) {
      if (cancel.load(std::memory_order_relaxed)) {
        return Cancelled();
      }
      pollfd wanted{file.fd, POLLIN, 0};
      const int ready = ::poll(&wanted, 1, kWaitMs);
      if (ready < 0 && errno != EINTR) {
        return Failed(Tr("Не удалось прочитать файл %1: %2").arg(Quoted(path), ReasonOf(errno)));
      }
      if (ready <= 0) {
        continue;  // nothing yet: a pipe's writer may still come
      }
      if (cancel.load(std::memory_order_relaxed)) {
        continue;  // given up: what is there is left for another reader
      }
      const ssize_t got =
          ::read(file.fd, buffer, std::min(sizeof buffer, kMostRead - bytes.size()));
      if (got > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0) {
        // The end, unless a pipe has had no writer yet.
        if (!pipe || (wanted.revents & POLLHUP) != 0) {
          break;
        }
        ::poll(nullptr, 0, kWaitMs);
      } else if (errno != EAGAIN && errno != EINTR) {
        return Failed(Tr("Не удалось прочитать файл %1: %2").arg(Quoted(path), ReasonOf(errno)));
      }
    }
  } catch (const std::bad_alloc&) {
    return Failed(Tr("Колония %1 не прочитана: недостаточно памяти").arg(Quoted(path)));
  }
  if (cancel.load(std::memory_order_relaxed)) {
    return Cancelled();
  }
  const std::size_t slash = static_cast<std::size_t>(path.lastIndexOf(u'/') + 1);
  return PrepareColony(bytes, path.mid(static_cast<qsizetype>(slash)));
}

bool ReadingMayTakeLong(const QString& path) {
  // A name that leads nowhere fails at once.
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
         (!S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > kQuickBytes);
}

bool PreparingMayTakeLong(std::size_t bytes) {
  return bytes > kQuickBytes;
}

}  // namespace app
