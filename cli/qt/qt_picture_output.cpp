#include "cli/qt/qt_picture_output.h"

#include <QBuffer>

namespace cli {

bool QtPictureOutput::EncodePng(std::string& bytes) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!picture_.Image().save(&buffer, "PNG")) {
    return false;
  }
  bytes.assign(buffer.data().constData(), static_cast<std::size_t>(buffer.data().size()));
  return true;
}

}  // namespace cli
