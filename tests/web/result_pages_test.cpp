// The page's home files of a converted design: each format checked against its machine on its
// own, so that one format's refusal leaves the others, with the machine check's findings as the
// command line prints them.
#include "web/result_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/design_builder.h"

namespace {

using design_test::K;

// 256 colour blocks of a square of stitches each, a stitch of 0.2 mm in the first.
Design ManyBlocks() {
  std::vector<DesignRecord> records = {{K::Stitch, 20, 0}, {K::Stitch, 22, 0}};
  std::vector<ThreadColour> colours;
  int32_t x = 22, y = 0;
  for (int b = 0; b < 256; ++b) {
    if (b > 0) records.push_back({K::ColourChange, x, y});
    for (auto [dx, dy] : {std::pair{20, 0}, {0, 20}, {-20, 0}, {0, -20}}) {
      x += dx;
      y += dy;
      records.push_back({K::Stitch, x, y});
    }
    colours.push_back({static_cast<uint8_t>(b), 0, 0});
  }
  records.push_back({K::End, x, y});
  return design_test::Make(records, colours, "BLOKY");
}

TEST(HomeDownloads, EachFormatIsCheckedOnItsOwn) {
  const HomeDownloads home = HomeDownloadsOf(ManyBlocks(), "BLOKY.DST", "bloky.bmp", "20270102120000");
  ASSERT_EQ(home.files.size(), 4u);
  ASSERT_EQ(home.faults.size(), 4u);
  const std::vector<std::string> names = {"BLOKY.PES", "BLOKY.JEF", "BLOKY.EXP", "BLOKY.VP3"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(home.files[i].name, names[i]);
    // PES and VP3 hold at most 255 colour blocks; JEF and EXP are made all the same.
    const bool refused = i == 0 || i == 3;
    EXPECT_EQ(home.faults[i].empty(), !refused) << home.faults[i];
    EXPECT_EQ(home.files[i].bytes.empty(), refused);
  }
  EXPECT_EQ(home.faults[0], "BLOKY.PES: nezapsáno, stroj by soubor odmítl");
  EXPECT_EQ(home.faults[3], "BLOKY.VP3: nezapsáno, stroj by soubor odmítl");
  auto noted = [&](const std::string& prefix) {
    return std::any_of(home.notes.begin(), home.notes.end(),
                       [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(noted("BLOKY.VP3: odmítnuto: Vzor má 256 barevných bloků, VP3 jich pojme nejvýš 255."));
  for (const std::string& name : names) {
    EXPECT_TRUE(noted(name + ": varování: 1 steh je kratší")) << name;
  }
}

}  // namespace
