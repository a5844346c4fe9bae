#pragma once

#include <string>

#include "presentation/text_lines.h"
#include "sampling/nest_lists.h"

namespace presentation {

// A coordinate as fixed-point text with three decimals and a point, whatever the locale.
std::string FormatCoordinate(double value);

// Appends the nest's export line (x TAB y CR LF) to `coordText`, adds its list line
// ("[x] [y]") to `TLpoints`, and returns the list line, which the picture uses as the label.
std::string AppendNestLines(const sampling::TNest& nest, std::string& coordText,
                            TextLines& TLpoints);

}  // namespace presentation
