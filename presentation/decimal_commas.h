#pragma once

#include <string>

namespace presentation {

// Turns every "." of the export text into "," in place.
void DotsToCommas(std::string& coordText);

}  // namespace presentation
