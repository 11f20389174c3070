// A design cut into parts for the hoop: each part's DST read back into cells, the parts' cells
// laid at their rectangles together are the whole design's cells, each in its own colour, once.
#include "convert/part_outputs.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/convert.h"
#include "convert/fixed_answers.h"
#include "convert/part_stitching.h"
#include "convert/silent_terminal.h"
#include "design/design.h"
#include "design/home_files.h"
#include "design/machine_check.h"
#include "design/threads/thread_chart.h"
#include "platform/memory_files.h"
#include "support/bmp_builder.h"
#include "support/dst_cells.h"

namespace {

std::string BytesText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Colour list lines (without CR LF) in order.
std::vector<std::string> Lines(const std::string& list) {
  // A list that ends in CR LF gives no empty last line, because the loop stops once `at` reaches
  // the size. A last line without CR LF ends at the list's size, and adding 2 then carries `at`
  // past it. So "a\r\nb" and "a\r\nb\r\n" both give "a" and "b", and a line's index here is its
  // line number in the colour list, counted from 0.
  std::vector<std::string> lines;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find("\r\n", at);
    if (end == std::string::npos) end = list.size();
    lines.push_back(list.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Rings and stripes of three colours on white, with a lone corner cell of a fourth.
TestPicture Rings(int w, int h) {
  const Pixel white = Rgb(255, 255, 255);
  const Pixel colours[] = {Rgb(200, 30, 40), Rgb(20, 150, 60), Rgb(30, 40, 200)};
  TestPicture picture(w, h, white);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h / 2;
      // Squared distance from the centre in steps of 60, by integer division. A cell 10 across and
      // 5 down has 125 / 60 = 2 and takes colours[2]; one 14 across has 196 / 60 = 3 and stays
      // white, as does each fourth ring after it.
      const int ring = (dx * dx + dy * dy) / 60;
      if (ring % 4 != 3) picture.at(x, y) = colours[ring % 3];
    }
  }
  // Set after the rings so that none of them can paint over it. The colour occurs nowhere else in
  // the picture, so its line in the colour list covers a single cell.
  picture.at(w - 1, 0) = Rgb(240, 200, 0);
  return picture;
}

// Scattered cells and short runs: many regions and travels.
TestPicture Speckles(int w, int h) {
  TestPicture picture(w, h, Rgb(255, 255, 255));
  // The fixed seed gives the same picture on each call. The test encodes it anew for the plain and
  // the split run and compares their bytes, so a varying seed would break that comparison.
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The product wraps modulo 2^32, which is well defined for unsigned values. The low bits of
      // such a sequence repeat after short periods, so the value is taken from the upper 16 bits.
      seed = seed * 1103515245u + 12345u;
      // r runs from 0 to 6 and only 0, 1 and 2 are painted, so roughly three cells in seven are
      // stitched and the rest stay white.
      const uint32_t r = (seed >> 16) % 7;
      if (r < 3) picture.at(x, y) = r == 0 ? Rgb(0, 0, 0) : r == 1 ? Rgb(220, 0, 0) : Rgb(0, 0, 220);
    }
  }
  return picture;
}

// One row of kCases. The rows are filled by position, so the order of the fields matters, and a
// new field belongs at the end with a default if the present rows are to keep their meaning.
struct SplitCase {
  const char* name;
  TestPicture (*picture)(int, int);
  int width, height;
  // Cell side in millimetres; Grid turns it into the DST's tenths. With the picture's width and
  // height in cells it sets the design's size: 110 by 90 cells of 2 mm are 220 by 180 mm, too
  // large for a 100 by 100 hoop.
  int crossSize;
  StitchType stitch;
  bool economical;
  int compensation;
  HoopSize hoop;
  bool marks;
  bool fullTracing = true;
  LockMode lock = LockMode::StartAndEnd;
};

// Runs one case through the real entry point, with or without a split, and describes the cell grid
// by which the resulting DST files are read back. The plain and the split run share `files_`,
// which is not cleared between them.
class PartsExact : public testing::TestWithParam<SplitCase> {
 protected:
  // Questions that the case says nothing about keep the defaults of FixedAnswers, the same for
  // both runs.
  FixedAnswers Answers() const {
    FixedAnswers answers;
    answers.crossSize = GetParam().crossSize;
    answers.stitch = GetParam().stitch;
    answers.economicalCrosses = GetParam().economical;
    answers.compensation = GetParam().compensation;
    answers.fullTracing = GetParam().fullTracing;
    answers.lock = GetParam().lock;
    return answers;
  }

  // The picture converted through the entry point, split for `split` where given.
  ConversionResult Convert(std::optional<SplitRequest> split) {
    const SplitCase& c = GetParam();
    bmp_ = EncodeBmp(c.picture(c.width, c.height));
    ConversionRequest request;
    request.input = PictureInput::Bytes;
    request.picture = "vzor.bmp";
    // The request holds a bare pointer into `bmp_`, which must stay unchanged until the conversion
    // returns.
    request.bytes = bmp_.data();
    request.size = bmp_.size();
    request.label = "VZOR";
    request.split = split;
    FixedAnswers answers = Answers();
    // The leading :: is needed, since this member hides the free function of the same name.
    ConversionResult result = ::Convert(request, answers, quiet_, files_);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
    // only in a void function.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.written);
    return result;
  }

  // The size is a parameter because the same case is read back on two kinds of grid: the whole
  // prepared picture, and a part's own rectangle with its cells counted from 0. The economical
  // flag counts only for full crosses.
  CellGrid Grid(int width, int height) const {
    const SplitCase& c = GetParam();
    return {static_cast<int>(c.stitch), c.crossSize * 10, c.compensation,
            c.economical && c.stitch == StitchType::Cross, width, height};
  }

  std::vector<uint8_t> bmp_;
  MemoryFileSystem files_;
  SilentTerminal quiet_;
};

TEST_P(PartsExact, TheirCellsTogetherAreTheWholeDesignsOnce) {
  const SplitCase& c = GetParam();
  const ConversionResult plain = Convert(std::nullopt);
  // The stored design's verdict is the machine check's on the design read back.
  for (const HoopSize hoop : {c.hoop, HoopSize{2000, 2000}, HoopSize{c.hoop.heightMm, 2000}}) {
    // The three hoops are the case's own, one far larger than any design in the table, and one
    // that is wide enough in one direction only, so both verdicts are compared.
    MachineCheckOptions check;
    check.hoop = hoop;
    // This call is given only the hoop and judges the design stored by the last conversion, so
    // these checks must come before the split run below.
    EXPECT_EQ(StoredDesignFitsHoop(hoop),
              !Refused(CheckForMachine(plain.design, DesignFormat::Dst, check)))
        << hoop.widthMm << "x" << hoop.heightMm;
  }
  // The case must need a split at all; a design that fits would leave nothing to test.
  EXPECT_FALSE(StoredDesignFitsHoop(c.hoop));
  EXPECT_TRUE(plain.parts.empty());

  const ConversionResult whole = Convert(SplitRequest{c.hoop, c.marks});
  // The whole design's outputs are those of the run without the request.
  EXPECT_EQ(whole.dst, plain.dst);
  EXPECT_EQ(whole.colourList, plain.colourList);
  const DesignCells wholeCells =
      CellsOfDst(whole.dst.data(), whole.dst.size(), Grid(whole.prepared.width, whole.prepared.height));
  // Fatal, because the whole design's cells are the reference for the parts. A cell read twice or
  // off the grid here would make the comparison at the end meaningless.
  ASSERT_EQ(wholeCells.twice, 0);
  ASSERT_EQ(wholeCells.offGrid, 0);
  const std::vector<std::string> wholeLines = Lines(BytesText(whole.colourList));
  ASSERT_EQ(whole.partsFault, "");
  EXPECT_EQ(whole.partPlan.parts.size(), whole.parts.size());
  // With a single part the union of cells would match trivially.
  ASSERT_GT(whole.parts.size(), 1u);
  MachineCheckOptions check;
  check.hoop = c.hoop;

  // Keyed by the cell's place in the whole picture. The value is the line's text and not a block
  // number, since a part leaves out colours it does not sew and its blocks are numbered
  // differently from the whole design's.
  std::map<std::pair<int, int>, std::string> sewn;  // cell -> its colour's list line
  for (const ConversionPart& part : whole.parts) {
    SCOPED_TRACE("part " + std::to_string(part.number));
    EXPECT_EQ(part.label, "VZOR-" + std::to_string(part.number));
    EXPECT_EQ(part.marks.empty(), !c.marks);
    const DesignCells cells =
        CellsOfDst(part.dst.data(), part.dst.size(), Grid(part.rect.width, part.rect.height));
    EXPECT_EQ(cells.twice, 0);
    EXPECT_EQ(cells.offGrid, 0);
    // The part's blocks: the marks' own first (where there are marks), then lines of the whole
    // list in its order, each in the whole design's colour of its line.
    const size_t first = c.marks ? 1 : 0;
    ASSERT_GT(part.colourLines.size(), 0u);
    // Strictly rising line numbers also mean that no colour is listed twice in a part.
    for (size_t i = 1; i < part.colourLines.size(); ++i)
      EXPECT_LT(part.colourLines[i - 1], part.colourLines[i]) << "a colour out of the list's order";
    EXPECT_EQ(BlockCount(part.design), part.colourLines.size() + first);
    for (size_t i = 0; i < part.colourLines.size(); ++i) {
      EXPECT_EQ(ThreadOf(part.design, i + first).rgb,
                ThreadOf(whole.design, static_cast<size_t>(part.colourLines[i])).rgb);
    }
    if (c.marks) {
      const ThreadColour black{0, 0, 0}, white{255, 255, 255};
      // Block 1 is the part's first own colour. The marks are black unless that colour is black,
      // when they are white, so the two blocks always differ.
      const bool firstBlack = ThreadOf(part.design, 1).rgb == black;
      EXPECT_EQ(ThreadOf(part.design, 0).rgb, firstBlack ? white : black);
    }
    // Every part fits its hoop by the machine check; its home files are made and read back.
    EXPECT_FALSE(Refused(CheckForMachine(part.design, DesignFormat::Dst, check)));
    PartResult files;
    const std::string stem = "VZOR-" + std::to_string(part.number);
    // The DST entry has no home format, so three files are listed but only PES and JEF give bytes,
    // hence the 2 below.
    files.files = {{std::nullopt, stem + ".DST", ""},
                   {DesignFormat::Pes, stem + ".PES", ""},
                   {DesignFormat::Jef, stem + ".JEF", ""}};
    EXPECT_EQ(PartHomeFiles(part.design, check, "20270102120000", files), "");
    EXPECT_EQ(files.homeBytes.size(), 2u);
    // Lesser findings are allowed; only a refusal fails the part.
    for (const HomeFileFinding& f : files.findings) EXPECT_NE(f.check.level, CheckLevel::Refuse);
    for (const auto& [cell, block] : cells.blocks) {
      EXPECT_TRUE(cell.first >= 0 && cell.second >= 0 && cell.first < part.rect.width &&
                  cell.second < part.rect.height)
          << "a cell outside the part";
      EXPECT_FALSE(c.marks && block == 0) << "a cell in the marks' block";
      // Undoes the shift of the marks' block: with marks, block 2 is colourLines[1]. For block 0
      // the subtraction wraps to a huge value, and the fatal check below stops the test before it
      // is used as an index.
      const size_t line = static_cast<size_t>(block) - first;
      ASSERT_LT(line, part.colourLines.size());
      // From the part's own cells to the whole picture's: cell (3, 4) of a part whose rectangle
      // starts at (50, 0) is (53, 4).
      const std::pair<int, int> at{cell.first + part.rect.x, cell.second + part.rect.y};
      // Must be asked before the assignment, which would overwrite the earlier entry and hide the
      // overlap from the final comparison.
      EXPECT_EQ(sewn.count(at), 0u) << "cell sewn in two parts";
      sewn[at] = wholeLines.at(static_cast<size_t>(part.colourLines[line]));
    }
  }
  // The parts' cells together are the whole design's, each in the colour the whole gives it.
  std::map<std::pair<int, int>, std::string> wholeSewn;
  for (const auto& [cell, block] : wholeCells.blocks)
    wholeSewn[cell] = wholeLines.at(static_cast<size_t>(block));
  // The count shows at once whether cells were lost or added; the next line also compares places
  // and colours.
  EXPECT_EQ(sewn.size(), wholeSewn.size());
  EXPECT_TRUE(sewn == wholeSewn);
}

const SplitCase kCases[] = {
    {"RingsCross100", Rings, 110, 90, 2, StitchType::Cross, true, 0, {100, 100}, true},
    {"RingsFullCrossComp", Rings, 70, 75, 2, StitchType::Cross, false, 4, {100, 100}, true},
    {"RingsSatin", Rings, 60, 80, 3, StitchType::Satin, false, 0, {130, 180}, true},
    {"SpecklesMini", Speckles, 90, 40, 2, StitchType::Mini, false, 2, {100, 100}, false},
    {"SpecklesChair", Speckles, 50, 60, 4, StitchType::Chair, false, 0, {100, 100}, true},
    {"RingsV1mm", Rings, 130, 70, 1, StitchType::V, false, 0, {50, 50}, true},
    {"SpecklesRowsNoLock", Speckles, 80, 70, 2, StitchType::Cross, true, 0, {100, 100}, true,
     false, LockMode::None},
    {"RingsRowsEndLock", Rings, 100, 100, 2, StitchType::Satin, false, 3, {130, 180}, true, false,
     LockMode::EndOnly},
};

INSTANTIATE_TEST_SUITE_P(Pictures, PartsExact, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase>& testInfo) {
                           // GoogleTest needs unique names of letters, digits and underscores
                           // here, so a case's name must keep to them.
                           return std::string(testInfo.param.name);
                         });

// With a thread chart, each part's block has the thread (code, name, colour) of the whole
// design's block of its colour list line; the marks' block names none.
TEST(PartThreads, AreTheWholeDesignsForTheLinesTheySew) {
  // The threads must match both when the needle colours are kept and when they are snapped to the
  // chart.
  for (const bool snap : {false, true}) {
    SCOPED_TRACE(snap ? "snapped" : "needle colours");
    const std::vector<uint8_t> bmp = EncodeBmp(Rings(110, 90));
    ConversionRequest request;
    request.input = PictureInput::Bytes;
    request.picture = "vzor.bmp";
    request.bytes = bmp.data();
    request.size = bmp.size();
    request.threads = BuiltInChart("brother");
    request.snap = snap;
    request.split = SplitRequest{{100, 100}, true};
    FixedAnswers answers;
    answers.crossSize = 2;
    MemoryFileSystem files;
    SilentTerminal quiet;
    const ConversionResult whole = Convert(request, answers, quiet, files);
    ASSERT_TRUE(whole.written);
    ASSERT_GT(whole.parts.size(), 1u);
    for (const ConversionPart& part : whole.parts) {
      SCOPED_TRACE("part " + std::to_string(part.number));
      EXPECT_EQ(ThreadOf(part.design, 0).name, "");
      EXPECT_EQ(ThreadOf(part.design, 0).code, "");
      for (size_t i = 0; i < part.colourLines.size(); ++i) {
        // The split asks for marks, so a part's own colours start at block 1.
        const DesignThread a = ThreadOf(part.design, i + 1);
        const DesignThread b = ThreadOf(whole.design, static_cast<size_t>(part.colourLines[i]));
        // Without this, two blocks that both lack a thread would pass as equal.
        EXPECT_FALSE(b.name.empty());
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.code, b.code);
        EXPECT_EQ(a.rgb, b.rgb);
      }
    }
  }
}

}  // namespace

namespace {

// A dot counts as the start of an extension only after the last slash, so "a.b/KVET" gets its
// number at the end. A label stays within 16 characters, number included: "-2" leaves room for 14
// letters of a full label, "-12" for 13.
TEST(PartNames, TheNumberBeforeTheExtensionAndTheLabelCutToHoldIt) {
  EXPECT_EQ(PartPath("OBRAZKY/KVET.DST", 2), "OBRAZKY/KVET-2.DST");
  EXPECT_EQ(PartPath("a.b/KVET", 12), "a.b/KVET-12");
  EXPECT_EQ(PartPath("kvet.pes", 1), "kvet-1.pes");
  EXPECT_EQ(PartSheetPath("OBRAZKY/KVET.DST"), "OBRAZKY/KVET-parts.pdf");
  EXPECT_EQ(PartSheetPath("x.y/KVET"), "x.y/KVET-parts.pdf");
  EXPECT_EQ(std::string(PartLabel("KVET", 3).c_str()), "KVET-3");
  EXPECT_EQ(std::string(PartLabel("ABCDEFGHIJKLMNOP", 2).c_str()), "ABCDEFGHIJKLMN-2");
  EXPECT_EQ(std::string(PartLabel("ABCDEFGHIJKLMNOP", 12).c_str()), "ABCDEFGHIJKLM-12");
}

TEST(PartNames, APartsColoursHaveTheMarksOwnColourFirst) {
  const std::vector<ThreadColour> whole = {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}};
  PartColours colours;
  // The entries are indexes into the whole design's colours, so 0 and 2 pick black and blue and
  // skip red.
  colours.lines[0] = 0;
  colours.lines[1] = 2;
  colours.count = 2;
  EXPECT_EQ(PartBlockColours(whole, colours, false),
            (std::vector<ThreadColour>{{0, 0, 0}, {0, 0, 200}}));
  // Before a black first colour the marks are white; else black.
  EXPECT_EQ(PartBlockColours(whole, colours, true),
            (std::vector<ThreadColour>{{255, 255, 255}, {0, 0, 0}, {0, 0, 200}}));
  // lines[1] still holds 2 from above, but a count of 1 leaves it out, so blue appears once in the
  // result.
  colours.lines[0] = 2;
  colours.count = 1;
  EXPECT_EQ(PartBlockColours(whole, colours, true),
            (std::vector<ThreadColour>{{0, 0, 0}, {0, 0, 200}}));
}

}  // namespace
