// The home machines' files of one design: every file checked before any is made, a refusal
// leaving no bytes for any, a DST only checked, and the finding lines.
#include "design/home_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/design_formats.h"
#include "design/formats/format_moves.h"

namespace {

using design_test::SmallDesign;

// SmallDesign is 30.5 x 7 mm; around its origin 61 x 9 mm.
const HoopSize kFits{70, 20};
const HoopSize kTurned{20, 70};

TEST(HomeFiles, EachFileMadeAndReadBack) {
  const Design design = SmallDesign();
  const std::vector<HomeFileRequest> requests = {{DesignFormat::Dst, "K.DST", true},
                                                 {DesignFormat::Pes, "K.PES"},
                                                 {DesignFormat::Jef, "K.JEF"},
                                                 {DesignFormat::Exp, "K.EXP"},
                                                 {DesignFormat::Vp3, "K.VP3"}};
  MachineCheckOptions check;
  check.hoop = kFits;
  const HomeFiles files = PrepareHomeFiles(design, requests, check, "20261224120000");
  ASSERT_EQ(files.fault, "");
  ASSERT_EQ(files.bytes.size(), requests.size());
  EXPECT_TRUE(files.bytes[0].empty());  // only checked: the converter's DST is its own
  for (size_t i = 1; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].path);
    const DesignRead back = ReadDesign(files.bytes[i].data(), files.bytes[i].size());
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(DetectFormat(files.bytes[i].data(), files.bytes[i].size()), requests[i].format);
    EXPECT_EQ(SewnPoints(back.design, kPositionLimit), SewnPoints(design, kPositionLimit));
  }
  // The Czech name, changed only for the PES; each finding names its file.
  std::vector<std::string> lines;
  for (const HomeFileFinding& f : files.findings) lines.push_back(FindingLine(f));
  EXPECT_EQ(lines, std::vector<std::string>{
                       "K.PES: varování: Název „Květina“ se do PES zapíše jako „Kvetina“."});
}

// One refused file: nothing is made for any, the fault names the first refused, and every
// file's findings are there.
TEST(HomeFiles, ARefusalMakesNothing) {
  MachineCheckOptions check;
  check.hoop = kTurned;
  const HomeFiles files = PrepareHomeFiles(
      SmallDesign(), {{DesignFormat::Exp, "a.exp"}, {DesignFormat::Vp3, "b.vp3"}}, check, "");
  EXPECT_EQ(files.fault, "a.exp: nezapsáno, stroj by soubor odmítl");
  EXPECT_TRUE(files.bytes.empty());
  ASSERT_EQ(files.findings.size(), 2u);
  EXPECT_EQ(files.findings[0].path, "a.exp");
  EXPECT_EQ(files.findings[1].path, "b.vp3");
  for (const HomeFileFinding& f : files.findings) {
    EXPECT_EQ(f.check.kind, CheckKind::FitsTurned);
    EXPECT_EQ(f.check.level, CheckLevel::Refuse);
  }
  check.force = true;
  const HomeFiles forced =
      PrepareHomeFiles(SmallDesign(), {{DesignFormat::Exp, "a.exp"}}, check, "");
  EXPECT_EQ(forced.fault, "");
  ASSERT_EQ(forced.bytes.size(), 1u);
  EXPECT_FALSE(forced.bytes[0].empty());
  ASSERT_EQ(forced.findings.size(), 1u);
  EXPECT_EQ(forced.findings[0].check.level, CheckLevel::Warn);
}

// A file name that a machine may not list: a warning finding of that file only.
TEST(HomeFiles, FileNameFinding) {
  const Design design = SmallDesign();
  const HomeFiles files = PrepareHomeFiles(
      design, {{DesignFormat::Jef, "out/KVETINKA_1.JEF"}, {DesignFormat::Exp, "K.EXP"}}, {},
      "20261224120000");
  EXPECT_EQ(files.fault, "");
  ASSERT_EQ(files.findings.size(), 1u);
  EXPECT_EQ(files.findings[0].path, "out/KVETINKA_1.JEF");
  EXPECT_EQ(files.findings[0].check.kind, CheckKind::FileName);
  EXPECT_EQ(files.findings[0].check.level, CheckLevel::Warn);
  MachineCheckOptions janome;
  janome.janome = true;
  EXPECT_EQ(PrepareHomeFiles(design, {{DesignFormat::Exp, "KVETINKA_1.EXP"}}, janome, "")
                .findings.size(),
            1u);
}

TEST(HomeDesignName, ThePicturesNameMadeAscii) {
  EXPECT_EQ(HomeDesignName("obrazky/Květina.png"), "Kvetina");
  EXPECT_EQ(HomeDesignName("kvet.bmp"), "kvet");
  EXPECT_EQ(HomeDesignName("a.b/README"), "README");
  EXPECT_EQ(HomeDesignName(".skryty"), ".skryty");
  EXPECT_EQ(HomeDesignName("Příliš žluťoučký kůň.png"), "Prilis zlutoucky");
}

// Only the dialogue's header gives way to the picture's name; a label stays.
TEST(NameByPicture, OnlyTheDialoguesName) {
  Design d = SmallDesign();
  d.name = "ZADIZA";
  NameByPicture(d, "obrazky/Růže.png");
  EXPECT_EQ(d.name, "Ruze");
  d.name = "Kvet";
  NameByPicture(d, "obrazky/Růže.png");
  EXPECT_EQ(d.name, "Kvet");
}

TEST(SetThreadBrand, OnlyThreadsTheChartNamed) {
  Design d = SmallDesign();
  d.threads[0].code = std::string(1, '5');
  SetThreadBrand(d, "Brother");
  EXPECT_EQ(d.threads[0].chart, "Brother");
  EXPECT_EQ(d.threads[1].chart, "");
}

}  // namespace
