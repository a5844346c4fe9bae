#include "presentation/svg_text_runs.h"

#include <optional>

namespace presentation {
namespace {

constexpr std::string_view kOpen = "<text ";
constexpr std::string_view kClose = "</text>";

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The start tag without its x attribute: what two runs of one text share.
std::string WithoutX(std::string_view tag) {
  const std::size_t x = tag.find(" x=\"");
  if (x == std::string_view::npos) {
    return std::string(tag);
  }
  const std::size_t end = tag.find('"', x + 4);
  if (end == std::string_view::npos) {
    return std::string(tag);
  }
  return std::string(tag.substr(0, x)) + std::string(tag.substr(end + 1));
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

// Whether a seam between runs of different scripts may lie between `before` and `after`: Qt
// splits a text where its script changes, and keeps punctuation with the run before.
bool ScriptsMeet(std::string_view before, std::string_view after) {
  return !IsAscii(before) || !IsAscii(after);
}

struct Run {
  std::string key;  // the start tag without x
  std::string tag;
  std::string content;
};

}  // namespace

std::string JoinTextRuns(std::string_view svg) {
  std::string out;
  out.reserve(svg.size());
  std::optional<Run> pending;
  const auto flush = [&] {
    if (pending) {
      out += pending->tag;
      out += pending->content;
      out += kClose;
      pending.reset();
    }
  };
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = svg.find(kOpen, pos);
    const std::size_t tagEnd = start == std::string_view::npos ? start : svg.find('>', start);
    const std::size_t close = tagEnd == std::string_view::npos ? tagEnd : svg.find(kClose, tagEnd);
    if (close == std::string_view::npos) {
      flush();
      out += svg.substr(pos);
      return out;
    }
    const std::string_view between = svg.substr(pos, start - pos);
    const std::string_view tag = svg.substr(start, tagEnd + 1 - start);
    const std::string_view content = svg.substr(tagEnd + 1, close - tagEnd - 1);
    std::string key = WithoutX(tag);
    if (pending && IsBlank(between) && pending->key == key &&
        ScriptsMeet(pending->content, content)) {
      pending->content += content;
    } else {
      flush();
      out += between;
      pending = Run{std::move(key), std::string(tag), std::string(content)};
    }
    pos = close + kClose.size();
  }
}

}  // namespace presentation
