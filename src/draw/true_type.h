// A TrueType font read from its bytes: a character's glyph, a glyph's advance and box, and a
// smaller font of some of its glyphs (for embedding in a PDF, or for carrying fewer glyphs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TrueTypeFont {
 public:
  struct Box {
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  };

  // Reads the font in `bytes`, which must outlive it. ok() says whether it is one this reads
  // (glyf outlines, a Unicode cmap); everything else answers 0 for a font that is not.
  explicit TrueTypeFont(std::string_view bytes);
  bool ok() const { return ok_; }

  int unitsPerEm() const { return unitsPerEm_; }
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }
  Box fontBox() const { return fontBox_; }
  uint16_t glyphCount() const { return glyphCount_; }

  // The glyph of a Unicode character; 0 (the missing glyph) where the font has none.
  uint16_t GlyphOf(char32_t character) const;
  // In font units.
  uint16_t Advance(uint16_t glyph) const;
  // The outline's box; all 0 for an empty glyph.
  Box GlyphBox(uint16_t glyph) const;

  // A font of `glyphs` renumbered 0, 1, ... in that order (glyphs[0] should be 0, the missing
  // glyph): glyphs that their composites are made of are appended to `glyphs` first.
  // `characters` (character, index into `glyphs`) become its cmap; without them it has none (a
  // PDF names glyphs by number). Unless `hinted`, the hinting goes (the outlines stay).
  std::string Subset(std::vector<uint16_t>& glyphs,
                     const std::vector<std::pair<char32_t, uint16_t>>& characters = {},
                     bool hinted = true) const;

 private:
  std::string_view Table(const char tag[4]) const;
  std::string_view GlyphData(uint16_t glyph) const;

  std::string_view bytes_;
  bool ok_ = false;
  int unitsPerEm_ = 0, ascender_ = 0, descender_ = 0;
  Box fontBox_;
  uint16_t glyphCount_ = 0, hMetrics_ = 0;
  bool longLoca_ = false;
  std::string_view head_, hhea_, maxp_, hmtx_, loca_, glyf_;
  std::string_view cmap_;  // the Unicode subtable
  int cmapFormat_ = 0;     // 4 or 12
};

// The Unicode characters of UTF-8 text; a malformed byte is U+FFFD.
std::u32string Utf8Characters(std::string_view text);
