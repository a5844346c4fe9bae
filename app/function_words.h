#pragma once

#include <QString>

#include "analysis/summary_function.h"
#include "comparison/global_test.h"

namespace app {

// A summary function as the window writes it: "G(r)".
QString FunctionName(analysis::SummaryFunction function);
// Several: "G(r) и L(r)", "G(r), L(r) и g(r)".
QString FunctionNames(analysis::FunctionSet functions);
// A function's name in full, for a choice of it: "функция парной корреляции g(r)".
QString FunctionTitle(analysis::SummaryFunction function);
// What the colony's curve leaving the envelope on one side says about it at those distances.
QString EnvelopeMeaning(analysis::SummaryFunction function, comparison::EnvelopeSide side);

}  // namespace app
