#include "presentation/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace presentation {

void QtClipboard::Empty() {
  QGuiApplication::clipboard()->clear();
}

void QtClipboard::PlaceText(const std::string& bytes) {
  // The export text is ASCII, so every byte is one character and the CR LF ends stay as they are.
  QGuiApplication::clipboard()->setText(
      QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void QtClipboard::PlaceImage(const QImage& image) {
  QGuiApplication::clipboard()->setImage(image);
}

}  // namespace presentation
