#include "draw/production_sheet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "draw/drawing_caches.h"
#include "draw/picture_probe.h"

namespace {

// The font caches the sheets filled, freed after the last test so that the leak checker of a
// sanitizer build looks only at ours.
class DrawingCaches : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseDrawingCaches(); }
};
::testing::Environment* const kDrawingCaches =
    ::testing::AddGlobalTestEnvironment(new DrawingCaches);

const ThreadColour kRed{200, 0, 0};
const ThreadColour kBlue{30, 60, 220};

// A red square of stitches 20 mm wide around the origin, a jump, a colour change, a blue
// line: two blocks, the box x -100..100, y -100..130 (0.1 mm).
Design Square() {
  std::vector<DstRecord> r{Jm(-100, -100)};
  for (int i = 0; i < 10; ++i) r.push_back(St(20, 0));
  for (int i = 0; i < 10; ++i) r.push_back(St(0, 20));
  for (int i = 0; i < 10; ++i) r.push_back(St(-20, 0));
  for (int i = 0; i < 10; ++i) r.push_back(St(0, -20));
  r.push_back(Jm(0, 230));
  r.push_back(Cc());
  for (int i = 0; i < 5; ++i) r.push_back(St(40, 0));
  return DesignOf(r, "KVET  ");
}

// The sheet's text laid out as on the page, pages split at form feeds.
std::vector<std::string> SheetPages(const std::string& pdf) {
  ScratchDir dir;
  const std::string path = dir.File("sheet.pdf");
  WriteText(path, pdf);
  CommandOutput text = RunCommand("pdftotext -layout '" + path + "' -");
  EXPECT_TRUE(text.ok);
  std::vector<std::string> pages(1);
  for (char c : text.out) {
    if (c == '\f') {
      pages.emplace_back();
    } else {
      pages.back() += c;
    }
  }
  if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  return pages;
}

// Each line with its runs of spaces made one and trimmed.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines(1);
  for (char c : page) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != ' ' || (!lines.back().empty() && lines.back().back() != ' ')) {
      lines.back() += c;
    }
  }
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

// The line that starts with `start`, or "".
std::string LineStarting(const std::string& page, const std::string& start) {
  for (const std::string& line : Lines(page)) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return "";
}

// The value printed after `label` on its line, spaces trimmed.
std::string ValueOf(const std::string& page, const std::string& label) {
  size_t at = page.find(label);
  if (at == std::string::npos) return "<no " + label + ">";
  size_t from = page.find_first_not_of(' ', at + label.size());
  size_t to = page.find('\n', from);
  return page.substr(from, to - from);
}

class ProductionSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("pdftotext") || !HaveProgram("pdftoppm")) {
      GTEST_SKIP() << "pdftotext or pdftoppm missing (Debian's poppler-utils)";
    }
  }
};

TEST_F(ProductionSheet, PageOneHoldsTheFiguresTheHoopsAndTheColourTable) {
  const Design design = Square();
  const DesignSummary summary = SummariseDesign(design, 600);
  SheetOptions o;
  o.fileName = "KVĚT.DST";
  o.speed = 600;
  o.extraHoops = {{20, 26, "20x26"}, {24, 20, "24x20"}};
  const std::vector<ThreadColour> colours{kRed, kBlue};
  const std::vector<std::string> pages =
      SheetPages(ProductionSheetPdf(Coloured(design, colours), summary, o));
  ASSERT_EQ(pages.size(), 2u);
  const std::string& p = pages[0];
  EXPECT_NE(p.find("KVET"), std::string::npos);
  EXPECT_NE(p.find("Soubor: KVĚT.DST"), std::string::npos);
  EXPECT_NE(p.find("10 mm"), std::string::npos);  // the scale bar
  EXPECT_EQ(ValueOf(p, "Velikost:"), "20,0 x 23,0 mm");
  EXPECT_EQ(ValueOf(p, "Počet stehů:"), "49 st. (všechny záznamy)");
  EXPECT_EQ(ValueOf(p, "Stehů jehlou:"), "45");
  EXPECT_EQ(ValueOf(p, "Použ. jehel:"), "2");
  EXPECT_EQ(ValueOf(p, "Výměn barvy:"), "1");
  EXPECT_EQ(ValueOf(p, "Odstřihů:"), "2");
  EXPECT_EQ(ValueOf(p, "Skoků:"), "2");
  // (45 + 2) / 600 min, 2 trims of 6 s and a colour change of 15 s: 0.5283 min.
  EXPECT_EQ(ValueOf(p, "Odhad času šití:"), "0,5 min při 600 st./min");
  // Around the origin the design reaches 13 mm up: 20x26 holds it, 24x20 does not.
  EXPECT_EQ(ValueOf(p, "Vejde se do rámečku:"),
            "100x100, 130x180, 150x240, 200x200, 200x300, 360x200, 20x26 mm");
  EXPECT_EQ(ValueOf(p, "Nevejde se do:"), "24x20 mm");
  // The colour table: order, RGB, hex, stitches, thread (80 mm * 1.1 + 0.1 m; 16 mm * 1.1 + 0.1 m).
  EXPECT_EQ(LineStarting(p, "1 "), "1 200, 0, 0 #c80000 40 0,19");
  EXPECT_EQ(LineStarting(p, "2 "), "2 30, 60, 220 #1e3cdc 5 0,12");
  EXPECT_NE(pages[1].find("1:1"), std::string::npos);
  EXPECT_NE(pages[1].find("rámeček 20x26 mm"), std::string::npos);  // the smallest that holds it
  EXPECT_NE(pages[1].find("50 mm"), std::string::npos);
  EXPECT_EQ(pages[1].find("nevejde"), std::string::npos);
}

TEST_F(ProductionSheet, LargeDesignsAndLongColourSequences) {
  // 300 mm wide: no life-size page on A4 either way. 60 colour changes: the table goes on past
  // page 1, under its own heading.
  std::vector<DstRecord> r;
  for (int i = 0; i < 30; ++i) r.push_back(St(100, 0));
  for (int i = 0; i < 60; ++i) {
    r.push_back(Cc());
    r.push_back(St(0, 10));
  }
  const Design design = DesignOf(r);
  const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  const std::vector<std::string> pages =
      SheetPages(ProductionSheetPdf(design, summary, SheetOptions{}));
  ASSERT_GE(pages.size(), 3u);
  EXPECT_NE(pages.back().find("se na stránku A4 ve skutečné velikosti nevejde"), std::string::npos);
  std::string all;
  for (size_t i = 0; i + 1 < pages.size(); ++i) all += pages[i];
  for (int order : {1, 30, 61}) {
    EXPECT_NE(LineStarting(all, std::to_string(order) + " ").find(" #"), std::string::npos)
        << order;
  }
  EXPECT_EQ(ValueOf(pages[0], "Použ. jehel:"), "61");
  EXPECT_NE(pages[1].find("Barvy (pokračování)"), std::string::npos);
  // Too wide for A4 at 1:1: drawn at 1:2, said so, with a bar of 100 mm of the design; not
  // a page to print at 100 % for placing.
  EXPECT_NE(pages.back().find("Vzor v měřítku 1:2"), std::string::npos);
  EXPECT_NE(pages.back().find("je zmenšen 1:2"), std::string::npos);
  EXPECT_NE(pages.back().find("100 mm vzoru v měřítku 1:2"), std::string::npos);
  EXPECT_EQ(pages.back().find("Tiskněte"), std::string::npos);
  EXPECT_EQ(pages.back().find("50 mm"), std::string::npos);
}

// Page sizes in pt of a PDF's pages, as pdfinfo reports them.
std::vector<std::string> PageSizes(const std::string& pdf) {
  ScratchDir dir;
  WriteText(dir.File("s.pdf"), pdf);
  CommandOutput info = RunCommand("pdfinfo -f 1 -l 9 '" + dir.File("s.pdf") + "'");
  std::vector<std::string> sizes;
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(" size: ");
    if (line.rfind("Page", 0) == 0 && at != std::string::npos) {
      const size_t from = line.find_first_not_of(' ', at + 6);
      sizes.push_back(line.substr(from, line.find(" pts") - from));
    }
  }
  return sizes;
}

// A design of w x h mm around its origin: one stitch corner to corner.
Design Box(int w, int h, const std::string& name = "BOX") {
  return DesignOf({Jm(-w * 5, -h * 5), St(w * 10, h * 10)}, name);
}

TEST_F(ProductionSheet, TheLifeSizePageTurnsToLandscapeWhereOnlyThatFits) {
  if (!HaveProgram("pdfinfo")) GTEST_SKIP() << "pdfinfo missing";
  struct Case {
    int w, h;
    const char* second;  // the second page's size
    bool drawn;
  };
  const Case cases[] = {
      {150, 200, "595.276 x 841.89", true},
      {186, 95, "841.89 x 595.276", true},  // too wide for portrait
      {300, 100, "595.276 x 841.89", false},  // at 1:2
  };
  for (const Case& c : cases) {
    const Design design = Box(c.w, c.h);
    const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
    const std::string pdf = ProductionSheetPdf(design, summary, SheetOptions{});
    const std::vector<std::string> sizes = PageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u) << c.w;
    EXPECT_EQ(sizes[0], "595.276 x 841.89") << c.w;
    EXPECT_EQ(sizes[1], c.second) << c.w;
    const std::vector<std::string> pages = SheetPages(pdf);
    EXPECT_EQ(pages[1].find("nevejde") == std::string::npos, c.drawn) << c.w;
    EXPECT_NE(pages[1].find(c.drawn ? "Vzor ve skutečné velikosti (1:1)" : "Vzor v měřítku 1:2"),
              std::string::npos)
        << c.w;
    // The design named on the page, as on the first.
    EXPECT_NE(pages[1].find("BOX"), std::string::npos) << c.w;
  }
}

// Long texts wrap or end in an ellipsis inside the page: nothing is cut at the edge.
// The colour table names each block's thread: a chart's with its code, name and ΔE (and its own
// swatch), else the design's own; a block without one gets a dash.
TEST_F(ProductionSheet, TheColourTableNamesEachBlocksThread) {
  Design design = Square();
  const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  SetListedColours(design, {kRed, kBlue}, {{"1747", "Very Red"}, {}});
  SheetOptions o;
  std::vector<std::string> pages = SheetPages(ProductionSheetPdf(design, summary, o));
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(LineStarting(pages[0], "Pořadí"), "Pořadí Barva Kód Název nitě Hex Stehů Nit (m)");
  EXPECT_EQ(LineStarting(pages[0], "1 "), "1 1747 Very Red #c80000 40 0,19");
  EXPECT_EQ(LineStarting(pages[0], "2 "), "2 \xE2\x80\x93 #1e3cdc 5 0,12");
  EXPECT_EQ(pages[0].find("Tabulka nití:"), std::string::npos);

  const ThreadChart chart{"brother", {{237, 23, 31, "Red", "5", 5}, {11, 61, 145, "Blue", "", 7}}};
  o.threads = {&chart, {{0, 4.3}, {1, 12}}};
  pages = SheetPages(ProductionSheetPdf(design, summary, o));
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(ValueOf(pages[0], "Tabulka nití:"), "brother \xE2\x80\x93 Brother (PES, PEC)");
  EXPECT_EQ(LineStarting(pages[0], "Pořadí"),
            "Pořadí Barva Cívka Kód Název nitě ΔE Hex Stehů Nit (m)");
  EXPECT_EQ(LineStarting(pages[0], "1 "), "1 5 Red 4,3 #c80000 40 0,19");
  EXPECT_EQ(LineStarting(pages[0], "2 "), "2 Blue 12,0 #1e3cdc 5 0,12");
}

TEST_F(ProductionSheet, NoTextLeavesThePage) {
  const Design design = Box(20, 20, std::string(200, 'N'));
  const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  SheetOptions o;
  o.fileName = std::string(120, 'F') + ".DST";
  o.extraHoops = {{180, 130, "180x130"},     {260, 160, "260x160"},     {300, 300, "300x300"},
                  {1000, 1000, "1000x1000"}, {1500, 1200, "1500x1200"}, {2000, 2000, "2000x2000"}};
  const std::string pdf = ProductionSheetPdf(design, summary, o);
  const std::vector<std::string> pages = SheetPages(pdf);
  ASSERT_GE(pages.size(), 1u);
  std::string hoops;
  for (const std::string& line : Lines(pages[0])) hoops += line + " ";
  for (const char* hoop : {"300x300,", "1000x1000,", "1500x1200,", "2000x2000 mm"}) {
    EXPECT_NE(hoops.find(hoop), std::string::npos) << hoop << "\n" << pages[0];
  }
  EXPECT_NE(pages[0].find("FFFF\xE2\x80\xA6"), std::string::npos);  // shortened
  // Every glyph inside the page: pdftotext's bounding boxes, x + width within 595 pt.
  ScratchDir dir;
  WriteText(dir.File("s.pdf"), pdf);
  CommandOutput boxes = RunCommand("pdftotext -bbox '" + dir.File("s.pdf") + "' -");
  ASSERT_TRUE(boxes.ok);
  std::istringstream words(boxes.out);
  int checked = 0;
  for (std::string line; std::getline(words, line);) {
    const size_t at = line.find("xMax=\"");
    if (at == std::string::npos || line.find("<word") == std::string::npos) continue;
    EXPECT_LE(std::stod(line.substr(at + 6)), 595.276 - 20) << line;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// The title: the file's name, then the header's name where it tells more.
TEST(DesignTitle, FileNameThenTheHeadersName) {
  struct Case {
    const char* file;
    const char* header;
    const char* name;
  };
  const Case cases[] = {
      {"KVET.DST", "ZADIZA", ""}, {"KVET.DST", "kvet  ", ""},      {"KVET.DST", "KVET.DST", ""},
      {"KVET.DST", "", ""},       {"A.DST", "Květina", "Květina"}, {"A.DST", "ZADIZA2", "ZADIZA2"},
  };
  for (const Case& c : cases) {
    const DesignTitle t = TitleOf(c.file, c.header);
    EXPECT_EQ(t.file, c.file);
    EXPECT_EQ(t.name, c.name) << c.file << " " << c.header;
  }
}

TEST_F(ProductionSheet, NeedlesHoopsTurnedAndTheScaleBar) {
  // Ends in a colour change, then the end record: the empty last block is no needle.
  std::vector<DstRecord> r{St(10, 0), Cc(), St(0, 10), Cc()};
  const Design ending = DesignOf(r);
  const std::vector<std::string> pages =
      SheetPages(ProductionSheetPdf(ending, SummariseDesign(ending, kDefaultSpeed), {}));
  EXPECT_EQ(ValueOf(pages[0], "Použ. jehel:"), "2");
  // 160 x 100 mm around its origin: 130x180 holds it only turned; the picture's scale is
  // small enough for a 50 mm bar.
  const Design wide = Box(160, 100);
  SheetOptions o;
  const std::vector<std::string> wpages =
      SheetPages(ProductionSheetPdf(wide, SummariseDesign(wide, kDefaultSpeed), o));
  EXPECT_NE(ValueOf(wpages[0], "Vejde se do rámečku:").find("130x180 otočený"), std::string::npos)
      << wpages[0];
  EXPECT_EQ(ValueOf(wpages[0], "Nevejde se do:"), "100x100 mm");
  EXPECT_NE(wpages[0].find("50 mm"), std::string::npos);
  EXPECT_EQ(wpages[0].find("10 mm"), std::string::npos);
}

TEST_F(ProductionSheet, PageOneRendersThePictureInThreadColours) {
  const Design design = Square();
  const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  SheetOptions o;
  o.draw.fabric = {250, 250, 250};
  ScratchDir dir;
  WriteText(dir.File("s.pdf"), ProductionSheetPdf(Coloured(design, {kRed, kBlue}), summary, o));
  ASSERT_TRUE(RunCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile '" + dir.File("s.pdf") + "' '" +
                         dir.File("page") + "'")
                  .ok);
  PngProbe page(ReadText(dir.File("page.png")));
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.width(), 414);  // A4 at 50 dpi
  EXPECT_EQ(page.height(), 585);
  int red = 0, blue = 0, dark = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      PngProbe::Colour c = page.At(x, y);
      red += c.r > 150 && c.g < 90 && c.b < 90;
      blue += c.b > 150 && c.r < 110 && c.g < 130;
      dark += c.r < 100 && c.g < 100 && c.b < 100;
    }
  }
  EXPECT_GT(red, 200);  // the square's thread, fitted large
  EXPECT_GT(blue, 20);
  EXPECT_GT(dark, 500);  // the text
}

}  // namespace
