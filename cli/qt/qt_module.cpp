// The batch tool's Qt module: a Qt application on the offscreen platform, pictures painted on it
// and the comparison plot. The tool loads it only when a picture or a plot is asked for.
#include <QApplication>
#include <iostream>
#include <memory>

#include "cli/qt/qt_picture_output.h"
#include "cli/qt_services.h"

namespace {

class Services : public cli::QtServices {
 public:
  explicit Services(const char* programName) : name_(programName) {
    // Drawing needs fonts, hence a GUI application, and the charts need widgets; the offscreen
    // platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's start-up notes (a missing runtime folder, say) are not the tool's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "nestsampler-cli: " << text.toStdString() << std::endl;
      }
    });
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }

  std::unique_ptr<cli::PictureOutput> NewPicture(int width, int height) override {
    return std::make_unique<cli::QtPictureOutput>(width, height);
  }

  bool RenderComparisonPlot(const presentation::ComparisonPlotInput& input,
                            presentation::PlotFormat format, std::string& bytes,
                            std::string& error) override {
    return presentation::RenderComparisonPlot(input, format, bytes, error);
  }

 private:
  // Qt keeps references to the argument count and vector for the application's life.
  std::string name_;
  int argc_ = 1;
  char* argv_[2] = {name_.data(), nullptr};
  std::unique_ptr<QApplication> app_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) cli::QtServices* nestsampler_cli_qt_services(
    const char* programName) {
  return new Services(programName);
}
