#pragma once

#include <string>
#include <string_view>

namespace presentation {

// Qt's SVG writer puts each run of one script (Latin, Cyrillic) of a text in a <text> of its own,
// placed by Qt's own font metrics: a viewer with other metrics then draws "Колония spruces.csv"
// with gaps or overlaps where the scripts meet. This joins such runs back into one <text> at the
// first run's place: consecutive elements with nothing but blanks between them, the same
// attributes but x, and a character beyond ASCII in one of them (so that two numbers side by side
// stay apart).
std::string JoinTextRuns(std::string_view svg);

}  // namespace presentation
