// A design cut into parts for the hoop: each part's DST read back into cells, the parts' cells
// laid at their rectangles together are the whole design's cells, each in its own colour, once.
#include "convert/part_outputs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "convert/conversion.h"
#include "convert/fixed_answers.h"
#include "convert/part_stitching.h"
#include "convert/silent_terminal.h"
#include "convert/stores.h"
#include "design/design.h"
#include "design/home_files.h"
#include "design/machine_check.h"
#include "output/dst_writer.h"
#include "platform/memory_files.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/dst_cells.h"

namespace {

std::string BytesText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Colour list lines (without CR LF) in order.
std::vector<std::string> Lines(const std::string& list) {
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
      const int ring = (dx * dx + dy * dy) / 60;
      if (ring % 4 != 3) picture.at(x, y) = colours[ring % 3];
    }
  }
  picture.at(w - 1, 0) = Rgb(240, 200, 0);
  return picture;
}

// Scattered cells and short runs: many regions and travels.
TestPicture Speckles(int w, int h) {
  TestPicture picture(w, h, Rgb(255, 255, 255));
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t r = (seed >> 16) % 7;
      if (r < 3) picture.at(x, y) = r == 0 ? Rgb(0, 0, 0) : r == 1 ? Rgb(220, 0, 0) : Rgb(0, 0, 220);
    }
  }
  return picture;
}

struct SplitCase {
  const char* name;
  TestPicture (*picture)(int, int);
  int width, height;
  int crossSize;
  StitchType stitch;
  bool economical;
  int compensation;
  HoopSize hoop;
  bool marks;
  bool fullTracing = true;
  LockMode lock = LockMode::StartAndEnd;
};

struct Converted {
  std::string dst;
  std::string colourList;
  PreparedPicture prepared;
};

class PartsExact : public testing::TestWithParam<SplitCase> {
 protected:
  void SetUp() override {
    UseTerminal(&quiet_);
    UseFiles(&files_);
    ResetStores();
    MakeFileNames("VZOR");
  }
  void TearDown() override { CloseRunFiles(); }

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

  Converted Whole() {
    const SplitCase& c = GetParam();
    const std::vector<uint8_t> bmp = EncodeBmp(c.picture(c.width, c.height));
    FixedAnswers answers = Answers();
    Converted whole;
    ColourOutputs outputs;
    outputs.prepared = &whole.prepared;
    PictureBytesSource source(bmp.data(), bmp.size());
    EXPECT_EQ(RunUntilEnd([&] { ConvertPicture(answers, source, outputs); }), 0);
    CloseRunFiles();
    whole.dst = BytesText(files_.files[DstFile.path.c_str()]);
    whole.colourList = BytesText(files_.files[ColourListFile.path.c_str()]);
    return whole;
  }

  CellGrid Grid(int width, int height) const {
    const SplitCase& c = GetParam();
    return {static_cast<int>(c.stitch), c.crossSize * 10, c.compensation,
            c.economical && c.stitch == StitchType::Cross, width, height};
  }

  MemoryFileSystem files_;
  SilentTerminal quiet_;
};

TEST_P(PartsExact, TheirCellsTogetherAreTheWholeDesignsOnce) {
  const SplitCase& c = GetParam();
  const Converted whole = Whole();
  const DesignCells wholeCells =
      CellsOfDst(reinterpret_cast<const uint8_t*>(whole.dst.data()), whole.dst.size(),
                 Grid(whole.prepared.width, whole.prepared.height));
  ASSERT_EQ(wholeCells.twice, 0);
  ASSERT_EQ(wholeCells.offGrid, 0);
  const std::vector<std::string> wholeLines = Lines(whole.colourList);
  // The stored design's verdict is the machine check's on the design read back.
  const Design wholeDesign = ConvertedDesign(reinterpret_cast<const uint8_t*>(whole.dst.data()),
                                             whole.dst.size(), whole.colourList);
  for (const HoopSize hoop : {c.hoop, HoopSize{2000, 2000}, HoopSize{c.hoop.heightMm, 2000}}) {
    MachineCheckOptions check;
    check.hoop = hoop;
    EXPECT_EQ(StoredDesignFitsHoop(hoop),
              !Refused(CheckForMachine(wholeDesign, DesignFormat::Dst, check)))
        << hoop.widthMm << "x" << hoop.heightMm;
  }
  EXPECT_FALSE(StoredDesignFitsHoop(c.hoop));

  PartsRequest request;
  request.picture = &whole.prepared;
  request.plan = PlanParts(whole.prepared, CellPitch(), JobOptions.compensation, c.hoop);
  ASSERT_EQ(request.plan.fault, "");
  ASSERT_GT(request.plan.parts.size(), 1u);
  request.marks = c.marks;
  request.label = "VZOR";
  request.colourList = whole.colourList;
  request.check.hoop = c.hoop;
  request.jefDate = "20270102120000";
  std::vector<PartResult> parts;
  for (size_t k = 0; k < request.plan.parts.size(); ++k) {
    PartResult part;
    part.number = static_cast<int32_t>(k + 1);
    part.rect = request.plan.parts[k];
    const std::string stem = "VZOR-" + std::to_string(k + 1);
    part.files = {{std::nullopt, stem + ".DST", stem + ".tmp"},
                  {DesignFormat::Pes, stem + ".PES", ""},
                  {DesignFormat::Jef, stem + ".JEF", ""}};
    parts.push_back(part);
  }
  ASSERT_EQ(ConvertParts(request, parts), "");

  std::map<std::pair<int, int>, std::string> sewn;  // cell -> its colour's list line
  for (const PartResult& part : parts) {
    SCOPED_TRACE("part " + std::to_string(part.number));
    const std::vector<uint8_t>& dst = files_.files[part.files[0].temporary];
    const DesignCells cells =
        CellsOfDst(dst.data(), dst.size(), Grid(part.rect.width, part.rect.height));
    EXPECT_EQ(cells.twice, 0);
    EXPECT_EQ(cells.offGrid, 0);
    // The part's blocks: the marks' own first (where there are marks), then lines of the whole
    // list in its order.
    const std::vector<std::string> partLines = Lines(part.colourList);
    ASSERT_GT(partLines.size(), c.marks ? 1u : 0u);
    size_t next = 0;
    for (size_t i = c.marks ? 1 : 0; i < partLines.size(); ++i) {
      while (next < wholeLines.size() && wholeLines[next] != partLines[i]) ++next;
      EXPECT_LT(next, wholeLines.size()) << "a colour out of the whole list's order";
    }
    // Every part fits its hoop by the machine check; its home files were made and read back.
    const Design design = ConvertedDesign(dst.data(), dst.size(), part.colourList);
    EXPECT_FALSE(Refused(CheckForMachine(design, DesignFormat::Dst, request.check)));
    EXPECT_EQ(BlockCount(design), partLines.size());
    EXPECT_EQ(part.homeBytes.size(), 2u);
    for (const HomeFileFinding& f : part.findings) EXPECT_NE(f.check.level, CheckLevel::Refuse);
    for (const auto& [cell, block] : cells.blocks) {
      EXPECT_TRUE(cell.first >= 0 && cell.second >= 0 && cell.first < part.rect.width &&
                  cell.second < part.rect.height)
          << "a cell outside the part";
      ASSERT_LT(static_cast<size_t>(block), partLines.size());
      EXPECT_FALSE(c.marks && block == 0) << "a cell in the marks' block";
      const std::pair<int, int> at{cell.first + part.rect.x, cell.second + part.rect.y};
      EXPECT_EQ(sewn.count(at), 0u) << "cell sewn in two parts";
      sewn[at] = partLines[static_cast<size_t>(block)];
    }
  }
  // The parts' cells together are the whole design's, each in the colour the whole gives it.
  std::map<std::pair<int, int>, std::string> wholeSewn;
  for (const auto& [cell, block] : wholeCells.blocks)
    wholeSewn[cell] = wholeLines.at(static_cast<size_t>(block));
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
                           return std::string(testInfo.param.name);
                         });

}  // namespace

namespace {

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

TEST(PartNames, APartsColourListHasTheMarksOwnColourFirst) {
  const std::string whole =
      "R=000 G=000 B=000  000000\r\nR=200 G=000 B=000  C80000\r\nR=000 G=000 B=200  0000C8\r\n";
  const int32_t lines[] = {0, 2};
  EXPECT_EQ(PartColourList(whole, lines, 2, false),
            "R=000 G=000 B=000  000000\r\nR=000 G=000 B=200  0000C8\r\n");
  // Before a black first colour the marks are white; else black.
  EXPECT_EQ(PartColourList(whole, lines, 2, true),
            "R=255 G=255 B=255  FFFFFF\r\nR=000 G=000 B=000  000000\r\nR=000 G=000 B=200  0000C8\r\n");
  EXPECT_EQ(PartColourList(whole, lines + 1, 1, true),
            "R=000 G=000 B=000  000000\r\nR=000 G=000 B=200  0000C8\r\n");
}

}  // namespace
