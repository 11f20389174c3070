#include "draw/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "design/chart_pictures.h"
#include "draw/chart_pdf.h"
#include "draw/pdf_text.h"
#include "draw/true_type.h"

namespace {

const SystemChartFonts& Fonts() {
  static const SystemChartFonts fonts;
  return fonts;
}

struct SurfaceCase {
  int32_t width, height;
  int colours;
  ChartPaper paper = ChartPaper::A4;
  ChartStyle style = ChartStyle::Tinted;
  const char* title = "vzor";
};

class BothSurfaces : public ::testing::TestWithParam<SurfaceCase> {
 protected:
  void SetUp() override {
    if (!HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext missing (Debian's poppler-utils)";
    if (!Fonts().found()) GTEST_SKIP() << "DejaVu Sans missing (Debian's fonts-dejavu-core)";
    const SurfaceCase c = GetParam();
    picture = PatternPicture(c.width, c.height, c.colours);
    options.title = c.title;
    options.paper = c.paper;
    options.style = c.style;
    key = MakeCrossStitchKey(picture, *BuiltInFloss("dmc"), "DMC", options);
    cairo = CrossStitchChartPdf(picture, key, options);
    plain = PlainCrossStitchChartPdf(picture, key, options, Fonts().fonts());
  }
  PreparedPicture picture;
  CrossStitchOptions options;
  CrossStitchKey key;
  std::string cairo, plain;
};

// The own writer's file holds Cairo's words at Cairo's places, page by page: the same layout
// with the same font's advances, read as a chart reader reads them. The own writer places each
// text exactly; Cairo's file moves from one text to the next by whole thousandths of an em and
// gives widths in them, and carries that rounding along the page's text, so that its words
// stand up to about a fifth of a point (0.07 mm) from where the layout put them.
constexpr double kSamePlace = 0.25;

TEST_P(BothSurfaces, SameWordsAtTheSamePlaces) {
  ASSERT_FALSE(cairo.empty());
  ASSERT_FALSE(plain.empty());
  const std::vector<PdfPage> a = ReadPdfText(cairo), b = ReadPdfText(plain);
  ASSERT_EQ(a.size(), b.size());
  for (size_t p = 0; p < a.size(); ++p) {
    EXPECT_NEAR(a[p].width, b[p].width, 0.01);
    EXPECT_NEAR(a[p].height, b[p].height, 0.01);
    ASSERT_EQ(a[p].words.size(), b[p].words.size()) << "page " << p + 1;
    // Word by word, whatever order the reader takes them in.
    std::multimap<std::string, size_t> others;
    for (size_t w = 0; w < b[p].words.size(); ++w) others.emplace(b[p].words[w].text, w);
    for (const Word& x : a[p].words) {
      auto [from, to] = others.equal_range(x.text);
      auto same = std::find_if(from, to, [&](const auto& other) {
        const Word& y = b[p].words[other.second];
        return std::fabs(x.xMin - y.xMin) <= kSamePlace && std::fabs(x.xMax - y.xMax) <= kSamePlace &&
               std::fabs(x.yMin - y.yMin) <= kSamePlace && std::fabs(x.yMax - y.yMax) <= kSamePlace;
      });
      ASSERT_NE(same, to) << "page " << p + 1 << ": \"" << x.text << "\" at " << x.xMin << ", "
                          << x.yMin << " not in the own writer's file";
      others.erase(same);
    }
  }
}

// A file that outside readers take: its structure sound (qpdf), its pages of the paper, its
// fonts embedded as subsets with their characters (pdffonts), its title.
TEST_P(BothSurfaces, OutsideReadersTakeTheFile) {
  ScratchDir dir;
  const std::string path = dir.File("chart.pdf");
  WriteText(path, plain);
  if (HaveProgram("qpdf")) {
    const CommandOutput check = RunCommand("qpdf --check '" + path + "' 2>&1");
    EXPECT_TRUE(check.ok) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
        << check.out;
  }
  const CommandOutput info = RunCommand("pdfinfo '" + path + "' 2>&1");
  ASSERT_TRUE(info.ok) << info.out;
  EXPECT_EQ(info.out.find("Syntax Error"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Title:           " + std::string(GetParam().title)), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("Pages:           " + std::to_string(ReadPdfText(cairo).size())),
            std::string::npos)
      << info.out;
  const CommandOutput fonts = RunCommand("pdffonts '" + path + "' 2>&1");
  ASSERT_TRUE(fonts.ok) << fonts.out;
  EXPECT_EQ(fonts.out.find("Syntax Error"), std::string::npos) << fonts.out;
  for (const char* name : {"+DejaVuSans ", "+DejaVuSans-Bold "}) {
    const size_t at = fonts.out.find(name);
    ASSERT_NE(at, std::string::npos) << fonts.out;
    const std::string line = fonts.out.substr(at, fonts.out.find('\n', at) - at);
    EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Charts, BothSurfaces,
    ::testing::Values(SurfaceCase{1, 1, 1}, SurfaceCase{10, 10, 16},
                      SurfaceCase{140, 70, 2, ChartPaper::A4, ChartStyle::Tinted, "kočka & pes"},
                      SurfaceCase{60, 80, 46, ChartPaper::A4, ChartStyle::Tinted,
                                  "Žluťoučký kůň úpěl ďábelské ódy"},
                      SurfaceCase{150, 130, 16, ChartPaper::Letter, ChartStyle::Symbols},
                      SurfaceCase{80, 120, 5, ChartPaper::A4, ChartStyle::Colour}));

}  // namespace
