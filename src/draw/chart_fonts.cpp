#include "draw/chart_fonts.h"

#include <cstdint>

#include "draw/true_type.h"

const std::vector<std::pair<char32_t, char32_t>>& ChartFontRanges() {
  static const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x20, 0x7E},      // ASCII
      {0xA0, 0x17F},     // Latin-1 and Latin Extended-A
      {0x391, 0x3C9},    // Greek letters
      {0x401, 0x45F},    // Cyrillic
      {0x2010, 0x2027},  // dashes, quotes, the ellipsis
      {0x2030, 0x203A},  // per mille, primes, angle quotes
      {0x2066, 0x2069},  // directional isolates
      {0x20AC, 0x20AC},  // the euro
      {0x2190, 0x2195},  // arrows
      {0x2212, 0x2212},  // minus
      {0x221E, 0x221E},  // the symbols: ∞ ⊕ ⌂, the shapes, ★ ☆ ♀ ♣ ♥ ♪ ✓
      {0x2295, 0x2295},
      {0x2302, 0x2302},
      {0x25A0, 0x25FF},
      {0x2605, 0x2606},
      {0x2640, 0x2642},
      {0x2660, 0x266F},
      {0x2713, 0x2714},
      {0xFFFD, 0xFFFD},  // the replacement character
  };
  return ranges;
}

std::string ChartFontSubset(std::string_view bytes) {
  const TrueTypeFont font(bytes);
  if (!font.ok()) return {};
  std::vector<uint16_t> glyphs{0};
  std::vector<std::pair<char32_t, uint16_t>> characters;
  for (const auto& [first, last] : ChartFontRanges()) {
    for (char32_t c = first; c <= last; ++c) {
      const uint16_t glyph = font.GlyphOf(c);
      if (glyph == 0) continue;
      // The index the glyph gets: the same for characters that share it.
      size_t index = 0;
      while (index < glyphs.size() && glyphs[index] != glyph) ++index;
      if (index == glyphs.size()) glyphs.push_back(glyph);
      characters.push_back({c, static_cast<uint16_t>(index)});
    }
  }
  return font.Subset(glyphs, characters, false);
}
