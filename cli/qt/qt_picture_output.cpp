#include "cli/qt/qt_picture_output.h"

#include <QString>

namespace cli {

bool QtPictureOutput::WritePng(const std::string& path) {
  return picture_.Image().save(QString::fromStdString(path), "PNG");
}

}  // namespace cli
