#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "comparison/colony_reader.h"

namespace comparison {

// The unit a header names, in lower case and UTF-8 ("см", "mm"); nullopt for any other text.
std::optional<LengthUnit> LengthUnitNamed(std::string_view lowerCase);

// The power of ten that takes a value in `unit` to metres: -2 for centimetres, 3 for kilometres.
int PowerToMetres(LengthUnit unit);

// A decimal that ParseDecimal reads with `separator` (an optional sign, digits with at most one
// separator, an optional exponent), written again with its point moved `power` places to the
// right and a decimal point for a separator: the same number times 10^power, exactly. Reading
// this text rounds once, so a value in centimetres becomes the double nearest to its metres ("30"
// at -2 is "0.30", read as the double nearest to 0.3), where dividing the double read by 100
// would round twice.
std::string ScaledDecimal(std::string_view text, char separator, int power);

}  // namespace comparison
