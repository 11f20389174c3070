#include "draw/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "design/chart_pictures.h"
#include "draw/chart_fonts.h"
#include "draw/chart_pdf.h"
#include "draw/pdf_text.h"
#include "draw/true_type.h"

namespace {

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
        return std::fabs(x.xMin - y.xMin) <= kSamePlace &&
               std::fabs(x.xMax - y.xMax) <= kSamePlace &&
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

// Page `page` (from 1) of a PDF as pdftoppm draws it at `dpi`: its P6 pixels, "" on failure.
std::string PagePixels(const std::string& pdf, int page, int dpi) {
  ScratchDir dir;
  WriteText(dir.File("chart.pdf"), pdf);
  const std::string n = std::to_string(page);
  if (!RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
                  " -singlefile '" + dir.File("chart.pdf") + "' '" + dir.File("page") + "'")
           .ok)
    return {};
  return ReadText(dir.File("page.ppm"));
}

// The share of pixels of two drawings of one size that a stitcher would see differ.
double DifferingShare(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 1;
  size_t differing = 0, pixels = 0;
  // The pixels follow the header's three lines (P6, the size, the maximum).
  size_t start = 0;
  for (int line = 0; line < 3; ++line) start = a.find('\n', start) + 1;
  for (size_t at = start; at + 2 < a.size(); at += 3, ++pixels) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c)
      most = std::max(most, std::abs(static_cast<unsigned char>(a[at + c]) -
                                     static_cast<unsigned char>(b[at + c])));
    differing += most > 40;
  }
  return static_cast<double>(differing) / static_cast<double>(pixels);
}

// Both files drawn as a reader draws them look the same: a few edge pixels of text may differ
// (Cairo's text drifts by its rounding), nothing a stitcher would see.
TEST_P(BothSurfaces, LookTheSame) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm missing (Debian's poppler-utils)";
  const size_t pages = ReadPdfText(cairo).size();
  for (size_t page = 1; page <= pages; ++page) {
    const std::string a = PagePixels(cairo, static_cast<int>(page), 40);
    const std::string b = PagePixels(plain, static_cast<int>(page), 40);
    ASSERT_FALSE(a.empty());
    EXPECT_LT(DifferingShare(a, b), 0.003) << "page " << page;
  }
}

// The glyphs that the browser page carries draw the chart as the whole fonts do, pixel for
// pixel, and give the same text.
TEST_P(BothSurfaces, ThePagesFontsDrawTheSameChart) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm missing (Debian's poppler-utils)";
  const std::string regular = ChartFontSubset(Fonts().regular);
  const std::string bold = ChartFontSubset(Fonts().bold);
  const std::string page =
      PlainCrossStitchChartPdf(picture, key, options, ChartFonts{regular, bold});
  const std::vector<PdfPage> a = ReadPdfText(plain), b = ReadPdfText(page);
  ASSERT_EQ(a.size(), b.size());
  for (size_t p = 0; p < a.size(); ++p) {
    ASSERT_EQ(a[p].words.size(), b[p].words.size());
    for (size_t w = 0; w < a[p].words.size(); ++w)
      EXPECT_EQ(a[p].words[w].text, b[p].words[w].text) << "page " << p + 1;
    EXPECT_EQ(PagePixels(plain, static_cast<int>(p + 1), 50),
              PagePixels(page, static_cast<int>(p + 1), 50))
        << "page " << p + 1;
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

// Without fonts it can read, the writer makes no file rather than one without text.
TEST(PlainChartPdf, NoFileWithoutItsFonts) {
  const PreparedPicture picture = PatternPicture(5, 5, 2);
  const CrossStitchKey key = MakeCrossStitchKey(picture, *BuiltInFloss("dmc"), "DMC", {});
  EXPECT_EQ(PlainCrossStitchChartPdf(picture, key, {}, ChartFonts{"", ""}), "");
  if (Fonts().found()) {
    EXPECT_EQ(PlainCrossStitchChartPdf(picture, key, {}, ChartFonts{Fonts().regular, "bold"}), "");
  }
}

}  // namespace
