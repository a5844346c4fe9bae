// A plot file's format comes from its name's suffix, in any case.
#include "presentation/plot_format.h"

#include <gtest/gtest.h>

namespace presentation {
namespace {

TEST(PlotFormat, TheSuffixInAnyCase) {
  const struct {
    const char* name;
    std::optional<PlotFormat> format;
  } cases[] = {
      {"plot.png", PlotFormat::Png},   {"plot.PNG", PlotFormat::Png},
      {"out.SVG", PlotFormat::Svg},    {"a.b.Svg", PlotFormat::Svg},
      {"/tmp/x.svg", PlotFormat::Svg}, {".svg", PlotFormat::Svg},
      {"plot.pdf", std::nullopt},      {"svg", std::nullopt},
      {"plot.svg.txt", std::nullopt},  {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlotFormatOfName(c.name), c.format) << c.name;
  }
}

}  // namespace
}  // namespace presentation
