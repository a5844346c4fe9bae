#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/number_text.h"

namespace cli {

// Numbers for people, as the model's own messages write them.
using sampling::Readable;
using sampling::ReadableExtended;

// A fraction as a percentage, as the report names a quantile (2.5% and 97.5% at the level 0.95)
// and gives a share.
std::string Percent(double fraction);

// Text from the user (a file name, an option's value) fit to be echoed in a one-line message or a
// report: valid UTF-8 passes as it is; a byte that is not part of valid UTF-8, and a control
// character, is shown as \xHH (\xff), so that the line stays one line of UTF-8 text.
std::string Printable(std::string_view text);

// Rows of cells written with aligned columns: the first `leftColumns` columns left-aligned, the
// rest right-aligned, two spaces between columns, each row indented by `indent`.
// `text` as lines of at most `width` characters (longer words stand alone), broken at spaces, the
// first line starting with `first`, the others with `indent`.
void WriteWrapped(const std::string& text, const std::string& first, const std::string& indent,
                  std::size_t width, std::ostream& out);

void WriteAligned(const std::vector<std::vector<std::string>>& rows, std::size_t leftColumns,
                  const std::string& indent, std::ostream& out);

}  // namespace cli
