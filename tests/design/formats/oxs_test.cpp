/*
 * Builds cross-stitch charts in memory, writes them as OXS text and checks that text against the
 * picture and the key it came from. The flow is the same throughout: a pattern picture and a
 * thread chart give a key, the writer turns both into XML, and two small helpers pull elements and
 * their attributes back out. The helpers are text searches, not an XML parser, so values come back
 * still escaped. The expected values come from the picture and key rather than from a stored file.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "design/chart_pictures.h"
#include "design/formats/oxs_format.h"
#include "design/formats/oxs_writer.h"

namespace {

// A value runs to the next double quote, so a quote inside it must be written as &quot; or the
// value is cut there. If a name occurs twice, the last value wins.
std::map<std::string, std::string> Attributes(const std::string& element) {
  // Static, so the pattern is compiled once, not for each of the up to 60,000 stitches of the 300
  // x 200 case.
  static const std::regex kAttribute(R"re(([a-z_0-9]+)="([^"]*)")re");
  std::map<std::string, std::string> attributes;
  for (auto it = std::sregex_iterator(element.begin(), element.end(), kAttribute);
       it != std::sregex_iterator(); ++it)
    attributes[(*it)[1]] = (*it)[2];
  return attributes;
}

// Each element named `name` of the file, with its attributes.
std::vector<std::map<std::string, std::string>> Elements(const std::string& xml,
                                                         const std::string& name) {
  std::vector<std::map<std::string, std::string>> elements;
  // The closing space keeps a search for one name from matching a longer one that begins with it;
  // an element without attributes is not found either.
  const std::string open = "<" + name + " ";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1))
    elements.push_back(Attributes(xml.substr(at, xml.find('>', at) - at)));
  return elements;
}

struct OxsCase {
  int32_t width, height;
  int colours;
};
class OxsCells : public ::testing::TestWithParam<OxsCase> {};

// Every stitched cell one full stitch with its colour's palette index, none on the cloth; the
// palette the key's floss after the cloth; the properties the chart's.
TEST_P(OxsCells, EveryStitchedCellOneStitchWithItsIndex) {
  const OxsCase c = GetParam();
  const PreparedPicture picture = PatternPicture(c.width, c.height, c.colours);
  CrossStitchOptions options;
  options.title = "vzor";
  options.fabricCount = 16;
  options.strands = 3;
  const CrossStitchKey key = MakeCrossStitchKey(picture, *BuiltInFloss("dmc"), "DMC", options);
  const std::string xml = OxsFile(picture, key, options);
  // Searching backwards from position 0 can match only at the very start, so 0 means the text
  // begins with this prolog.
  ASSERT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n", 0), 0u);
  EXPECT_EQ(xml.substr(xml.size() - 9), "</chart>\n");

  const auto properties = Elements(xml, "properties");
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].at("chartwidth"), std::to_string(c.width));
  EXPECT_EQ(properties[0].at("chartheight"), std::to_string(c.height));
  EXPECT_EQ(properties[0].at("stitchesperinch"), "16");
  EXPECT_EQ(properties[0].at("palettecount"), std::to_string(key.colours.size()));
  EXPECT_EQ(properties[0].at("software"), oxs_format::kSoftware);

  const auto palette = Elements(xml, "palette_item");
  ASSERT_EQ(palette.size(), key.colours.size() + 1);
  EXPECT_EQ(palette[0].at("index"), "0");
  EXPECT_EQ(palette[0].at("number"), "cloth");
  for (size_t i = 0; i < key.colours.size(); ++i) {
    const ChartColour& k = key.colours[i];
    const auto& item = palette[i + 1];
    EXPECT_EQ(item.at("index"), std::to_string(i + 1));
    // Three letters and four spaces make the brand part seven characters wide.
    EXPECT_EQ(item.at("number"), "DMC    " + k.floss.code);
    EXPECT_EQ(item.at("name"), k.floss.name);
    // Six hex digits and the terminating null.
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", k.floss.r, k.floss.g, k.floss.b);
    EXPECT_EQ(item.at("color"), hex);
    EXPECT_EQ(item.at("strands"), "3");
    EXPECT_EQ(item.at("symbol"), k.symbol);
  }

  std::vector<int> stitched(picture.cells.size(), 0);
  for (const auto& stitch : Elements(xml, "stitch")) {
    const int x = std::stoi(stitch.at("x")), y = std::stoi(stitch.at("y"));
    ASSERT_TRUE(x >= 0 && x < c.width && y >= 0 && y < c.height);
    const int8_t needle = picture.At(x, y);
    // Stops the test before a cloth cell's value is used as an index into the key.
    ASSERT_NE(needle, PreparedPicture::kBackground) << x << ", " << y;
    // Palette item 0 is the cloth, so the key's entry 0 is written as palindex 1.
    EXPECT_EQ(std::stoi(stitch.at("palindex")), key.entryOfNeedle[needle] + 1) << x << ", " << y;
    // Cells run row by row: at width 300, x 5 and y 2 is cell 605.
    ++stitched[static_cast<size_t>(y) * c.width + x];
  }
  // Counting per cell catches a missing stitch as well as one written twice.
  for (size_t i = 0; i < picture.cells.size(); ++i)
    ASSERT_EQ(stitched[i], picture.cells[i] == PreparedPicture::kBackground ? 0 : 1) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, OxsCells,
                         ::testing::Values(OxsCase{1, 1, 1}, OxsCase{1, 1, 16}, OxsCase{10, 10, 1},
                                           OxsCase{10, 10, 16}, OxsCase{60, 80, 1},
                                           OxsCase{60, 80, 16}, OxsCase{300, 200, 1},
                                           OxsCase{300, 200, 16}));

// A title with XML's own characters and bytes that are not UTF-8 stays one well-formed value.
TEST(Oxs, TitleAndNamesAreEscaped) {
  const PreparedPicture picture = PatternPicture(2, 1, 1);
  CrossStitchOptions options;
  // The lone byte FF can't occur in UTF-8; it is expected back as U+FFFD, the bytes EF BF BD.
  options.title = "a&b<\"c\">\xff";
  ThreadChart chart{"moje", {{10, 20, 30, "Tmavá & \"modrá\"", "", 1}}};
  const CrossStitchKey key = MakeCrossStitchKey(picture, chart, "", options);
  const std::string xml = OxsFile(picture, key, options);
  EXPECT_NE(xml.find("charttitle=\"a&amp;b&lt;&quot;c&quot;&gt;\xEF\xBF\xBD\""), std::string::npos);
  EXPECT_NE(xml.find("name=\"Tmavá &amp; &quot;modrá&quot;\""), std::string::npos);
  // A chart without codes: the number is the floss's name.
  EXPECT_NE(xml.find("number=\"Tmavá &amp; &quot;modrá&quot;\""), std::string::npos);
}

// Anchor's brand fills the number's seven characters with one space.
TEST(Oxs, AnchorNumber) {
  const PreparedPicture picture = PatternPicture(1, 1, 1);
  const CrossStitchKey key = MakeCrossStitchKey(picture, *BuiltInFloss("anchor"), "Anchor", {});
  const std::string xml = OxsFile(picture, key, {});
  EXPECT_NE(xml.find("number=\"Anchor " + key.colours[0].floss.code + "\""), std::string::npos);
}

}  // namespace
