#include "presentation/svg_text_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace presentation {
namespace {

// Qt's SVG writer's form: a start tag over two lines, then the run's text.
std::string Text(const std::string& x, const std::string& content, const std::string& size = "16") {
  return "<text fill=\"#000000\" xml:space=\"preserve\" x=\"" + x + "\" y=\"14.8\" font-size=\"" +
         size + "\" \n >" + content + "</text>\n";
}

struct JoinCase {
  const char* name;
  std::string svg;
  std::string joined;
};

class JoinTextRunsCase : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTextRunsCase, JoinsOnlyRunsOfOneText) {
  EXPECT_EQ(JoinTextRuns(GetParam().svg), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Svg, JoinTextRunsCase,
    testing::Values(
        JoinCase{"LatinAndCyrillicRuns",
                 "<g>\n" + Text("0", "Colony ") + Text("79", "колония.") +
                     Text("177.7", "csv (29 nests)") + "</g>\n",
                 "<g>\n" + Text("0", "Colony колония.csv (29 nests)") + "</g>\n"},
        JoinCase{"NumbersSideBySideStayApart",
                 "<g>\n" + Text("0", "0,5") + Text("40", "1,0") + "</g>\n",
                 "<g>\n" + Text("0", "0,5") + Text("40", "1,0") + "</g>\n"},
        JoinCase{"OtherSizesStayApart", Text("0", "Колония ") + Text("79", "csv", "12"),
                 Text("0", "Колония ") + Text("79", "csv", "12")},
        JoinCase{"TextsOfOtherGroupsStayApart",
                 "<g>" + Text("0", "Колония") + "</g><g>" + Text("0", "G") + "</g>",
                 "<g>" + Text("0", "Колония") + "</g><g>" + Text("0", "G") + "</g>"},
        JoinCase{"NoText", "<svg><path d=\"M0 0\"/></svg>", "<svg><path d=\"M0 0\"/></svg>"},
        JoinCase{"UnclosedTextKeptAsItIs", "<text x=\"0\">Колония", "<text x=\"0\">Колония"}),
    [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

}  // namespace
}  // namespace presentation
