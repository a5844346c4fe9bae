#pragma once

#include <string>

#include "analysis/summary_function.h"
#include "comparison/global_test.h"

namespace cli {

// A summary function as the report writes it: "G(r)".
std::string FunctionName(analysis::SummaryFunction function);
// Several: "G(r) and L(r)", "G(r), L(r) and g(r)".
std::string FunctionNames(analysis::FunctionSet functions);
// A function's name in full: "the pair correlation function g(r)".
std::string FunctionTitle(analysis::SummaryFunction function);
// What the colony's curve leaving the envelope on one side says about it at those distances.
const char* EnvelopeMeaning(analysis::SummaryFunction function, comparison::EnvelopeSide side);

}  // namespace cli
