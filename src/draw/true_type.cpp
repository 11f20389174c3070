/*
 * Reads a TrueType font from its bytes and writes a smaller one holding just the glyphs asked for.
 * The constructor finds the tables and checks them, setting ok_ last; the lookups and Subset test
 * ok_, directly or through GlyphData, and answer 0 or empty without it. GlyphOf maps a character
 * to a glyph number, which Advance, GlyphData and GlyphBox take. Subset renumbers the glyphs,
 * rewrites the references inside composites to match, and builds a new file with its own directory
 * and checksums. Reads past the end give 0, so damaged data leads to empty results rather than
 * reads out of bounds.
 */
#include "draw/true_type.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "design/text_bytes.h"

namespace {

// Big-endian reads that answer 0 past the end, so that a short table reads as empty.
uint32_t U8(std::string_view b, size_t at) {
  // Through unsigned char, since a plain char may be signed and a byte such as 0xFF would spread
  // its sign over the upper bits.
  return at < b.size() ? static_cast<unsigned char>(b[at]) : 0;
}
uint32_t U16(std::string_view b, size_t at) { return U8(b, at) << 8 | U8(b, at + 1); }
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) << 16 | U16(b, at + 2); }
int16_t S16(std::string_view b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

// All or nothing: a range that runs past the end gives an empty view, not a shortened one. The
// second test subtracts instead of adding at and size, so that huge values from a font cannot wrap
// round and pass.
std::string_view Slice(std::string_view b, size_t at, size_t size) {
  if (at > b.size() || size > b.size() - at) return {};
  return b.substr(at, size);
}

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 8 & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}
void Set16(std::string& out, size_t at, uint32_t v) {
  // A write that would not fit is dropped whole, so the string never grows here.
  if (at + 2 > out.size()) return;
  out[at] = static_cast<char>(v >> 8 & 0xFF);
  out[at + 1] = static_cast<char>(v & 0xFF);
}
void Set32(std::string& out, size_t at, uint32_t v) {
  Set16(out, at, v >> 16);
  Set16(out, at + 2, v & 0xFFFF);
}

// The sum of big-endian 32-bit words, modulo 2^32. A last word of fewer than four bytes counts as
// if padded with zeros, so the sum is the same before and after the table is padded in the file.
uint32_t CheckSum(std::string_view table) {
  uint32_t sum = 0;
  for (size_t at = 0; at < table.size(); at += 4) sum += U32(table, at);
  return sum;
}

// A composite glyph's components: where each one's glyph number stands in its data.
constexpr uint32_t kArgsAreWords = 0x1, kScale = 0x8, kMoreComponents = 0x20, kXyScale = 0x40,
                   kTwoByTwo = 0x80, kInstructions = 0x100;

// `end`, when given, becomes the offset just past the last component.
std::vector<size_t> ComponentPlaces(std::string_view glyph, size_t* end = nullptr) {
  std::vector<size_t> places;
  // A negative contour count marks a composite; simple and empty glyphs have no places. The
  // components start after the 10 bytes of count and box.
  if (glyph.size() < 10 || S16(glyph, 0) >= 0) return places;
  size_t at = 10;
  for (;;) {
    if (at + 4 > glyph.size()) break;
    const uint32_t flags = U16(glyph, at);
    places.push_back(at + 2);
    // The size of a component depends on its flags: with word arguments and a single scale it
    // takes 4 + 4 + 2 = 10 bytes, with byte arguments and no scale 4 + 2 = 6.
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    at += (flags & kTwoByTwo) ? 8 : (flags & kXyScale) ? 4 : (flags & kScale) ? 2 : 0;
    if (!(flags & kMoreComponents)) break;
  }
  if (end != nullptr) *end = std::min(at, glyph.size());
  return places;
}

// A glyph without its hinting instructions: the same outline in fewer bytes.
std::string WithoutInstructions(std::string glyph) {
  if (glyph.size() < 12) return glyph;
  const int contours = S16(glyph, 0);
  if (contours >= 0) {
    // The instruction length follows the contours' end points, two bytes each: for 2 contours it
    // stands at 10 + 4 = 14.
    const size_t lengthAt = 10 + 2 * static_cast<size_t>(contours);
    const size_t length = U16(glyph, lengthAt);
    if (lengthAt + 2 + length > glyph.size()) return glyph;
    glyph.erase(lengthAt + 2, length);
    Set16(glyph, lengthAt, 0);
    return glyph;
  }
  size_t end = 0;
  const std::vector<size_t> places = ComponentPlaces(glyph, &end);
  if (places.empty()) return glyph;
  // Each place is that of a glyph number, and the flags are the two bytes before it. The last
  // component's instruction flag must go together with the bytes cut off below, or a reader would
  // look for instructions past the glyph's end.
  const size_t last = places.back() - 2;
  Set16(glyph, last, U16(glyph, last) & ~kInstructions);
  glyph.resize(end);
  return glyph;
}

}  // namespace

std::u32string Utf8Characters(std::string_view text) {
  const std::string bytes(text);
  std::u32string characters;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = Utf8SequenceLength(bytes, at);
    // A byte that starts no valid sequence becomes one replacement character, and reading resumes
    // at the next byte.
    if (n == 0) {
      characters += U'\uFFFD';
      ++at;
      continue;
    }
    // The mask keeps the lead byte's payload bits, and each further byte adds six. For C3 A9, n is
    // 2: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9.
    uint32_t c = n == 1 ? U8(bytes, at) : U8(bytes, at) & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = c << 6 | (U8(bytes, at + k) & 0x3F);
    characters += static_cast<char32_t>(c);
    at += n;
  }
  return characters;
}

TrueTypeFont::TrueTypeFont(std::string_view bytes) : bytes_(bytes) {
  head_ = Table("head");
  hhea_ = Table("hhea");
  maxp_ = Table("maxp");
  hmtx_ = Table("hmtx");
  loca_ = Table("loca");
  glyf_ = Table("glyf");
  const std::string_view cmap = Table("cmap");
  // These sizes cover the fixed fields read below.
  if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || glyf_.empty() ||
      cmap.empty())
    return;
  unitsPerEm_ = static_cast<int>(U16(head_, 18));
  fontBox_ = {S16(head_, 36), S16(head_, 38), S16(head_, 40), S16(head_, 42)};
  longLoca_ = S16(head_, 50) == 1;
  ascender_ = S16(hhea_, 4);
  descender_ = S16(hhea_, 6);
  hMetrics_ = static_cast<uint16_t>(U16(hhea_, 34));
  glyphCount_ = static_cast<uint16_t>(U16(maxp_, 4));
  // Advance takes the last full metric as hMetrics_ - 1, so there must be at least one. loca needs
  // one entry more than there are glyphs, because a glyph ends where the next begins.
  if (unitsPerEm_ == 0 || hMetrics_ == 0 || hmtx_.size() < size_t{4} * hMetrics_ ||
      loca_.size() < (size_t{glyphCount_} + 1) * (longLoca_ ? 4 : 2))
    return;
  // The Unicode subtable: the full repertoire's (format 12) before the basic plane's (4).
  const uint32_t tables = U16(cmap, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    const uint32_t platform = U16(cmap, 4 + 8 * i), encoding = U16(cmap, 6 + 8 * i);
    // The offset is clamped to the table's size because substr throws when it starts past the end.
    const std::string_view sub = cmap.substr(std::min<size_t>(U32(cmap, 8 + 8 * i), cmap.size()));
    const int format = static_cast<int>(U16(sub, 0));
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    // A later subtable replaces an earlier one just when its format is higher, so 12 wins over 4
    // in whichever order they come.
    if (!unicode || (format != 4 && format != 12) || format <= cmapFormat_) continue;
    const size_t length = format == 4 ? U16(sub, 2) : U32(sub, 4);
    cmap_ = Slice(sub, 0, length);
    cmapFormat_ = cmap_.empty() ? 0 : format;
  }
  ok_ = cmapFormat_ != 0;
}

std::string_view TrueTypeFont::Table(const char tag[4]) const {
  const uint32_t count = U16(bytes_, 4);
  for (uint32_t i = 0; i < count; ++i) {
    // The directory starts after a 12-byte header, and each entry has 16 bytes: tag, checksum,
    // offset, length.
    const size_t entry = 12 + 16 * size_t{i};
    if (Slice(bytes_, entry, 4) == std::string_view(tag, 4))
      return Slice(bytes_, U32(bytes_, entry + 8), U32(bytes_, entry + 12));
  }
  return {};
}

uint16_t TrueTypeFont::GlyphOf(char32_t c) const {
  if (!ok_) return 0;
  uint32_t glyph = 0;
  if (cmapFormat_ == 12) {
    // Groups of consecutive characters and glyphs, in order: a binary search.
    size_t low = 0, high = U32(cmap_, 12);
    while (low < high) {
      const size_t mid = (low + high) / 2, at = 16 + 12 * mid;
      if (c < U32(cmap_, at)) {
        high = mid;
      } else if (c > U32(cmap_, at + 4)) {
        low = mid + 1;
      } else {
        glyph = U32(cmap_, at + 8) + (c - U32(cmap_, at));
        break;
      }
    }
  } else if (c <= 0xFFFF) {
    const size_t segments = U16(cmap_, 6) / 2;
    // The four arrays stand one after another, with two spare bytes after the first. For 2
    // segments: ends at 14, starts at 20, deltas at 24, ranges at 28.
    const size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 ranges = deltas + 2 * segments;
    for (size_t s = 0; s < segments; ++s) {
      // Segments are ordered by their end, so the first one ending at or after c is the only
      // candidate; if it starts after c, the character has no glyph.
      if (c > U16(cmap_, ends + 2 * s)) continue;
      const uint32_t start = U16(cmap_, starts + 2 * s);
      if (c < start) break;
      const uint32_t delta = U16(cmap_, deltas + 2 * s), range = U16(cmap_, ranges + 2 * s);
      if (range == 0) {
        // The delta wraps at 16 bits, which is how it subtracts: 0x41 + 0xFFC4 is 0x10005, so
        // glyph 5.
        glyph = (c + delta) & 0xFFFF;
      } else {
        // The range offset counts from its own place in the array, hence the entry's address in
        // the sum. A 0 found there means no glyph and must not have the delta added.
        const uint32_t g = U16(cmap_, ranges + 2 * s + range + 2 * (c - start));
        glyph = g == 0 ? 0 : (g + delta) & 0xFFFF;
      }
      break;
    }
  }
  // A number the font does not have becomes 0, the missing glyph, so callers can use the result as
  // an index.
  return glyph < glyphCount_ ? static_cast<uint16_t>(glyph) : 0;
}

uint16_t TrueTypeFont::Advance(uint16_t glyph) const {
  if (!ok_) return 0;
  // Glyphs from hMetrics_ on have no advance of their own and share the last one.
  return static_cast<uint16_t>(U16(hmtx_, 4 * size_t{std::min<uint16_t>(glyph, hMetrics_ - 1)}));
}

std::string_view TrueTypeFont::GlyphData(uint16_t glyph) const {
  if (!ok_ || glyph >= glyphCount_) return {};
  // Short loca entries hold half the offset. Equal neighbours mean a glyph without an outline,
  // such as a space, and give empty data.
  const size_t from = longLoca_ ? U32(loca_, 4 * size_t{glyph}) : 2 * U16(loca_, 2 * size_t{glyph});
  const size_t to =
      longLoca_ ? U32(loca_, 4 * (size_t{glyph} + 1)) : 2 * U16(loca_, 2 * (size_t{glyph} + 1));
  return to > from ? Slice(glyf_, from, to - from) : std::string_view();
}

TrueTypeFont::Box TrueTypeFont::GlyphBox(uint16_t glyph) const {
  const std::string_view g = GlyphData(glyph);
  if (g.size() < 10) return {};
  return {S16(g, 2), S16(g, 4), S16(g, 6), S16(g, 8)};
}

// On return `glyphs` lists the old number of each new glyph: duplicates removed, components
// appended. The glyph numbers in `characters` are the new ones. Numbers follow first appearance,
// so glyph 0 stays 0 only if it is listed first.
std::string TrueTypeFont::Subset(std::vector<uint16_t>& glyphs,
                                 const std::vector<std::pair<char32_t, uint16_t>>& characters,
                                 bool hinted) const {
  if (!ok_) return {};
  // The glyphs and, after them, what their composites are made of.
  std::map<uint16_t, uint16_t> renumbered;
  // A repeated glyph keeps its first number: {0, 5, 5, 9} becomes 0, 1, 2 for 0, 5, 9.
  for (size_t i = 0; i < glyphs.size(); ++i)
    renumbered.emplace(glyphs[i], static_cast<uint16_t>(renumbered.size()));
  glyphs.clear();
  glyphs.resize(renumbered.size());
  for (const auto& [old, now] : renumbered) glyphs[now] = old;
  // The list grows while it is walked, so components of components are found too. A glyph already
  // numbered is not added again, which ends the walk even if composites refer to each other in a
  // circle.
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const std::string_view data = GlyphData(glyphs[i]);
    for (size_t at : ComponentPlaces(data)) {
      const auto component = static_cast<uint16_t>(U16(data, at));
      if (renumbered.emplace(component, static_cast<uint16_t>(glyphs.size())).second)
        glyphs.push_back(component);
    }
  }
  const auto count = static_cast<uint16_t>(glyphs.size());

  std::string glyf, loca, hmtx;
  for (uint16_t old : glyphs) {
    Put32(loca, static_cast<uint32_t>(glyf.size()));
    std::string data(GlyphData(old));
    for (size_t at : ComponentPlaces(data))
      Set16(data, at, renumbered[static_cast<uint16_t>(U16(data, at))]);
    glyf += hinted ? data : WithoutInstructions(data);
    while (glyf.size() % 4 != 0) glyf += '\0';
    const size_t metric = std::min<uint16_t>(old, hMetrics_ - 1);
    // After the full metrics come bare bearings of two bytes: with hMetrics_ 3, glyph 5 has its at
    // 12 + 2 * 2 = 16. The new table gives each glyph a full pair, so hhea's metric count below
    // becomes the glyph count.
    const int16_t bearing = old < hMetrics_
                                ? S16(hmtx_, 4 * metric + 2)
                                : S16(hmtx_, 4 * size_t{hMetrics_} + 2 * (old - hMetrics_));
    Put16(hmtx, Advance(old));
    Put16(hmtx, static_cast<uint16_t>(bearing));
  }
  Put32(loca, static_cast<uint32_t>(glyf.size()));
  std::string head(head_), hhea(hhea_), maxp(maxp_);
  Set32(head, 8, 0);   // the whole font's checksum, set below
  Set16(head, 50, 1);  // long offsets
  Set16(hhea, 34, count);
  Set16(maxp, 4, count);

  std::vector<std::pair<std::string, std::string>> tables;
  if (!characters.empty()) {
    // Format 12: runs of consecutive characters on consecutive glyphs.
    std::vector<std::pair<char32_t, uint16_t>> sorted = characters;
    // Sorting puts a character's lowest glyph number first; later entries for the same character
    // match neither branch below and are dropped.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::array<uint32_t, 3>> groups;
    for (const auto& [c, index] : sorted) {
      if (index >= count) continue;
      if (!groups.empty() && groups.back()[1] == c - 1 &&
          groups.back()[2] + (groups.back()[1] - groups.back()[0]) + 1 == index) {
        // A to 1, B to 2 and C to 4 make two groups: A to B from glyph 1, then C alone, since
        // glyph 3 would be needed to extend the first.
        groups.back()[1] = c;
      } else if (groups.empty() || groups.back()[1] < c) {
        groups.push_back({c, c, index});
      }
    }
    std::string cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 10);
    Put32(cmap, 12);
    Put16(cmap, 12);
    Put16(cmap, 0);
    Put32(cmap, static_cast<uint32_t>(16 + 12 * groups.size()));
    Put32(cmap, 0);
    Put32(cmap, static_cast<uint32_t>(groups.size()));
    for (const auto& g : groups) {
      for (uint32_t v : g) Put32(cmap, v);
    }
    tables.push_back({"cmap", cmap});
  }
  // Hinting, kept so that the outlines render on screen as the whole font's.
  for (const char* tag : {"cvt ", "fpgm", "prep"}) {
    const std::string_view table = Table(tag);
    if (hinted && !table.empty()) tables.push_back({tag, std::string(table)});
  }
  tables.push_back({"glyf", glyf});
  tables.push_back({"head", head});
  tables.push_back({"hhea", hhea});
  tables.push_back({"hmtx", hmtx});
  tables.push_back({"loca", loca});
  tables.push_back({"maxp", maxp});
  // The directory must be in tag order, and the hinting tables were added out of it.
  std::sort(tables.begin(), tables.end());

  std::string font;
  const auto n = static_cast<uint16_t>(tables.size());
  uint16_t power = 1, log = 0;
  while (power * 2 <= n) power *= 2, ++log;
  // The search fields come from the largest power of two within n: for 7 tables, 4 * 16 = 64, log
  // 2, and 112 - 64 = 48.
  Put32(font, 0x00010000);
  Put16(font, n);
  Put16(font, power * 16);
  Put16(font, log);
  Put16(font, n * 16 - power * 16);
  size_t offset = 12 + 16 * size_t{n}, headAt = 0;
  for (const auto& [tag, data] : tables) {
    font += tag;
    Put32(font, CheckSum(data));
    Put32(font, static_cast<uint32_t>(offset));
    Put32(font, static_cast<uint32_t>(data.size()));
    if (tag == "head") headAt = offset;
    // The directory holds the unpadded length, while offsets step by the size rounded up to 4, as
    // the padding in the next loop does. Both loops must keep the same order and rounding.
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    font += data;
    while (font.size() % 4 != 0) font += '\0';
  }
  // Makes the whole file sum to 0xB1B0AFBA, as the format asks. It must come last, with the field
  // still 0 during the sum; head's own directory checksum was also taken with it at 0.
  Set32(font, headAt + 8, 0xB1B0AFBAu - CheckSum(font));
  return font;
}
