#include "draw/true_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/cross_stitch_chart.h"
#include "draw/chart_fonts.h"
#include "draw/pdf_text.h"

namespace {

struct GlyphCase {
  const char* name;
  char32_t character;
};

class SubsetGlyphs : public ::testing::TestWithParam<GlyphCase> {};

// A subset of a few glyphs, read again: each character on its glyph with the whole font's
// advance and outline box, whatever it is made of (a letter with an accent is a composite of
// two glyphs, which come along), with hinting and without.
TEST_P(SubsetGlyphs, KeepTheirAdvanceBoxAndCharacter) {
  if (!Fonts().found()) GTEST_SKIP() << "DejaVu Sans missing (Debian's fonts-dejavu-core)";
  for (const std::string* bytes : {&Fonts().regular, &Fonts().bold}) {
    const TrueTypeFont whole(*bytes);
    ASSERT_TRUE(whole.ok());
    const uint16_t glyph = whole.GlyphOf(GetParam().character);
    ASSERT_NE(glyph, 0);
    std::vector<uint16_t> glyphs{0, whole.GlyphOf(U'A'), glyph};
    for (bool hinted : {true, false}) {
      std::vector<uint16_t> kept = glyphs;
      const std::string bytesKept =
          whole.Subset(kept, {{U'A', 1}, {GetParam().character, 2}}, hinted);
      const TrueTypeFont subset(bytesKept);
      ASSERT_TRUE(subset.ok());
      EXPECT_EQ(subset.glyphCount(), kept.size());
      EXPECT_EQ(subset.unitsPerEm(), whole.unitsPerEm());
      EXPECT_EQ(subset.ascender(), whole.ascender());
      EXPECT_EQ(subset.GlyphOf(GetParam().character), 2);
      EXPECT_EQ(subset.GlyphOf(U'A'), 1);
      EXPECT_EQ(subset.GlyphOf(U'B'), 0);
      for (uint16_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(subset.Advance(i), whole.Advance(kept[i]));
        const TrueTypeFont::Box a = subset.GlyphBox(i), b = whole.GlyphBox(kept[i]);
        EXPECT_EQ(a.xMin, b.xMin);
        EXPECT_EQ(a.yMin, b.yMin);
        EXPECT_EQ(a.xMax, b.xMax);
        EXPECT_EQ(a.yMax, b.yMax);
      }
      if (!hinted) {
        EXPECT_LT(bytesKept.size(), 10000u);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, SubsetGlyphs,
                         ::testing::Values(GlyphCase{"letter", U'k'}, GlyphCase{"r_caron", U'ř'},
                                           GlyphCase{"u_ring", U'ů'}, GlyphCase{"square", U'■'},
                                           GlyphCase{"ellipsis", U'…'},
                                           GlyphCase{"delta", U'Δ'}),
                         [](const auto& test) { return std::string(test.param.name); });

// The page's copy of the fonts holds every symbol the chart may give a colour, and the
// replacement character that stands for bytes that are not UTF-8.
TEST(ChartFonts, ThePagesFontsHoldEverySymbol) {
  if (!Fonts().found()) GTEST_SKIP() << "DejaVu Sans missing (Debian's fonts-dejavu-core)";
  const std::string regular = ChartFontSubset(Fonts().regular);
  const std::string bold = ChartFontSubset(Fonts().bold);
  ASSERT_FALSE(regular.empty());
  ASSERT_FALSE(bold.empty());
  const TrueTypeFont font(regular);
  for (std::string_view symbol : ChartSymbols()) {
    const std::u32string characters = Utf8Characters(symbol);
    ASSERT_EQ(characters.size(), 1u) << symbol;
    EXPECT_NE(font.GlyphOf(characters[0]), 0) << symbol;
  }
  EXPECT_NE(font.GlyphOf(U'\uFFFD'), 0);
  EXPECT_EQ(ChartFontSubset("not a font"), "");
  // Far smaller than the whole fonts, for the page's size.
  EXPECT_LT(regular.size() + bold.size(), 120000u);
}

TEST(TrueTypeFont, RefusesWhatIsNotAFont) {
  for (std::string bytes : {std::string(), std::string("true"), std::string(64, '\0'),
                            std::string("\0\1\0\0\0\5", 6) + std::string(200, '\xFF')}) {
    const TrueTypeFont font(bytes);
    EXPECT_FALSE(font.ok());
    EXPECT_EQ(font.GlyphOf(U'A'), 0);
    EXPECT_EQ(font.Advance(3), 0);
    std::vector<uint16_t> glyphs{0};
    EXPECT_EQ(font.Subset(glyphs), "");
  }
}

// A font cut short or with bytes spoiled (its table directory, its tables) is read without
// reading past its bytes: whatever it answers, nothing breaks (the sanitizers' build checks).
TEST(TrueTypeFont, DamagedFontsAreReadWithinTheirBytes) {
  if (!Fonts().found()) GTEST_SKIP() << "DejaVu Sans missing (Debian's fonts-dejavu-core)";
  const std::string& whole = Fonts().regular;
  std::vector<std::string> damaged;
  for (size_t cut : {size_t{12}, size_t{100}, size_t{400}, size_t{5000}, whole.size() / 2,
                     whole.size() - 1})
    damaged.push_back(whole.substr(0, cut));
  for (size_t at : {size_t{4}, size_t{20}, size_t{28}, size_t{100}, size_t{300}}) {
    for (char value : {'\x00', '\xFF', '\x7F'}) {
      std::string spoiled = whole;
      spoiled[at] = value;
      damaged.push_back(spoiled);
    }
  }
  // Every table's first bytes set to 0xFF in turn (counts, offsets and formats at their most).
  for (size_t entry = 12; entry + 16 <= 12 + 16 * 20 && entry + 16 <= whole.size(); entry += 16) {
    const size_t offset = (static_cast<unsigned char>(whole[entry + 8]) << 24 |
                           static_cast<unsigned char>(whole[entry + 9]) << 16 |
                           static_cast<unsigned char>(whole[entry + 10]) << 8 |
                           static_cast<unsigned char>(whole[entry + 11]));
    if (offset + 64 > whole.size()) continue;
    std::string spoiled = whole;
    for (size_t i = 0; i < 64; ++i) spoiled[offset + i] = '\xFF';
    damaged.push_back(spoiled);
  }
  for (const std::string& bytes : damaged) {
    const TrueTypeFont f(bytes);
    std::vector<uint16_t> glyphs{0};
    for (char32_t c : std::u32string(U"Aař■…\uFFFD\U0001F600")) {
      const uint16_t g = f.GlyphOf(c);
      EXPECT_LE(g, f.glyphCount());
      f.Advance(g);
      f.GlyphBox(g);
      glyphs.push_back(g);
    }
    glyphs.push_back(static_cast<uint16_t>(f.glyphCount() > 0 ? f.glyphCount() - 1 : 0));
    const std::string subset = f.Subset(glyphs, {{U'A', 1}});
    if (!subset.empty()) {
      EXPECT_TRUE(TrueTypeFont(subset).ok());
    }
  }
}

TEST(Utf8Characters, DecodesAndReplacesWhatIsNotUtf8) {
  EXPECT_EQ(Utf8Characters("Ař■"), U"Ař■");
  EXPECT_EQ(Utf8Characters("\xF0\x9F\x98\x80"), U"\U0001F600");
  EXPECT_EQ(Utf8Characters("a\xC3"), U"a\uFFFD");
  EXPECT_EQ(Utf8Characters("\xE2\x82"), U"\uFFFD\uFFFD");
}

}  // namespace
