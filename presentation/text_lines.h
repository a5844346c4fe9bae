#pragma once

#include <string>
#include <vector>

namespace presentation {

// The coordinate list beside the picture: lines appended in order, removed all at once. The window
// shows them in a list box; the batch tool and tests keep them in memory.
class TextLines {
 public:
  virtual ~TextLines() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::string& line) = 0;
};

class VectorTextLines : public TextLines {
 public:
  void Clear() override { lines.clear(); }
  void Append(const std::string& line) override { lines.push_back(line); }

  std::vector<std::string> lines;
};

}  // namespace presentation
