#pragma once

#include <QImage>
#include <string>

#include "presentation/decimal_commas.h"
#include "presentation/qt_picture.h"
#include "presentation/sample_picture.h"

namespace presentation {

// The system clipboard as the two copies use it. Each call leaves the clipboard free for other
// programs again.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void Empty() = 0;
  // Replaces the clipboard's contents with these bytes as plain text.
  virtual void PlaceText(const std::string& bytes) = 0;
  // Replaces the clipboard's contents with this image at its pixel size.
  virtual void PlaceImage(const QImage& image) = 0;
};

// A modal box with the text, an OK button and no icon, captioned with the application's title.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void Show(const std::string& text) = 0;
};

// The coordinate copy: the export text with decimal commas, or "Дык нечего!" without a sample.
void Button2Click(PictureState& picture, Clipboard& clipboard, MessageBox& messages);

// The picture copy: whatever the picture shows; before the first drawing the clipboard is only
// emptied.
void Button1Click(const QtPicture& picture, Clipboard& clipboard);

}  // namespace presentation
