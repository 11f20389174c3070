#include "draw/chart_pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "design/chart_pictures.h"
#include "draw/pdf_text.h"
#include "draw/pdf_writer.h"

namespace {

// The part a chart page names in its heading ("řádky 1-60, sloupce 41-100"), if it names one.
bool NamedPart(const PdfPage& page, const ChartGeometry& g, ChartPart& part) {
  std::string heading;
  for (const Word& w : page.words) {
    if (w.yMax < g.gridTop - 12) heading += w.text + " ";
  }
  static const std::regex kPart(R"re(řádky (\d+)-(\d+), sloupce (\d+)-(\d+))re");
  std::smatch m;
  if (!std::regex_search(heading, m, kPart)) return false;
  part = {std::stoi(m[3]) - 1, std::stoi(m[4]), std::stoi(m[1]) - 1, std::stoi(m[2])};
  return true;
}

struct ChartCase {
  int32_t width, height;
  int colours;
  ChartPaper paper = ChartPaper::A4;
  ChartStyle style = ChartStyle::Tinted;
};

// The two surfaces the chart is drawn on: Cairo's (the command line's) and the chart's own PDF
// writer (the browser page's).
enum class ChartSurface { Cairo, Plain };

std::string ChartPdfOn(ChartSurface surface, const PreparedPicture& picture,
                       const CrossStitchKey& key, const CrossStitchOptions& options) {
  return surface == ChartSurface::Cairo
             ? CrossStitchChartPdf(picture, key, options)
             : PlainCrossStitchChartPdf(picture, key, options, Fonts().fonts());
}

class ChartPdfCells : public ::testing::TestWithParam<std::tuple<ChartCase, ChartSurface>> {};

// Every chart page's symbols read back from the PDF's text: each stitched cell on every page
// that holds it, with its colour's symbol; no symbol on a background cell; the pages' parts as
// the headings name them; every word inside its page.
TEST_P(ChartPdfCells, EveryStitchedCellHasItsSymbolOnEachPageThatHoldsIt) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext missing (Debian's poppler-utils)";
  const auto [c, surface] = GetParam();
  if (surface == ChartSurface::Plain && !Fonts().found())
    GTEST_SKIP() << "DejaVu Sans missing (Debian's fonts-dejavu-core)";
  const PreparedPicture picture = PatternPicture(c.width, c.height, c.colours);
  CrossStitchOptions options;
  options.title = "vzor";
  options.paper = c.paper;
  options.style = c.style;
  const CrossStitchKey key = MakeCrossStitchKey(picture, *BuiltInFloss("dmc"), "DMC", options);
  const std::string pdf = ChartPdfOn(surface, picture, key, options);
  ASSERT_FALSE(pdf.empty());
  const std::vector<PdfPage> pages = ReadPdfText(pdf);
  const ChartGeometry g = ChartPageGeometry(c.paper);
  const std::vector<ChartPart> parts = ChartParts(picture, c.paper);

  std::vector<ChartPart> named;
  std::map<std::pair<int32_t, int32_t>, int> seen;
  for (size_t p = 0; p < pages.size(); ++p) {
    const PdfPage& page = pages[p];
    EXPECT_NEAR(page.width, g.pageWidth, 0.01);
    for (const Word& w : page.words) {
      EXPECT_TRUE(w.xMin >= 0 && w.yMin >= 0 && w.xMax <= page.width && w.yMax <= page.height)
          << "page " << p + 1 << ": \"" << w.text << "\" is not inside the page";
    }
    ChartPart part;
    if (!NamedPart(page, g, part)) continue;
    named.push_back(part);
    const double right = g.gridLeft + (part.x1 - part.x0) * g.cell;
    const double bottom = g.gridTop + (part.y1 - part.y0) * g.cell;
    for (const Word& w : page.words) {
      const double midY = (w.yMin + w.yMax) / 2;
      if (w.xMin < g.gridLeft || w.xMax > right || midY < g.gridTop || midY > bottom) continue;
      const std::vector<std::string> chars = Characters(w.text);
      const int32_t row = part.y0 + static_cast<int32_t>(std::floor((midY - g.gridTop) / g.cell));
      const int32_t first =
          part.x0 + static_cast<int32_t>(std::floor((w.xMin - g.gridLeft) / g.cell));
      const int32_t last =
          part.x0 + static_cast<int32_t>(std::floor((w.xMax - g.gridLeft) / g.cell));
      // A run of symbols is read as one word: one cell after another.
      ASSERT_EQ(last - first + 1, static_cast<int32_t>(chars.size()))
          << "page " << p + 1 << ": \"" << w.text << "\" does not fill cells one each";
      for (size_t i = 0; i < chars.size(); ++i) {
        const int32_t x = first + static_cast<int32_t>(i);
        const int8_t needle = picture.At(x, row);
        ASSERT_NE(needle, PreparedPicture::kBackground)
            << "page " << p + 1 << ": symbol " << chars[i] << " on background cell " << x + 1
            << ", " << row + 1;
        const ChartColour& colour = key.colours[key.entryOfNeedle[needle]];
        ASSERT_EQ(chars[i], colour.symbol)
            << "page " << p + 1 << ", cell " << x + 1 << ", " << row + 1;
        ++seen[{x, row}];
      }
    }
  }
  EXPECT_EQ(named, parts);
  // The cover, the parts and the key (below the first part or on a page of its own), which
  // names every colour's floss and stitches.
  EXPECT_GE(pages.size(), parts.size() + 1);
  EXPECT_LE(pages.size(), parts.size() + 2);
  std::string all;
  for (const PdfPage& page : pages) {
    for (const Word& w : page.words) all += w.text + " ";
  }
  for (const ChartColour& k : key.colours) {
    EXPECT_NE(all.find(FlossLabel("DMC", k.floss) + " "), std::string::npos) << k.floss.code;
    EXPECT_NE(all.find(" " + std::to_string(k.stitches) + " "), std::string::npos);
  }
  const bool symbols = c.style != ChartStyle::Colour;
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == PreparedPicture::kBackground) continue;
      int holders = 0;
      for (const ChartPart& part : parts)
        holders += x >= part.x0 && x < part.x1 && y >= part.y0 && y < part.y1;
      const auto it = seen.find({x, y});
      ASSERT_EQ(it == seen.end() ? 0 : it->second, symbols ? holders : 0)
          << "cell " << x + 1 << ", " << y + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ChartPdfCells,
    ::testing::Combine(
        ::testing::Values(ChartCase{1, 1, 1}, ChartCase{1, 1, 16}, ChartCase{10, 10, 1},
                          ChartCase{10, 10, 16}, ChartCase{60, 80, 1}, ChartCase{60, 80, 16},
                          ChartCase{300, 200, 1}, ChartCase{300, 200, 16},
                          ChartCase{150, 130, 16, ChartPaper::Letter, ChartStyle::Symbols},
                          ChartCase{80, 120, 5, ChartPaper::A4, ChartStyle::Colour}),
        ::testing::Values(ChartSurface::Cairo, ChartSurface::Plain)));

// The cover and the key in words: the sizes on four fabrics, each colour's floss, ΔE, stitches
// and skeins, and the pages the map names.
TEST(ChartPdf, CoverAndKeySayWhatAStitcherBuysAndHowLargeItIs) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext missing (Debian's poppler-utils)";
  PreparedPicture picture = PatternPicture(140, 70, 2);
  picture.needles = {{0, 0, 0}, {1, 1, 1}};  // both DMC 310: two symbols, one floss
  CrossStitchOptions options;
  options.title = "kočka & pes";
  const CrossStitchKey key = MakeCrossStitchKey(picture, *BuiltInFloss("dmc"), "DMC", options);
  const std::vector<PdfPage> pages = ReadPdfText(CrossStitchChartPdf(picture, key, options));
  auto text = [&](size_t page) {
    std::string t;
    for (const Word& w : pages.at(page).words) t += w.text + " ";
    return t;
  };
  const std::string cover = text(0);
  EXPECT_NE(cover.find("kočka & pes"), std::string::npos);
  EXPECT_NE(cover.find("140 x 70 křížků"), std::string::npos);
  EXPECT_NE(cover.find("25,4 x 12,7 cm"), std::string::npos);  // Aida 14
  EXPECT_NE(cover.find("32,3 x 16,2 cm"), std::string::npos);  // Aida 11
  EXPECT_NE(cover.find("22,2 x 11,1 cm"), std::string::npos);  // Aida 16
  EXPECT_NE(cover.find("19,8 x 9,9 cm"), std::string::npos);   // Aida 18
  // 140 columns on pages of at most 71: 3 parts across, 1 down, which the map names by page
  // (pages 2 to 4; the key of two colours fits below the first part).
  EXPECT_EQ(ChartParts(picture, ChartPaper::A4).size(), 3u);
  EXPECT_NE(cover.find("2 3 4 ř. 1-70 s. 1-49 ř. 1-70 s. 47-95 ř. 1-70 s. 93-140"),
            std::string::npos)
      << cover;
  const std::string all = text(1) + text(2);
  ASSERT_EQ(key.colours.size(), 2u);
  for (const ChartColour& c : key.colours) {
    EXPECT_NE(all.find("DMC 310"), std::string::npos);
    EXPECT_NE(all.find(std::to_string(c.stitches)), std::string::npos);
  }
  EXPECT_NE(all.find("nit jako " + key.colours[0].symbol), std::string::npos);
  EXPECT_NE(all.find("Symboly " + key.colours[0].symbol + " a " + key.colours[1].symbol),
            std::string::npos);
  EXPECT_NE(all.find("ΔE"), std::string::npos);
}

}  // namespace

namespace {

// Cells of 2.5 mm, as many as the paper holds inside its margins and the numbers' bands.
TEST(ChartPdf, PagesHoldCellsOfTwoAndAHalfMillimetres) {
  const ChartGeometry a4 = ChartPageGeometry(ChartPaper::A4);
  EXPECT_NEAR(a4.cell, 2.5 * 72 / 25.4, 1e-9);
  EXPECT_EQ(a4.columns, 71);
  EXPECT_EQ(a4.rows, 100);
  const ChartGeometry letter = ChartPageGeometry(ChartPaper::Letter);
  EXPECT_EQ(letter.pageWidth, 612);
  EXPECT_EQ(letter.columns, 73);
  EXPECT_EQ(letter.rows, 93);
  EXPECT_LE(a4.gridLeft + a4.columns * a4.cell, a4.pageWidth - a4.gridLeft);
}

}  // namespace
