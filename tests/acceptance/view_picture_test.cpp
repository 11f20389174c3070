// The pictures of nitovka-view through the real binary, on the bundled example converted by the
// real converter: the PNG by meaning, the SVG's strokes, and the production sheet's figures
// against the converter's own production summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design/design_summary.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "draw/picture_probe.h"

namespace {

// The README's first command in a scratch folder: examples/kvet.bmp to KVET.DST and KVET.TXT
// (once: the converter pauses before it ends).
class ExamplePictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchDir;
    WriteText(folder_->File("kvet.bmp"),
              ReadText(std::string(NITOVKA_SOURCE_DIR) + "/examples/kvet.bmp"));
    converter_ = RunCommand("cd '" + folder_->File("") + "' && printf 'kvet.bmp\\n21A43' | '" +
                            NITOVKA_BINARY + "'");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(converter_.ok);
    const std::string dst = ReadText(dir_.File("KVET.DST"));
    design_ = ReadDst(reinterpret_cast<const uint8_t*>(dst.data()), dst.size());
    ASSERT_TRUE(design_.ok);
    ColourListRead list = ParseColourList(ReadText(dir_.File("KVET.TXT")), "KVET.TXT");
    ASSERT_TRUE(list.ok);
    summary_ = SummariseDesign(DesignFromDst(design_, {}), kDefaultSpeed);
    colours_ = BlockColours(list.colours, summary_.blocks.size());
  }
  // Runs nitovka-view in the folder; its exit code.
  int View(const std::string& arguments) {
    const std::string command = "cd '" + dir_.File("") + "' && '" + NITOVKA_VIEW_BINARY + "' " +
                                arguments + " KVET.DST >/dev/null 2>&1; echo $?";
    return std::stoi(RunCommand(command).out);
  }

  static inline ScratchDir* folder_ = nullptr;
  static inline CommandOutput converter_;
  const ScratchDir& dir_ = *folder_;
  DstDesign design_;
  DesignSummary summary_;
  std::vector<ThreadColour> colours_;
};

TEST_F(ExamplePictures, PngShowsTheThreadTheFabricTheOriginAndJumpsWhenAsked) {
  ASSERT_EQ(View("--png plain.png --thread 0.8"), 0);
  ASSERT_EQ(View("--png jumps.png --thread 0.8 --jumps"), 0);
  ASSERT_EQ(View("--png clear.png --scale 4 --fabric none"), 0);
  PngProbe plain(ReadText(dir_.File("plain.png")));
  PngProbe jumps(ReadText(dir_.File("jumps.png")));
  PngProbe clear(ReadText(dir_.File("clear.png")));
  ASSERT_TRUE(plain.ok() && jumps.ok() && clear.ok());

  // Size from the extents, the 5 mm margin and the scale.
  const DesignExtents b = summary_.bounds;
  auto side = [](int units, double scale) {
    return static_cast<int>(std::round((units / 10.0 + 10) * scale));
  };
  EXPECT_EQ(plain.width(), side(b.maxX - b.minX, 10));
  EXPECT_EQ(plain.height(), side(b.maxY - b.minY, 10));
  EXPECT_EQ(clear.width(), side(b.maxX - b.minX, 4));
  EXPECT_EQ(clear.height(), side(b.maxY - b.minY, 4));
  EXPECT_FALSE(plain.hasAlpha());
  EXPECT_TRUE(clear.hasAlpha());

  // Fabric in the margin, the default linen or nothing.
  for (auto [x, y] : {std::pair{2, 2}, {plain.width() - 3, plain.height() - 3}}) {
    EXPECT_EQ(Distance(plain.At(x, y), ThreadColour{0xf3, 0xec, 0xdc}), 0);
  }
  EXPECT_EQ(clear.At(2, 2).a, 0);

  // A needle position (x, y) lands on px (50 + x - minX, 50 + maxY - y) at 10 px/mm.
  auto px = [&](double x, double y) {
    return std::pair{static_cast<int>(std::floor(50 + x - b.minX)),
                     static_cast<int>(std::floor(50 + b.maxY - y))};
  };
  // The last stitch, over all before it, in the last block's colour at its middle.
  size_t last = design_.records.size();
  while (last-- > 0 && design_.records[last].kind != RecordKind::Stitch) {
  }
  ASSERT_GT(last, 0u);
  const DstPoint from = design_.positions[last - 1], to = design_.positions[last];
  auto [mx, my] = px((from.x + to.x) / 2.0, (from.y + to.y) / 2.0);
  EXPECT_LE(Distance(plain.At(mx, my), colours_.back()), 45);
  EXPECT_EQ(clear
                .At(static_cast<int>((50 + (from.x + to.x) / 2.0 - b.minX) * 0.4),
                    static_cast<int>((50 + b.maxY - (from.y + to.y) / 2.0) * 0.4))
                .a,
            255);

  // The origin cross, dark at the origin.
  auto [ox, oy] = px(0, 0);
  PngProbe::Colour origin = plain.At(ox, oy);
  EXPECT_LT(std::max({origin.r, origin.g, origin.b}), 80);

  // Jumps: with --jumps the picture differs, and only along the needle's moves without thread.
  struct Segment {
    double x0, y0, x1, y1;
  };
  std::vector<Segment> moves;
  for (size_t i = 1; i < design_.records.size(); ++i) {
    const RecordKind kind = design_.records[i].kind;
    if (kind != RecordKind::Jump && kind != RecordKind::ColourChange) continue;
    const DstPoint p0 = design_.positions[i - 1], p1 = design_.positions[i];
    moves.push_back(
        {50.0 + p0.x - b.minX, 50.0 + b.maxY - p0.y, 50.0 + p1.x - b.minX, 50.0 + b.maxY - p1.y});
  }
  auto nearMove = [&](int x, int y) {
    const double cx = x + 0.5, cy = y + 0.5;
    for (const Segment& m : moves) {
      const double dx = m.x1 - m.x0, dy = m.y1 - m.y0, d2 = dx * dx + dy * dy;
      const double t =
          d2 == 0 ? 0 : std::clamp(((cx - m.x0) * dx + (cy - m.y0) * dy) / d2, 0.0, 1.0);
      if (std::hypot(cx - m.x0 - t * dx, cy - m.y0 - t * dy) <= 1.5) return true;
    }
    return false;
  };
  int differ = 0, astray = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      PngProbe::Colour p = plain.At(x, y), q = jumps.At(x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      ++differ;
      astray += !nearMove(x, y);
    }
  }
  EXPECT_GT(differ, 100);
  EXPECT_EQ(astray, 0);
}

TEST_F(ExamplePictures, SvgHoldsEachBlockInAFewPathsAtItsRealSize) {
  ASSERT_EQ(View("--svg kvet.svg"), 0);
  const std::string svg = ReadText(dir_.File("kvet.svg"));
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
  ASSERT_NE(svg.find("</svg>"), std::string::npos);
  size_t paths = 0;
  for (size_t at = svg.find("<path id="); at != std::string::npos;
       at = svg.find("<path id=", at + 1)) {
    ++paths;
  }
  EXPECT_GE(paths, summary_.blocks.size() - 1);
  EXPECT_LE(paths, 2 * summary_.blocks.size());
  EXPECT_LE(svg.size(), 40u * static_cast<size_t>(summary_.stitches) + 4096);
  EXPECT_NE(svg.find("width=\"" + DecimalText(summary_.widthMm + 10, 1, '.') + "mm\""),
            std::string::npos);
}

TEST_F(ExamplePictures, SheetFiguresAreTheConvertersOwn) {
  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext missing (Debian's poppler-utils)";
  ASSERT_EQ(View("--pdf kvet.pdf"), 0);
  CommandOutput text = RunCommand("pdftotext -layout '" + dir_.File("kvet.pdf") + "' -");
  ASSERT_TRUE(text.ok);
  // The converter's production summary, e.g. "Velikost: 30x58 mm; Počet stehů: 2500 st.;
  // Použ.jehel: 4; Odstřihů: 5".
  const std::string& out = converter_.out;
  auto figure = [&](const std::string& label) {
    size_t at = out.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return at == std::string::npos ? -1 : std::stol(out.substr(at + label.size()));
  };
  auto sheet = [&](const std::string& label) {
    size_t at = text.out.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return at == std::string::npos
               ? -2
               : std::stol(text.out.substr(text.out.find_first_not_of(' ', at + label.size())));
  };
  EXPECT_EQ(sheet("Počet stehů:"), figure("Počet stehů: "));
  EXPECT_EQ(sheet("Odstřihů:"), figure("Odstřihů: "));
  EXPECT_EQ(sheet("Použ. jehel:"), figure("Použ.jehel: "));
  EXPECT_NE(text.out.find("Soubor: KVET.DST"), std::string::npos);
  for (const ThreadColour& c : colours_) EXPECT_NE(text.out.find(HexColour(c)), std::string::npos);
}

}  // namespace
