// The four formats together: every scenario design through each writer and its reader, the
// format told by content, and every reader on damaged files.
#include "design/formats/design_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/damaged_files.h"
#include "design/formats/dst_design.h"

namespace {

namespace fs = std::filesystem;
using design_test::K;

// DST is left out because it is the source here: LoadDst reads it, and these four formats are what
// each design is then written to and read back from.
constexpr DesignFormat kWritten[] = {DesignFormat::Pes, DesignFormat::Jef, DesignFormat::Exp,
                                     DesignFormat::Vp3};
// Fourteen digits, year to second, with no separators. JEF stores them in its header and its
// writer refuses other shapes such as "2026-12-24", so a change here must keep the form.
const std::string kDate = "20261224153000";

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened gives an
// empty vector, not an error, so the caller's own checks have to catch it.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scenario designs with their colour lists, and the outside DST files without.
std::vector<fs::path> DesignFiles() {
  std::vector<fs::path> files;
  // Only the directory itself is walked, not its subdirectories, and a missing one throws. The
  // extension test is case-sensitive: ".DST" here, ".dst" for the outside files below.
  for (const auto& scenario : fs::directory_iterator(NITOVKA_SOURCE_DIR "/tests/scenarios")) {
    const fs::path expected = scenario.path() / "expected";
    if (!fs::is_directory(expected)) continue;
    for (const auto& file : fs::directory_iterator(expected)) {
      if (file.path().extension() == ".DST") files.push_back(file.path());
    }
  }
  for (const auto& file : fs::directory_iterator(NITOVKA_SOURCE_DIR "/tests/data/dst")) {
    if (file.path().extension() == ".dst") files.push_back(file.path());
  }
  // Directory order is unspecified, so sorting fixes which file DesignFiles().front() gives to the
  // tests below. "data" sorts before "scenarios", so that is an outside file whenever there is
  // one.
  std::sort(files.begin(), files.end());
  return files;
}

// The colour list is looked for beside the design, x.DST with x.TXT; without one the colours stay
// empty. The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a
// value, so a failed read is reported and the work goes on.
Design LoadDst(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  DstDesign dst = ReadDst(bytes);
  EXPECT_TRUE(dst.ok) << path;
  fs::path list = path;
  list.replace_extension(".TXT");
  std::vector<ThreadColour> colours;
  if (fs::exists(list)) {
    const std::vector<uint8_t> text = ReadBytes(list);
    ColourListRead read = ParseColourList(std::string(text.begin(), text.end()), list.string());
    EXPECT_TRUE(read.ok) << read.error;
    colours = read.colours;
  }
  return DesignFromDst(dst, colours);
}

TEST(DesignFormats, EveryScenarioDesignThroughEachWriterAndReader) {
  const std::vector<fs::path> files = DesignFiles();
  ASSERT_GE(files.size(), 20u);
  for (const fs::path& path : files) {
    const Design design = LoadDst(path);
    for (DesignFormat format : kWritten) {
      SCOPED_TRACE(path.string() + " as " + std::string(FormatName(format)));
      EncodedFile file = EncodeChecked(design, format, kDate);
      ASSERT_TRUE(file.ok) << file.error;
      EXPECT_EQ(DetectFormat(file.bytes.data(), file.bytes.size()), format);
      DesignRead back = ReadDesign(file.bytes.data(), file.bytes.size());
      ASSERT_TRUE(back.ok);
      EXPECT_TRUE(back.design.warnings.empty());
      EXPECT_EQ(BlockCount(back.design), BlockCount(design));
      EXPECT_EQ(CompareSewn(design, back.design, FormatRange(format).stitch), "");
      // The DST's stitches are all within every format's range: the same points, unsplit.
      EXPECT_EQ(SewnPoints(back.design, kPositionLimit), SewnPoints(design, kPositionLimit));
      for (size_t i = 0; i < BlockCount(design); ++i) {
        const DesignThread t = ThreadOf(back.design, i);
        if (format == DesignFormat::Vp3) {
          EXPECT_EQ(t.rgb, ThreadOf(design, i).rgb);
        }
        if (format == DesignFormat::Pes || format == DesignFormat::Jef) {
          EXPECT_TRUE(t.known);
          if (i > 0) {
            EXPECT_NE(t.code, ThreadOf(back.design, i - 1).code) << "block " << i;
          }
        }
      }
    }
  }
}

TEST(DesignFormats, LongStitchesSplitAlongTheirLine) {
  // A stitch of 40 mm (PES holds it; JEF, EXP and VP3 split it into four of 10 mm).
  const Design d = design_test::Make({{K::Stitch, 400, -200}, {K::End, 400, -200}});
  for (DesignFormat format : kWritten) {
    EncodedFile file = EncodeChecked(d, format, kDate);
    ASSERT_TRUE(file.ok) << file.error;
    DesignRead back = ReadDesign(file.bytes.data(), file.bytes.size());
    // The first number is the block, counted from 0. Splitting (400, -200) into four equal parts
    // gives steps of (100, -50), so each added point lies on the original line.
    std::vector<SewnPoint> want = {{0, 400, -200}};
    if (format != DesignFormat::Pes)
      want = {{0, 100, -50}, {0, 200, -100}, {0, 300, -150}, {0, 400, -200}};
    EXPECT_EQ(SewnPoints(back.design, kPositionLimit), want) << FormatName(format);
  }
}

TEST(DesignFormats, LongTravelsSplitIntoEachFormatsRange) {
  // 500 mm right and 300 mm down in one jump (beyond PES's 12 bits and every byte), a colour
  // change that moves 40 mm, and a sequin, sewn as a stitch.
  const Design d = design_test::Make({{K::Stitch, 5, 5},
                                      {K::Jump, 5005, -2995},
                                      {K::Stitch, 5010, -2990},
                                      {K::ColourChange, 5410, -2990},
                                      {K::Sequin, 5400, -2990},
                                      {K::End, 5400, -2990}});
  for (DesignFormat format : kWritten) {
    EncodedFile file = EncodeChecked(d, format, kDate);
    if (format == DesignFormat::Jef) {
      // No hoop of the JEF code table holds it: not written.
      EXPECT_FALSE(file.ok);
      EXPECT_EQ(file.error,
                "vzor se nevejde do žádného rámečku, který JEF zná (nejvýš 200 × 200 mm kolem "
                "počátku)");
      continue;
    }
    ASSERT_TRUE(file.ok) << FormatName(format) << ": " << file.error;
    DesignRead back = ReadDesign(file.bytes.data(), file.bytes.size());
    const std::vector<SewnPoint> want = {{0, 5, 5}, {0, 5010, -2990}, {1, 5400, -2990}};
    EXPECT_EQ(SewnPoints(back.design, kPositionLimit), want) << FormatName(format);
    const DesignRecord last = back.design.records.back();
    EXPECT_EQ(last.kind, K::End);
    EXPECT_EQ(last.x, 5400);
  }
}

TEST(DesignFormats, ARefusalCarriesTheWritersMessageAndNoBytes) {
  Design many;
  for (int i = 0; i < 300; ++i) many.records.push_back({K::ColourChange, 0, 0});
  FitThreads(many);
  EncodedFile f = EncodeChecked(many, DesignFormat::Pes, kDate);
  EXPECT_FALSE(f.ok);
  EXPECT_TRUE(f.bytes.empty());
  EXPECT_EQ(f.error, "PES pojme nejvýš 255 barevných bloků, vzor jich má 301");
  EXPECT_FALSE(EncodeChecked(many, DesignFormat::Vp3, kDate).ok);
  EXPECT_TRUE(EncodeChecked(many, DesignFormat::Jef, kDate).ok);
}

TEST(DesignFormats, DetectedByContent) {
  const std::vector<uint8_t> dst = ReadBytes(DesignFiles().front());
  EXPECT_EQ(DetectFormat(dst.data(), dst.size()), DesignFormat::Dst);
  // These bytes carry no signature, and EXP has none to look for, so it is what remains when
  // nothing else matches.
  const std::vector<uint8_t> noise = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(DetectFormat(noise.data(), noise.size()), DesignFormat::Exp);
  EXPECT_EQ(FormatByName("vp3"), DesignFormat::Vp3);
  EXPECT_EQ(FormatByName("PES"), DesignFormat::Pes);
  EXPECT_FALSE(FormatByName("xyz"));
}

// A JEF cut inside its header or before its stitches is a cut JEF, never read as an EXP.
TEST(DesignFormats, ACutJefIsNoExp) {
  const EncodedFile f = EncodeChecked(design_test::SmallDesign(), DesignFormat::Jef, kDate);
  ASSERT_TRUE(f.ok);
  const size_t stitches = f.bytes[0] | f.bytes[1] << 8;
  for (size_t size : {size_t{8}, size_t{10}, size_t{60}, size_t{115}, stitches - 1}) {
    EXPECT_EQ(DetectFormat(f.bytes.data(), size), DesignFormat::Jef) << size;
    EXPECT_FALSE(ReadDesign(f.bytes.data(), size).ok) << size;
  }
}

// Every cut of a file: an error or a warning (EXP, which has no header, only where a record is
// cut). Run under the sanitizer build, no read leaves the data.
TEST(DesignFormats, EveryCutFileIsAnErrorOrAWarning) {
  // The braced list lives as long as the loop, so the references to these temporary designs stay
  // valid.
  for (const Design& d :
       {design_test::SmallDesign(), design_test::HazardDesign(), LoadDst(DesignFiles().front())}) {
    for (DesignFormat format : kWritten) {
      const EncodedFile file = EncodeChecked(d, format, kDate);
      ASSERT_TRUE(file.ok);
      for (size_t size = 0; size < file.bytes.size(); ++size) {
        // EXP data comes in byte pairs, so an odd length leaves half a pair, while an even cut can
        // look like a shorter whole design. SmallDesign's 24 bytes give 12 cuts, 1 to 23.
        if (format == DesignFormat::Exp && size % 2 == 0) continue;
        const std::vector<uint8_t> cut(file.bytes.begin(),
                                       file.bytes.begin() + static_cast<long>(size));
        // The format is named because a short cut can lose the signature, and detection by content
        // would then pick another reader.
        DesignRead r = ReadDesignAs(format, cut.data(), cut.size());
        EXPECT_TRUE(!r.ok || !r.design.warnings.empty())
            << FormatName(format) << " cut to " << size << " of " << file.bytes.size();
      }
    }
  }
}

using design_test::Damage;
using design_test::kDamages;

// One test per row of kDamages; a new row needs no code here.
class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, AnErrorOrAWarningNeverAReadOutside) {
  const Damage& damage = GetParam();
  // The damages patch fixed offsets or ones found in the file, so they depend on this design's
  // layout; check them if SmallDesign changes.
  EncodedFile file = EncodeChecked(design_test::SmallDesign(), damage.format, kDate);
  ASSERT_TRUE(file.ok);
  std::vector<uint8_t> bytes = file.bytes;
  // apply both changes the bytes and returns the expected outcome, so it must run before the copy
  // below.
  const bool readable = damage.apply(bytes);
  // Exactly as large as the data, so that the sanitizer sees any read past it.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  // The vector itself would not do: resize to a smaller size keeps the old capacity, and push_back
  // or insert may leave spare room, where a stray read could go unseen.
  std::copy(bytes.begin(), bytes.end(), exact.get());
  // Named again, since a damage may destroy what detection relies on, as DstHeaderWithoutLa does.
  DesignRead r = ReadDesignAs(damage.format, exact.get(), bytes.size());
  if (readable) {
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.design.warnings.empty());
  } else {
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
}

// The titles become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Formats, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& param) { return std::string(param.param.title); });

}  // namespace
