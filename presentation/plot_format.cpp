#include "presentation/plot_format.h"

namespace presentation {
namespace {

bool EndsWithInAnyCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) {
    return false;
  }
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c =
        tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != suffix[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<PlotFormat> PlotFormatOfName(std::string_view name) {
  if (EndsWithInAnyCase(name, ".svg")) {
    return PlotFormat::Svg;
  }
  if (EndsWithInAnyCase(name, ".png")) {
    return PlotFormat::Png;
  }
  return std::nullopt;
}

}  // namespace presentation
