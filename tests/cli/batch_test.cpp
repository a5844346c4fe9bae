#include "cli/batch.h"

#include <gtest/gtest.h>

#include "../sampling/stream_helpers.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace cli {
namespace {

struct BatchResult {
  int status;
  std::string out;
  std::string err;
};

BatchResult RunWith(const BatchOptions& options, std::uint32_t seed = 45296789u) {
  sampling::SampleState state;
  state.uniform.UniformState = seed;
  std::ostringstream out, err;
  const int status = RunBatch(options, state, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t pos; (pos = text.find(end, start)) != std::string::npos;
       start = pos + end.size()) {
    lines.push_back(text.substr(start, pos - start));
  }
  EXPECT_EQ(start, text.size()) << "the text ends with a line end";
  return lines;
}

TEST(Batch, CsvHasAHeaderAndOneRowPerNestOfEachRun) {
  BatchOptions options;
  options.runs = 3;
  const BatchResult result = RunWith(options);
  EXPECT_EQ(result.status, 0);
  // Only the note on a nest put at the centre, which these runs have.
  EXPECT_EQ(result.err.find("1 of 3 runs have nests that found no free place"), 17u) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 1u + 3 * 20);
  EXPECT_EQ(lines[0], "run,nest,x,y,r");
  EXPECT_EQ(lines[1].rfind("1,1,0,0,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[20].rfind("1,20,", 0), 0u);
  EXPECT_EQ(lines[21].rfind("2,1,0,0,", 0), 0u);
  EXPECT_EQ(lines[60].rfind("3,20,", 0), 0u);
}

TEST(Batch, CsvNumbersReadBackAsTheSameDoubles) {
  BatchOptions options;
  const auto lines = Lines(RunWith(options).out);
  sampling::SampleState state;
  state.uniform.UniformState = 45296789u;
  std::ostringstream ignored;
  RunBatch(options, state, ignored, ignored);
  std::size_t row = 1;
  for (const sampling::TNest& nest : state.Nests) {
    std::istringstream fields(lines.at(row++));
    std::string run, position, x, y, r;
    std::getline(fields, run, ',');
    std::getline(fields, position, ',');
    std::getline(fields, x, ',');
    std::getline(fields, y, ',');
    std::getline(fields, r, ',');
    EXPECT_EQ(std::stod(x), nest.x);
    EXPECT_EQ(std::stod(y), nest.y);
    EXPECT_EQ(std::stod(r), nest.r);
  }
}

TEST(Batch, CoordWritesTheExportTextWithRunsSeparatedByAnEmptyLine) {
  BatchOptions options;
  options.format = OutputFormat::Coord;
  options.runs = 2;
  const BatchResult result = RunWith(options);
  const auto lines = Lines(result.out, "\r\n");
  ASSERT_EQ(lines.size(), 20u + 1 + 20);
  EXPECT_EQ(lines[0], "0.000\t0.000");
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[21], "0.000\t0.000");
  EXPECT_EQ(result.out.find('\n'), result.out.find("\r\n") + 1) << "CR LF line ends only";

  options.decimalComma = true;
  const BatchResult commas = RunWith(options);
  EXPECT_EQ(commas.out.find('.'), std::string::npos);
  std::string pointed = commas.out;
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  EXPECT_EQ(pointed, result.out);
}

TEST(Batch, SameSeedGivesTheSameOutput) {
  BatchOptions options;
  options.runs = 4;
  EXPECT_EQ(RunWith(options, 7).out, RunWith(options, 7).out);
  EXPECT_NE(RunWith(options, 7).out, RunWith(options, 8).out);
}

// The refusal says why and what would bring the run within reach (the model's RefusalReason), on
// stderr for every output format.
TEST(Batch, RefusedRunsAreReportedAndAddNothing) {
  struct Case {
    const char* name;
    long double m, n, g;
    const char* why;
  };
  const Case cases[] = {
      {"mean out of reach", 5, 64, 0.8,
       "lambda = 11520.0000000000006395, the mean number of places (G x side^2, with side = 3 x M "
       "x sqrt(N) = "
       "120 m), is beyond about 11399.5, the most the model can simulate (e^-lambda is 0 in "
       "extended precision); G at most 0.79163 or N at most 63 would bring it within\n"},
      {"no nest fits", 2, 20, 2000, "; G at most 15.832 would bring it within\n"},
      {"too large a radius for any G", 1e300L, 20, 1e-3L, "; M at most 251.65 would bring it"},
      {"no nests", 2, 0, 0.05, "N is 0: there are no nests to place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Coord}) {
      BatchOptions options;
      options.M = c.m;
      options.N = c.n;
      options.G = c.g;
      options.format = format;
      const BatchResult result = RunWith(options);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.rfind("nestsampler-cli: run 1 refused: ", 0), 0u) << result.err;
      EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
    }
  }
}

TEST(Batch, AFailedRunIsReportedAndTheBatchGoesOn) {
  BatchOptions options;
  options.M = 1e308L;  // the plot side overflows a double
  options.runs = 2;
  const BatchResult result = RunWith(options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "nestsampler-cli: run 1 failed: Floating point overflow\n"
            "nestsampler-cli: run 2 failed for the same reason\n");
}

// Every run of a batch the model refuses: the first run's line and one for the rest.
TEST(Batch, RunsRefusedForOneReasonAreOneLineAfterTheFirst) {
  BatchOptions options;
  options.N = 0;
  options.runs = 1000;
  const BatchResult result = RunWith(options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "nestsampler-cli: run 1 refused: N is 0: there are no nests to place (N must be 1 or "
            "more)\n"
            "nestsampler-cli: runs 2 to 1000 refused for the same reason\n");
}

// Nests put at the centre for want of a free place: counted from the rows, reported in one line on
// stderr, with the output and the status as without the note.
TEST(Batch, NestsThatFoundNoPlaceAreNotedOnStderr) {
  struct Case {
    const char* name;
    long double m, n, g;
    int runs;
    const char* note;  // empty: no note
  };
  const Case cases[] = {
      {"places everywhere", 2, 20, 2, 5, ""},
      {"the defaults", 2, 20, 0.05, 40, "runs have nests that found no free place"},
      {"no places at all", 0.01, 5, 0.0001, 2,
       "2 of 2 runs have nests that found no free place and were put at the centre: 8 nests in "
       "all, at most 4 in one run; a higher G gives them room\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchOptions options;
    options.M = c.m;
    options.N = c.n;
    options.G = c.g;
    options.runs = c.runs;
    const BatchResult result = RunWith(options);
    EXPECT_EQ(result.status, 0);
    int runs = 0, unplaced = 0, most = 0, runsWith = 0;
    int inRun = 0;
    for (const std::string& line : Lines(result.out)) {
      int run = 0, nest = 0;
      char x[64] = {}, y[64] = {};
      if (std::sscanf(line.c_str(), "%d,%d,%63[^,],%63[^,],", &run, &nest, x, y) != 4) {
        continue;  // the header
      }
      if (nest == 1) {
        ++runs;
        inRun = 0;
      }
      if (nest > 1 && std::string(x) == "0" && std::string(y) == "0") {
        ++unplaced;
        most = std::max(most, ++inRun);
        runsWith += inRun == 1 ? 1 : 0;
      }
    }
    ASSERT_EQ(runs, c.runs);
    if (std::string(c.note).empty()) {
      EXPECT_EQ(unplaced, 0);
      EXPECT_EQ(result.err, "");
      continue;
    }
    EXPECT_NE(result.err.find(c.note), std::string::npos) << result.err;
    EXPECT_EQ(result.err, "nestsampler-cli: " + std::to_string(runsWith) + " of " +
                              std::to_string(runs) +
                              " runs have nests that found no free place and were put at the "
                              "centre: " +
                              std::to_string(unplaced) + " nests in all, at most " +
                              std::to_string(most) + " in one run; a higher G gives them room\n");
  }
}

TEST(Batch, JobsDoNotChangeTheOutput) {
  struct Case {
    const char* name;
    long double m, sigma2, n, g;
    int runs;
    std::uint32_t seed;
  };
  // Without places a run draws 1 + 2 N uniforms; from this seed the second nest of run 3 draws a
  // uniform of 0 for its logarithm and the run fails early, so later runs start elsewhere than
  // planned.
  const std::uint32_t failsInRunThree = sampling_test::StateBefore(0, 2 * 11 + 1 + 2 + 1);
  const Case cases[] = {
      {"defaults", 2, 0.5, 20, 0.05, 40, 45296789u},
      {"large colonies", 1, 0.5, 1000, 1.2, 5, 1},
      {"refused", 5, 0.5, 64, 0.8, 5, 1},
      {"a run failing midway", 0.01, 0.5, 5, 0.0001, 9, failsInRunThree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchOptions options;
    options.M = c.m;
    options.sigma2 = c.sigma2;
    options.N = c.n;
    options.G = c.g;
    options.runs = c.runs;
    const BatchResult alone = RunWith(options, c.seed);
    for (const int jobs : {2, 3, 8}) {
      options.jobs = jobs;
      const BatchResult parallel = RunWith(options, c.seed);
      EXPECT_EQ(parallel.out, alone.out) << jobs << " jobs";
      EXPECT_EQ(parallel.err, alone.err) << jobs << " jobs";
      EXPECT_EQ(parallel.status, alone.status) << jobs << " jobs";
    }
    options.jobs = 1;
  }
  BatchOptions failing;
  failing.M = 0.01L;
  failing.N = 5;
  failing.G = 0.0001L;
  failing.runs = 4;
  EXPECT_NE(
      RunWith(failing, failsInRunThree).err.find("run 3 failed: Floating point division by zero"),
      std::string::npos);
}

}  // namespace
}  // namespace cli
