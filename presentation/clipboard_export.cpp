/*
 * Puts the coordinate text or the drawn image on the clipboard; without a sample, the text copy
 * leaves the clipboard untouched.
 */
#include "presentation/clipboard_export.h"

namespace presentation {

void Button2Click(PictureState& picture, Clipboard& clipboard, MessageBox& messages) {
  if (!picture.HaveSample) {
    messages.Show("Дык нечего!");
    return;
  }
  // Changes the picture's own text in place, so the commas remain after the copy.
  DotsToCommas(picture.CoordText);
  clipboard.PlaceText(picture.CoordText);
}

void Button1Click(const QtPicture& picture, Clipboard& clipboard) {
  if (!picture.Exists()) {
    clipboard.Empty();
    return;
  }
  clipboard.PlaceImage(picture.Image());
}

}  // namespace presentation
