#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/application_title.h"
#include "app/command_line.h"
#include "app/comparison_window.h"
#include "app/engine_comparison_job.h"
#include "app/form1.h"
#include "app/handler_guard.h"
#include "app/platform_start.h"
#include "app/qt_message_box.h"
#include "app/qt_translations.h"
#include "common/run_main.h"
#include "presentation/qt_clipboard.h"

namespace {

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Help and the version on stdout: a write that fails there is an error, not success.
int WriteStandardOutput(const std::string& text, int status) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const char* reason = ::strerrordesc_np(errno);
    std::fprintf(stderr, "nestsampler: cannot write the standard output: %s\n",
                 reason != nullptr ? reason : "unknown error");
    return 1;
  }
  return status;
}

int Main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto read = app::ReadCommandLine(
      args, app::MessagesInRussian(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG")));
  if (const auto* early = std::get_if<app::CommandLineExit>(&read)) {
    const int status = WriteStandardOutput(early->out, early->status);
    std::cerr << early->err;
    return status;
  }
  const app::WindowStart& start = std::get<app::WindowStart>(read);
  if (!HasDisplay()) {
    std::fprintf(stderr, "nestsampler: no display to show the window on (DISPLAY is not set)\n");
    return 1;
  }
  // Qt sees only the program's name, never the arguments read above.
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("nestsampler"), nullptr};
  app::StartPlatform();
  QApplication application(qtArgc, qtArgv);
  app::PlatformStarted();
  app::LoadQtTranslations(application);
  const QString title = app::ApplicationTitle(QString::fromLocal8Bit(qtArgv[0]));
  QApplication::setApplicationName(title);

  presentation::QtClipboard clipboard;
  app::QtMessageBox messages(title);
  app::TForm1 form(clipboard, messages);
  form.SetComparisonJob(std::make_shared<app::EngineComparisonJob>());
  form.show();
  if (start.comparison) {
    app::Guarded(messages, [&] { form.OpenComparison()->Fill(*start.comparison); });
  }
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunMain("nestsampler", std::cerr, [argc, argv] { return Main(argc, argv); });
}
