#include "cli/report_text.h"

#include <algorithm>

namespace cli {

std::string Percent(double fraction) {
  return Readable(fraction * 100, 4) + "%";
}

// Complexity: one branch per form of the input, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&shown](unsigned char byte) {
    shown += "\\x";
    shown += "0123456789abcdef"[byte >> 4];
    shown += "0123456789abcdef"[byte & 0xF];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x20 || lead == 0x7F) {
      escape(lead);
      ++i;
      continue;
    }
    // The length of a well-formed sequence (no overlong forms, no surrogates, nothing beyond
    // U+10FFFF), or 0.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length > text.size() - i) {
      length = 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      const bool second = k == 1;
      const unsigned char low = second && lead == 0xE0   ? 0xA0
                                : second && lead == 0xF0 ? 0x90
                                                         : 0x80;
      const unsigned char high = second && lead == 0xED   ? 0x9F
                                 : second && lead == 0xF4 ? 0x8F
                                                          : 0xBF;
      if (c < low || c > high) {
        length = 0;
        break;
      }
    }
    if (length == 0) {
      escape(lead);
      ++i;
      continue;
    }
    shown.append(text.substr(i, length));
    i += length;
  }
  return shown;
}

void WriteAligned(const std::vector<std::vector<std::string>>& rows, std::size_t leftColumns,
                  const std::string& indent, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], row[c].size());
    }
  }
  for (const auto& row : rows) {
    std::string line = indent;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string pad(widths[c] - row[c].size(), ' ');
      if (c > 0) {
        line += "  ";
      }
      line += c < leftColumns ? row[c] + pad : pad + row[c];
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

void WriteWrapped(const std::string& text, const std::string& first, const std::string& indent,
                  std::size_t width, std::ostream& out) {
  std::string line = first;
  bool empty = true;  // no word on the line yet
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) {
      continue;
    }
    if (!empty && line.size() + 1 + word.size() > width) {
      out << line << '\n';
      line = indent;
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  out << line << '\n';
}

}  // namespace cli
