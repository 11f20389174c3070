// The design model written as DST: hand-checked bytes of a small design, and every scenario
// design through the writer and the reader.
#include "design/formats/dst_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/design_formats.h"
#include "design/formats/dst_design.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DstDesignWriter, SmallDesignByteForByte) {
  const EncodedFile file = WriteDstDesign(design_test::SmallDesign());
  ASSERT_TRUE(file.ok) << file.error;
  ASSERT_EQ(file.bytes.size(), 512u + 10 * 3 + 1);
  const std::string header(file.bytes.begin(), file.bytes.begin() + 512);
  const std::string fields =
      "LA:Kvetina         \rST:     10\rCO:  1\r+X:  305\r-X:    0\r+Y:   25\r-Y:   45\r"
      "AX:+  305\rAY:-   45\rMX:+    0\rMY:+    0\rPD:******\r\x1A";
  EXPECT_EQ(header.substr(0, fields.size()), fields);
  EXPECT_EQ(header.find_first_not_of(' ', fields.size()), std::string::npos);
  const std::vector<uint8_t> records(file.bytes.begin() + 512, file.bytes.end());
  const std::vector<uint8_t> want = {
      0x05, 0x00, 0x03,  // stitch +10, 0: x+9 x+1
      0x50, 0xA0, 0x03,  // stitch 0, +20: y+27 y-9 y+3 y-1
      0x00, 0x00, 0x83,  // the trim, a jump that does not move
      0x09, 0x06, 0x87,  // the jump of +290 in three: +97 (x+81 x+27 x-9 x-3 x+1)
      0x08, 0x06, 0x87,  // +96
      0x09, 0x06, 0x87,  // +97
      0x66, 0x42, 0x03,  // stitch +5, +5: x+9 x-3 x-1, y+9 y-3 y-1
      0x00, 0x00, 0xC3,  // colour change
      0x60, 0x80, 0x13,  // stitch 0, -70: y-81 y+9 y+3 y-1
      0x00, 0x00, 0xF3,  // end
      0x1A,
  };
  EXPECT_EQ(records, want);
}

TEST(DstDesignWriter, RefusesWhatNoDstHolds) {
  using design_test::K;
  const Design far = design_test::Make({{K::Jump, kMaxReach + 1, 0}, {K::End, kMaxReach + 1, 0}});
  const EncodedFile file = WriteDstDesign(far);
  EXPECT_FALSE(file.ok);
  EXPECT_NE(file.error.find("10 m"), std::string::npos) << file.error;
  EXPECT_TRUE(file.bytes.empty());
}

// A converter's DST read into the model and written again: the same records, byte for byte,
// and a header that the reader finds consistent.
TEST(DstDesignWriter, ScenarioDesignsWrittenAgainAsTheyWere) {
  size_t designs = 0;
  for (const auto& scenario : fs::directory_iterator(NITOVKA_SOURCE_DIR "/tests/scenarios")) {
    const fs::path expected = scenario.path() / "expected";
    if (!fs::is_directory(expected)) continue;
    for (const auto& entry : fs::directory_iterator(expected)) {
      if (entry.path().extension() != ".DST") continue;
      SCOPED_TRACE(entry.path().string());
      ++designs;
      const std::vector<uint8_t> bytes = ReadBytes(entry.path());
      const DstDesign dst = ReadDst(bytes);
      ASSERT_TRUE(dst.ok);
      const EncodedFile file = EncodeChecked(DesignFromDst(dst, {}), DesignFormat::Dst, "");
      ASSERT_TRUE(file.ok) << file.error;
      EXPECT_EQ(std::vector<uint8_t>(file.bytes.begin() + 512, file.bytes.end()),
                std::vector<uint8_t>(bytes.begin() + 512, bytes.end()));
      const DstDesign back = ReadDst(file.bytes);
      EXPECT_TRUE(back.warnings.empty());
      EXPECT_TRUE(back.notes.empty()) << back.notes.size();
      EXPECT_EQ(back.Field("LA").substr(0, 6), dst.Field("LA").substr(0, 6));
    }
  }
  EXPECT_GE(designs, 20u);
}

}  // namespace
