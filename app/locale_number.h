#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "sampling/parameter_text.h"

namespace app {

// Numbers in the comparison window's fields, in the user's locale (QLocale()), never through the
// C library's locale.

// Reads a decimal number with the locale's decimal separator or with a point (a separator no
// Russian number uses otherwise), blanks around it allowed, an optional exponent; the value is
// the extended number nearest to the text, as the batch tool reads the same digits with a point.
sampling::ParsedNumber ReadLocaleDecimal(const QString& text);

// Reads a whole number in plain digits (an optional '+', blanks around it) from `min` to `max`;
// nullopt when the text is no such number.
std::optional<std::int64_t> ReadWholeNumber(const QString& text, std::int64_t min,
                                            std::int64_t max);

// The shortest text that reads back as the same value, with the locale's decimal separator:
// 0,05 and 2,074 under ru_RU, 1e-05 for small values.
QString WriteLocaleNumber(double value);
QString WriteLocaleNumber(long double value);

// The locale's decimal separator, read afresh so that a change of the default locale shows.
QChar LocaleDecimalSeparator();

}  // namespace app
