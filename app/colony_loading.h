#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "comparison/colony_reader.h"

namespace app {

// A colony read, with what the comparison window shows of it already worked out, so that a
// thread of its own can do all of it for a large colony.
struct PreparedColony {
  comparison::Colony colony;
  QString formName;
  QString summary;
  // The radii's mean and variance as the model's fields show them; empty without radii.
  QString mText;
  QString sigma2Text;
  // The text read, so that other rows of it may be picked (RowFilter) without reading it again.
  std::string text;
};

// The outcome of reading a colony: the colony, or why not in the window's words, or that the
// reading was cancelled.
struct ColonyLoad {
  std::optional<PreparedColony> prepared;
  QString error;
  bool cancelled = false;
};

// Reads and words `text` as the colony `name`, only the rows `where` picks when given.
ColonyLoad PrepareColony(std::string_view text, const QString& name,
                         const std::optional<comparison::RowFilter>& where = std::nullopt);

// Reads the file at `path`, a regular file, a named pipe or a device, at most one byte more than
// a colony may hold, then as PrepareColony. A pipe's writer is waited for; `cancel` ends the wait
// and the reading within a twentieth of a second or so.
ColonyLoad LoadColony(const QString& path, const std::atomic<bool>& cancel);

// Whether reading `path` may take long enough to be done off the window's thread: anything but
// a regular file of a megabyte or less (a pipe may wait for its writer for ever).
bool ReadingMayTakeLong(const QString& path);

// Whether reading and checking `bytes` of text may take long enough to be done off the window's
// thread.
bool PreparingMayTakeLong(std::size_t bytes);

}  // namespace app
