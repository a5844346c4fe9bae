/*
 * Writes the paragraph on the global test of one G: the verdict first, then where the colony
 * leaves the envelope, then the p-values of the functions alone. WriteGlobalTest builds the pieces
 * the forms share, namely what was tested, the number of simulations and the verdict, and then
 * chooses between a sequential deviation test, a plain deviation test and extreme rank length
 * alone. Whether the model is rejected is read from the test and not worked out here.
 */
#include "cli/global_test_text.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "cli/function_words.h"
#include "cli/report_text.h"

namespace cli {
namespace {

constexpr std::size_t kWidth = 100;

// "= 0.043", or where the ranks kept could not tell some curves apart (more simulations than
// their curves can be kept for) the bounds: "<= 0.0169 (at least 0.015 ...)".
std::string PText(const analysis::ErlTest& test) {
  // The text brings its own sign, so callers write "p " before it and no sign. When p is not exact
  // it is an upper bound and pLower the lower one.
  if (test.pExact) {
    return "= " + Readable(test.p, 4);
  }
  return "<= " + Readable(test.p, 4) + " (at least " + Readable(test.pLower, 4) +
         ": the ranks kept could not tell some curves apart)";
}

std::string Stretch(const comparison::EnvelopeExit& exit) {
  // A stretch of one grid distance prints as one number: 2.1 to 2.1 gives "2.1", and 2.1 to 4.3
  // gives "2.1-4.3".
  return exit.from == exit.to ? Readable(exit.from, 3)
                              : Readable(exit.from, 3) + "-" + Readable(exit.to, 3);
}

// The functions the global test takes: "G(r) and L(r) together", or one alone and why.
std::string WhatIsTested(const std::optional<comparison::GlobalTest>& global) {
  // Without a test nothing tells which functions were left out, so the headline functions are
  // named as if they had been joined.
  if (!global || global->joined) {
    return FunctionNames(global ? global->functions : analysis::kHeadlineFunctions) + " together";
  }
  // The missing functions are the headline set less those tested: if only G was tested, L remains
  // and the text is "G(r) (the colony has no L(r))".
  analysis::FunctionSet missing = analysis::kHeadlineFunctions;
  for (const analysis::SummaryFunction function : global->functions.List()) {
    missing.Remove(function);
  }
  return FunctionNames(global->functions) + " (the colony has no " + FunctionNames(missing) + ")";
}

}  // namespace

// Complexity: one clause per case, in the order the text reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::string ExitsSentence(const std::vector<comparison::EnvelopeExit>& exits) {
  std::string sentence;
  for (const comparison::ExitGroup& group : comparison::GroupExits(exits)) {
    std::string at;
    for (std::size_t i = 0; i < group.named.size(); ++i) {
      // The last stretch gets " and " only when no further ones follow, because the count added
      // below brings its own: "a, b and c m" with none left, "a, b, c m and 2 more stretches" with
      // two.
      at += (i == 0                                           ? ""
             : i + 1 == group.named.size() && group.more == 0 ? " and "
                                                              : ", ") +
            Stretch(group.named[i]);
    }
    at += " m";
    if (group.more > 0) {
      at += " and " + std::to_string(group.more) + " more stretch" + (group.more == 1 ? "" : "es");
    }
    sentence += std::string(sentence.empty() ? "" : "; ") + FunctionName(group.function) + " " +
                (group.side == comparison::EnvelopeSide::Above ? "above" : "below") +
                " the envelope at r " + at + ": " + EnvelopeMeaning(group.function, group.side);
  }
  // No exits must give an empty string without a full stop, since WriteGlobalTest takes an empty
  // sentence to mean that the curves stay within the envelope.
  return sentence.empty() ? sentence : sentence + ".";
}

// The deviation test decided sequentially: how, its p-value and the decision, or why there is
// none.
std::string SequentialLine(const analysis::DeviationTest& deviation, const std::string& what,
                           const std::string& simulations, const std::string& verdict,
                           double alpha) {
  // Needs deviation.sequential to be set, which the caller checks. Here deviation.used counts only
  // the simulations after the first kDeviationPilot, which went into the scale.
  const analysis::DeviationTest::Sequential& sequential = *deviation.sequential;
  const std::string interval = " (Monte Carlo 95 % interval " + Readable(deviation.pLo, 3) + "-" +
                               Readable(deviation.pHi, 3) + ")";
  std::string line = std::string("Global deviation test of ") + what + ", tested sequentially (" +
                     simulations + "; the scale from the first " +
                     std::to_string(analysis::kDeviationPilot) + ", then " +
                     std::to_string(deviation.used) + " more one by one, resampling risk at most " +
                     Readable(sequential.risk) + "): ";
  // Comes before the look at the decision: with no simulation after the pilot there is nothing to
  // count, so no p-value or interval is printed.
  if (deviation.used == 0) {
    return line + "undecided: no simulation came after the first " +
           std::to_string(analysis::kDeviationPilot) +
           ", which fix the scale; the model is neither rejected nor accepted.";
  }
  // The verdict text is left out here, because it knows only "rejected" and "not rejected" and an
  // open decision is neither.
  if (sequential.decision == analysis::SequentialRule::Decision::Open) {
    return line + "undecided. After " + std::to_string(deviation.used) +
           " simulations beyond the scale's, the most --runs-max allows, p = " +
           Readable(deviation.p, 4) + interval + " is still too near " + Readable(alpha, 4) +
           " to tell which side it is on; the model is neither rejected nor accepted.";
  }
  return line + "p = " + Readable(deviation.p, 4) + interval + verdict + ".";
}

void WriteGlobalTest(const comparison::ComparisonResult& report, const comparison::GResult& result,
                     std::ostream& out) {
  const std::optional<comparison::GlobalTest> global = comparison::GlobalTestOf(report, result);
  // A level of 0.95 gives an alpha of 0.05, up to the rounding of the subtraction.
  const double alpha = 1 - report.level;
  const std::string what = WhatIsTested(global);
  // A test may be present and still have no finite p; both cases end the paragraph here, before
  // anything below reads the test.
  if (!global || !std::isfinite(global->test.p)) {
    WriteWrapped(std::string("Global test of ") + what +
                     ": not computed (no simulation to rank the colony among).",
                 "  ", "    ", kWidth, out);
    return;
  }
  const analysis::ErlTest& test = global->test;
  std::string simulations = std::to_string(test.used) + " simulations";
  // With 999 used, 1200 drawn and 201 set aside this reads "999 simulations of 1200 model
  // colonies, 201 set aside".
  if (global->setAside > 0) {
    simulations += " of " + std::to_string(global->drawn) + " model colonies, " +
                   std::to_string(global->setAside) + " set aside";
  }
  // The sign and the words both follow global->rejected, so they agree even where the rounded p
  // and alpha print alike. The text starts with the sign because it is put straight after a
  // p-value or its interval.
  const std::string verdict =
      std::string(global->rejected ? " <= " : " > ") + Readable(alpha, 4) + ": " +
      (global->rejected ? "the model is rejected" : "the model is not rejected") + " at level " +
      Readable(report.level);
  // The sequential form has to be tried first, as a sequential test also has a deviation and would
  // satisfy the next branch.
  if (global->deviation && global->deviation->sequential) {
    WriteWrapped(SequentialLine(*global->deviation, what, simulations, verdict, alpha), "  ",
                 "    ", kWidth, out);
    WriteWrapped("Their envelope, by extreme rank length: p " + PText(test) + ".", "  ", "    ",
                 kWidth, out);
  } else if (global->deviation) {
    const analysis::DeviationTest& deviation = *global->deviation;
    std::string line = std::string("Global deviation test of ") + what + " (" + simulations +
                       "): p = " + Readable(deviation.p, 4) + " (Monte Carlo 95 % interval " +
                       Readable(deviation.pLo, 3) + "-" + Readable(deviation.pHi, 3) + ")" +
                       verdict + ".";
    // An unsettled test keeps its verdict, and the warning follows it. More simulations are
    // suggested unless a limit was set and reached: runsMax 5000 with 5000 runs gives the first
    // wording, runsMax 0 always the second.
    if (global->unsettled) {
      line += " Not settled: the interval reaches across " + Readable(alpha, 4) +
              ", so another seed may well give the other verdict; " +
              (report.runsMax > 0 && static_cast<int>(result.simulations.runs) >= report.runsMax
                   ? std::string("not even the most simulations --runs-max allows settle it.")
                   : std::string("more simulations (--runs, --runs-max) would settle it."));
    }
    WriteWrapped(line, "  ", "    ", kWidth, out);
    WriteWrapped("Their envelope, by extreme rank length: p " + PText(test) + ".", "  ", "    ",
                 kWidth, out);
  } else {
    WriteWrapped(std::string("Global test of ") + what + " (extreme rank length envelope, " +
                     simulations + "): p " + PText(test) + verdict + ".",
                 "  ", "    ", kWidth, out);
  }
  const std::string exits = ExitsSentence(global->exits);
  if (!exits.empty()) {
    WriteWrapped(exits, "  ", "    ", kWidth, out);
  } else {
    WriteWrapped("The colony's curves lie within the envelope at every distance.", "  ", "    ",
                 kWidth, out);
  }
  // Read without a check: a G that has a global test is taken to have its tests too.
  const analysis::Comparison& tests = *result.tests;
  std::string alone;
  // The line is written only for a joined test in which every function has its own p-value. One
  // function without a test drops the whole line, so that "Each alone" is never a partial list.
  bool everyOne = global->joined;
  for (const analysis::SummaryFunction function : tests.functions.List()) {
    everyOne = everyOne && tests.erl[function].has_value();
    if (tests.erl[function]) {
      alone += (alone.empty() ? "" : ", ") + FunctionName(function) +
               " p = " + Readable(tests.erl[function]->p, 4);
    }
  }
  if (everyOne) {
    WriteWrapped("Each alone: " + alone + ".", "  ", "    ", kWidth, out);
  }
}

}  // namespace cli
