/*
 * Swaps each point for a comma in place, length unchanged.
 */
#include "presentation/decimal_commas.h"

#include <algorithm>

namespace presentation {

void DotsToCommas(std::string& coordText) {
  std::replace(coordText.begin(), coordText.end(), '.', ',');
}

}  // namespace presentation
