#pragma once

#include <functional>
#include <memory>
#include <string>

#include "presentation/canvas.h"

namespace cli {

// A picture the batch tool draws on and writes to a file. The batch itself is plain C++; the
// painting comes from the Qt module, loaded only when a picture is asked for.
class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  virtual presentation::Canvas& Canvas() = 0;
  // Encodes the picture as drawn so far as the whole content of a PNG file; false when it cannot.
  // The tool writes the file itself, every write checked.
  virtual bool EncodePng(std::string& bytes) = 0;
};

using PictureOutputFactory = std::function<std::unique_ptr<PictureOutput>(int width, int height)>;

}  // namespace cli
