#pragma once

#include <optional>
#include <string_view>

namespace presentation {

enum class PlotFormat { Png, Svg };

// The format a plot file's name asks for, by its suffix in any case: ".png" or ".svg"; nullopt
// for any other name. The one place every program decides it.
std::optional<PlotFormat> PlotFormatOfName(std::string_view name);

}  // namespace presentation
