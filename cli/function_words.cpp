/*
 * Turns summary functions and envelope sides into the words the reports use. FunctionNames builds
 * its list from FunctionName, so a function has the same short name alone and in a list.
 */
#include "cli/function_words.h"

#include <cstddef>
#include <vector>

namespace cli {

std::string FunctionName(analysis::SummaryFunction function) {
  return std::string(analysis::InfoOf(function).symbol) + "(r)";
}

std::string FunctionNames(analysis::FunctionSet functions) {
  const std::vector<analysis::SummaryFunction> list = functions.List();
  std::string names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The first name is tested before the last, so that a single name gets no separator. With
    // three names, i = 1 puts ", " and i = 2 puts " and " before its name.
    names += (i == 0 ? "" : i + 1 == list.size() ? " and " : ", ") + FunctionName(list[i]);
  }
  return names;
}

std::string FunctionTitle(analysis::SummaryFunction function) {
  switch (function) {
    case analysis::SummaryFunction::G:
      return "the nearest-neighbour function G(r)";
    case analysis::SummaryFunction::L:
      return "Besag's L-function L(r)";
    case analysis::SummaryFunction::Pcf:
      return "the pair correlation function g(r)";
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return "";
}

const char* EnvelopeMeaning(analysis::SummaryFunction function, comparison::EnvelopeSide side) {
  // Above means more clustering and below more regularity for all three functions; only the reason
  // given differs.
  const bool above = side == comparison::EnvelopeSide::Above;
  switch (function) {
    case analysis::SummaryFunction::G:
      return above ? "nearest neighbours nearer than in the model, more clustered there"
                   : "nearest neighbours farther than in the model, more regular there";
    case analysis::SummaryFunction::L:
      return above ? "more neighbours within r than in the model, more clustered there"
                   : "fewer neighbours within r than in the model, more regular there";
    case analysis::SummaryFunction::Pcf:
      return above ? "more pairs of nests r apart than in the model, more clustered there"
                   : "fewer pairs of nests r apart than in the model, more regular there";
  }
  return "";
}

}  // namespace cli
