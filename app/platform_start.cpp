#include "app/platform_start.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace app {
namespace {

QtMessageHandler previous = nullptr;
std::string firstProblem;

std::string FirstLine(const QString& message) {
  return message.section(u'\n', 0, 0).trimmed().toStdString();
}

void WhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    if (type != QtDebugMsg && type != QtInfoMsg && firstProblem.empty()) {
      firstProblem = FirstLine(message);
    }
    return;
  }
  const std::string reason = firstProblem.empty() ? FirstLine(message) : firstProblem;
  std::fprintf(stderr, "nestsampler: cannot show the window: %s\n", reason.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void StartPlatform() {
  firstProblem.clear();
  previous = qInstallMessageHandler(WhileStarting);
}

void PlatformStarted() {
  qInstallMessageHandler(previous);
}

}  // namespace app
