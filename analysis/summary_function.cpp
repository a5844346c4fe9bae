#include "analysis/summary_function.h"

#include <algorithm>
#include <cctype>

namespace analysis {

bool SummaryFunctionNamed(std::string_view name, SummaryFunction& function) {
  const auto sameLetters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  for (const SummaryFunctionInfo& info : kSummaryFunctionInfo) {
    if (std::equal(name.begin(), name.end(), info.name.begin(), info.name.end(), sameLetters)) {
      function = info.function;
      return true;
    }
  }
  return false;
}

std::size_t FunctionSet::Count() const {
  return static_cast<std::size_t>(
      std::count_if(kSummaryFunctions.begin(), kSummaryFunctions.end(),
                    [this](SummaryFunction function) { return Has(function); }));
}

std::vector<SummaryFunction> FunctionSet::List() const {
  std::vector<SummaryFunction> list;
  for (const SummaryFunction function : kSummaryFunctions) {
    if (Has(function)) {
      list.push_back(function);
    }
  }
  return list;
}

}  // namespace analysis
