/*
 * Writes a design as a PES file: a PES part for editing software, then the PEC part with its
 * label, palette indices, stitches and icons. WritePes checks the limits, makes one list of steps
 * and feeds both parts from it, so that they describe the same moves. The PEC part's offset and
 * the stitch length are not yet known when their place is reached, so they are written as 0 and
 * patched later. While the stitches are encoded, their lines are gathered for the icons, which
 * follow the end byte.
 */
#include "design/formats/pes_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "design/formats/format_bytes.h"
#include "design/formats/pes_format.h"
#include "design/text_bytes.h"
#include "design/threads/palette_match.h"

namespace {

// Latin letters with marks and the ASCII letter each loses them to.
struct Folding {
  char32_t letter;
  char ascii;
};
// Each letter is matched as one code point; a mark that stands as a code point of its own has no
// entry.
constexpr Folding kFoldings[] = {
    {U'á', 'a'}, {U'ä', 'a'}, {U'à', 'a'}, {U'â', 'a'}, {U'ã', 'a'}, {U'å', 'a'}, {U'ą', 'a'},
    {U'č', 'c'}, {U'ć', 'c'}, {U'ç', 'c'}, {U'ď', 'd'}, {U'đ', 'd'}, {U'é', 'e'}, {U'ě', 'e'},
    {U'ë', 'e'}, {U'è', 'e'}, {U'ê', 'e'}, {U'ę', 'e'}, {U'í', 'i'}, {U'ï', 'i'}, {U'ì', 'i'},
    {U'î', 'i'}, {U'ĺ', 'l'}, {U'ľ', 'l'}, {U'ł', 'l'}, {U'ň', 'n'}, {U'ń', 'n'}, {U'ñ', 'n'},
    {U'ó', 'o'}, {U'ö', 'o'}, {U'ô', 'o'}, {U'ò', 'o'}, {U'õ', 'o'}, {U'ő', 'o'}, {U'ø', 'o'},
    {U'ŕ', 'r'}, {U'ř', 'r'}, {U'š', 's'}, {U'ś', 's'}, {U'ť', 't'}, {U'ú', 'u'}, {U'ů', 'u'},
    {U'ü', 'u'}, {U'ù', 'u'}, {U'û', 'u'}, {U'ű', 'u'}, {U'ý', 'y'}, {U'ÿ', 'y'}, {U'ž', 'z'},
    {U'ź', 'z'}, {U'ż', 'z'}, {U'Á', 'A'}, {U'Ä', 'A'}, {U'À', 'A'}, {U'Â', 'A'}, {U'Ã', 'A'},
    {U'Å', 'A'}, {U'Ą', 'A'}, {U'Č', 'C'}, {U'Ć', 'C'}, {U'Ç', 'C'}, {U'Ď', 'D'}, {U'Đ', 'D'},
    {U'É', 'E'}, {U'Ě', 'E'}, {U'Ë', 'E'}, {U'È', 'E'}, {U'Ê', 'E'}, {U'Ę', 'E'}, {U'Í', 'I'},
    {U'Ï', 'I'}, {U'Ì', 'I'}, {U'Î', 'I'}, {U'Ĺ', 'L'}, {U'Ľ', 'L'}, {U'Ł', 'L'}, {U'Ň', 'N'},
    {U'Ń', 'N'}, {U'Ñ', 'N'}, {U'Ó', 'O'}, {U'Ö', 'O'}, {U'Ô', 'O'}, {U'Ò', 'O'}, {U'Õ', 'O'},
    {U'Ő', 'O'}, {U'Ø', 'O'}, {U'Ŕ', 'R'}, {U'Ř', 'R'}, {U'Š', 'S'}, {U'Ś', 'S'}, {U'Ť', 'T'},
    {U'Ú', 'U'}, {U'Ů', 'U'}, {U'Ü', 'U'}, {U'Ù', 'U'}, {U'Û', 'U'}, {U'Ű', 'U'}, {U'Ý', 'Y'},
    {U'Ž', 'Z'}, {U'Ź', 'Z'}, {U'Ż', 'Z'},
};

// The code point at `at` and its length in bytes; 0 bytes for an invalid sequence.
char32_t DecodeUtf8(const std::string& s, size_t at, size_t& length) {
  // A plain char may be signed, which would spoil the comparisons and shifts below.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  // The leading bits of the first byte give the length. A continuation byte (10xxxxxx) in first
  // place matches none of them and gives 0.
  length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > s.size()) {
    length = 0;
    return 0;
  }
  if (length == 1) return b;
  // The shift keeps only the payload bits of the first byte, five of them for length 2. For č,
  // 0xC4 0x8D, that is 0x04, and 0x04 << 6 | 0x0D = 0x10D.
  char32_t c = b & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 0;
      return 0;
    }
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  return c;
}

// Writes one axis as 12-bit two's complement under the long flag: -100 is 0xF9C, so 0x8F 0x9C, or
// 0x9F 0x9C with the jump flag. Bits above the twelfth are dropped, so the value must lie in
// -2048..2047.
void PutLong(ByteBuffer& out, int32_t value, uint8_t flag) {
  const uint32_t v = static_cast<uint32_t>(value) & 0x0FFF;
  out.U8(pes::kLongFlag | flag | (v >> 8));
  out.U8(v & 0xFF);
}

using Icon = std::array<uint8_t, pes::kIconBytes>;

void SetPixel(Icon& icon, int x, int y) {
  // Points outside the icon are ignored, so they never write past the array. Inside, (10, 2) is
  // byte 2 * 6 + 1 = 13, bit 2.
  if (x < 0 || y < 0 || x >= pes::kIconWidth || y >= pes::kIconHeight) return;
  icon[static_cast<size_t>(y * pes::kIconStride + x / 8)] |= static_cast<uint8_t>(1 << (x % 8));
}

// Bresenham's line in whole numbers, with both ends drawn; a line of no length sets one pixel.
// From (0, 0) to (2, 1) it sets (0, 0), (1, 1) and (2, 1).
void Line(Icon& icon, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    SetPixel(icon, x0, y0);
    if (x0 == x1 && y0 == y1) return;
    // Taken once before err changes, so both tests see the same error and one round can step
    // diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// A frame one pixel inside the icon's edge; the first row stays empty, as readers that look
// for 0xFF 0x00 at the stitches' end expect.
Icon FramedIcon() {
  Icon icon{};
  const int right = pes::kIconWidth - 2, bottom = pes::kIconHeight - 2;
  // The lines stop one pixel short of where they would meet, which leaves the frame's four corners
  // open.
  Line(icon, 2, 1, right - 1, 1);
  Line(icon, 2, bottom, right - 1, bottom);
  Line(icon, 1, 2, 1, bottom - 1);
  Line(icon, right, 2, right, bottom - 1);
  return icon;
}

// One stitch in the design's own coordinates (y up); its block picks the second icon it is drawn
// in.
struct Segment {
  size_t block;
  int32_t x0, y0, x1, y1;
};

// The icons: the whole design, then each block, every stitch drawn as a line scaled into the
// frame with the design's proportions (y down).
std::vector<Icon> Icons(const std::vector<Segment>& segments, size_t blocks) {
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    // The bounds start from the first stitch and not from zero, so a design far from the origin
    // still fills its icon.
    if (i == 0) {
      minX = maxX = s.x0;
      minY = maxY = s.y0;
    }
    minX = std::min({minX, s.x0, s.x1});
    maxX = std::max({maxX, s.x0, s.x1});
    minY = std::min({minY, s.y0, s.y1});
    maxY = std::max({maxY, s.y0, s.y1});
  }
  constexpr int kLeft = 4, kTop = 4;
  constexpr int kInnerW = pes::kIconWidth - 2 * kLeft, kInnerH = pes::kIconHeight - 2 * kTop;
  // At least 1, so that a straight line or a design without stitches does not divide by zero.
  const double w = std::max(1, maxX - minX), h = std::max(1, maxY - minY);
  // One scale for both axes keeps the proportions. For 1000 x 500 the width decides: 39 / 1000 =
  // 0.039 against 29 / 500 = 0.058, and the drawing, 19.5 high, starts at 4 + 9.5 / 2 = 8.75.
  const double scale = std::min((kInnerW - 1) / w, (kInnerH - 1) / h);
  const double offX = kLeft + (kInnerW - 1 - w * scale) / 2;
  const double offY = kTop + (kInnerH - 1 - h * scale) / 2;
  auto px = [&](int32_t x) { return static_cast<int>(std::lround(offX + (x - minX) * scale)); };
  auto py = [&](int32_t y) { return static_cast<int>(std::lround(offY + (maxY - y) * scale)); };
  // Every icon starts as a bare frame, so a block without stitches still has its icon and the
  // count stays blocks + 1.
  std::vector<Icon> icons(blocks + 1, FramedIcon());
  for (const Segment& s : segments) {
    for (Icon* icon : {&icons[0], &icons[s.block + 1]})
      Line(*icon, px(s.x0), py(s.y0), px(s.x1), py(s.y1));
  }
  return icons;
}

// The PES part's CSewSeg segments: stitch runs (flag 0) and the travels between them (flag 1,
// their two ends), each with its block's palette index, in coordinates from the design's left
// edge and, y down, from its bottom edge (so y is at most 0), as CEmbOne's translation expects.
struct PesSegment {
  uint16_t flag = 0;
  int colour = 0;
  std::vector<std::array<int32_t, 2>> points;
};

// Expects an empty buffer: the eight characters of the magic then put the offset field at 8, where
// the caller patches it. `colours` needs an entry for each block that sews or travels.
void WritePesPart(ByteBuffer& out, const std::vector<Step>& steps, const std::vector<int>& colours,
                  const DesignExtents& e, bool hoop100) {
  out.Text(pes::kPesMagic);
  out.U32Le(0);  // the PEC part's offset, patched by the caller
  out.U16Le(1);  // scale to fit
  out.U16Le(hoop100 ? 0 : 1);
  const bool sews = std::any_of(steps.begin(), steps.end(),
                                [](const Step& s) { return s.kind == DesignRecordKind::Stitch; });
  // Without a stitch the part ends here with zeros and has neither a CEmbOne nor a CSewSeg block.
  if (!sews) {
    out.U16Le(0);
    out.U16Le(0);
    out.U16Le(0);
    return;
  }
  out.U16Le(1);  // one block object
  out.U16Le(0xFFFF);
  out.U16Le(0);

  std::vector<PesSegment> segments;
  size_t block = 0;
  int32_t x = 0, y = 0;
  auto at = [&](int32_t px, int32_t py) {
    // With minX = -50 and minY = -20 the point (10, 30) becomes (60, -50).
    return std::array<int32_t, 2>{px - e.minX, e.minY - py};
  };
  for (const Step& s : steps) {
    // The start is kept before the move is added, because a new segment begins with it.
    const int32_t fromX = x, fromY = y;
    x += s.dx;
    y += s.dy;
    const bool stitch = s.kind == DesignRecordKind::Stitch;
    const bool travel = s.kind == DesignRecordKind::Jump;
    // Steps of other kinds carry no move, so they add no points; a colour change only moves on to
    // the next block's colour.
    if (!stitch && !travel) {
      if (s.kind == DesignRecordKind::ColourChange) ++block;
      continue;
    }
    const uint16_t flag = stitch ? 0 : 1;
    const int colour = colours[block];
    // A step joins the last segment only when flag and colour agree, the 16-bit point count has
    // room and the step starts where the segment ends.
    if (segments.empty() || segments.back().flag != flag || segments.back().colour != colour ||
        segments.back().points.size() >= 0xFFFF ||
        segments.back().points.back() != at(fromX, fromY)) {
      segments.push_back({flag, colour, {at(fromX, fromY)}});
    }
    // Drops the middle of a run of jumps: after A to B the points are {A, B}; a jump on to C
    // removes B and leaves {A, C}.
    if (travel && segments.back().points.size() == 2) segments.back().points.pop_back();
    segments.back().points.push_back(at(x, y));
  }

  out.U16Le(7);
  out.Text("CEmbOne");
  out.Fill(16, 0);  // two rectangles left unset
  const float width = static_cast<float>(e.Width()), height = static_cast<float>(e.Height());
  const float hoopW = 1300, hoopH = 1800;
  for (float v : {1.0f, 0.0f, 0.0f, 1.0f}) out.F32Le(v);
  // Places the design's centre at the hoop's: a width of 1000 gives 350 + 650 - 500 = 500. The
  // line below adds the height as well, since y counts from the bottom edge.
  out.F32Le(350 + hoopW / 2 - width / 2);
  out.F32Le(100 + height + hoopH / 2 - height / 2);
  out.U16Le(1);
  out.U16Le(0);
  out.U16Le(0);
  out.U16Le(static_cast<uint32_t>(e.Width()));
  out.U16Le(static_cast<uint32_t>(e.Height()));
  out.Fill(8, 0);
  out.U16Le(static_cast<uint32_t>(std::min<size_t>(segments.size(), 0xFFFF)));
  out.U16Le(0xFFFF);
  out.U16Le(0);
  out.U16Le(7);
  out.Text("CSewSeg");
  std::vector<std::array<int, 2>> colourLog;
  for (size_t i = 0; i < segments.size(); ++i) {
    const PesSegment& seg = segments[i];
    // Stands between two segments, so not before the first.
    if (i > 0) out.U16Le(0x8003);
    // Notes the segment at which a colour begins: segments coloured 5, 5, 9 give the pairs (0, 5)
    // and (2, 9), written after the last segment.
    if (colourLog.empty() || colourLog.back()[1] != seg.colour)
      colourLog.push_back({static_cast<int>(i), seg.colour});
    out.U16Le(seg.flag);
    out.U16Le(static_cast<uint32_t>(seg.colour));
    out.U16Le(static_cast<uint32_t>(seg.points.size()));
    for (const auto& p : seg.points) {
      out.I16Le(p[0]);
      out.I16Le(p[1]);
    }
  }
  out.U16Le(static_cast<uint32_t>(colourLog.size()));
  for (const auto& c : colourLog) {
    out.U16Le(static_cast<uint32_t>(c[0]));
    out.U16Le(static_cast<uint32_t>(c[1]));
  }
  out.U16Le(0);
  out.U16Le(0);
}

}  // namespace

std::string PecLabel(const std::string& header) {
  const std::string name = HeaderNameText(header);
  std::string label;
  // The limit counts finished letters, not UTF-8 bytes, so a letter of two bytes takes one place
  // and is never cut in half.
  for (size_t at = 0; at < name.size() && label.size() < pes::kLabelChars;) {
    size_t length = 0;
    const char32_t c = DecodeUtf8(name, at, length);
    // An invalid byte is passed alone and becomes '_', so the loop moves on whatever the input.
    at += length == 0 ? 1 : length;
    // Stays for a letter the table does not have, while ě is found there and becomes e.
    char ascii = '_';
    if (length != 0 && c >= 0x20 && c < 0x7F) {
      ascii = static_cast<char>(c);
    } else if (length != 0) {
      for (const Folding& f : kFoldings) {
        if (f.letter == c) ascii = f.ascii;
      }
    }
    label.push_back(ascii);
  }
  return label;
}

EncodedFile WritePes(const Design& design) {
  EncodedFile result;
  const size_t blocks = BlockCount(design);
  if (blocks > pes::kMaxBlocks) {
    result.error = "PES pojme nejvýš " + std::to_string(pes::kMaxBlocks) +
                   " barevných bloků, vzor jich má " + std::to_string(blocks);
    return result;
  }
  const DesignExtents e = ExtentsOf(design.records);
  if (e.Width() > pes::kMaxSize || e.Height() > pes::kMaxSize) {
    result.error = "vzor je pro PES příliš velký (nejvýš 3276,7 mm)";
    return result;
  }
  const std::vector<int> colours = PaletteIndices(pes::kChart, design, pes::kNeverIndices);
  const std::vector<Step> steps = StepsFor(design, kPesRange);
  // 1000 is 100 mm in units of 0.1 mm; a design of exactly that size still counts as fitting.
  const bool hoop100 = e.Width() <= 1000 && e.Height() <= 1000;

  ByteBuffer out;
  WritePesPart(out, steps, colours, e, hoop100);
  const size_t pec = out.Size();
  out.PatchU32Le(pes::kPecOffsetField, static_cast<uint32_t>(pec));

  std::string label = PecLabel(design.name);
  // Exactly 16 characters, so that "LA:", the label and the CR end at 20, where the next field
  // starts.
  label.resize(pes::kLabelChars, ' ');
  out.Text("LA:" + label + "\r");
  out.Fill(12, ' ');
  out.U8(0xFF);
  out.U8(0x00);
  out.U8(pes::kIconStride);
  out.U8(pes::kIconHeight);
  out.Fill(12, ' ');
  // Three blocks write 2; the limit checked above keeps this at 254 or less.
  out.U8(static_cast<uint32_t>(blocks - 1));
  for (int c : colours) out.U8(static_cast<uint32_t>(c));
  // Fills up to 512 from the PEC part's start, however many indices came before: after three
  // colours 512 - 52 = 460 spaces.
  out.Fill(pec + pes::kHeaderBytes - out.Size(), ' ');

  out.U8(0);
  out.U8(0);
  const size_t lengthAt = out.Size();
  out.U24Le(0);
  out.U8(0x31);
  out.U8(0xFF);
  out.U8(0xF0);
  out.U16Le(static_cast<uint32_t>(e.Width()));
  out.U16Le(static_cast<uint32_t>(e.Height()));
  out.U16Le(0x01E0);
  out.U16Le(0x01B0);
  // The first move fills the 4 bytes at 528 in the long form; a design that starts with
  // neither a move nor a stitch starts with a jump that does not move.
  if (steps.empty() || (steps[0].kind != DesignRecordKind::Stitch &&
                        steps[0].kind != DesignRecordKind::Jump &&
                        steps[0].kind != DesignRecordKind::Trim)) {
    PutLong(out, 0, pes::kJumpFlag);
    PutLong(out, 0, pes::kJumpFlag);
  }

  std::vector<Segment> segments;
  bool second = true;  // colour changes alternate 2, 1, 2, ...
  size_t block = 0;
  int32_t x = 0, y = 0;
  for (const Step& s : steps) {
    const int32_t pdy = -s.dy;  // y down
    switch (s.kind) {
      case DesignRecordKind::Stitch:
        segments.push_back({block, x, y, x + s.dx, y + s.dy});
        // The address tells the first step from the others, so `s` must stay a reference into
        // `steps`. Otherwise both axes must fit for the short form: dx 5, dy 3 becomes 0x05 0x7D,
        // while dx 70 makes both long.
        if (&s != &steps[0] && s.dx >= pes::kShortMin && s.dx <= pes::kShortMax &&
            pdy >= pes::kShortMin && pdy <= pes::kShortMax) {
          out.U8(static_cast<uint32_t>(s.dx) & 0x7F);
          out.U8(static_cast<uint32_t>(pdy) & 0x7F);
        } else {
          PutLong(out, s.dx, 0);
          PutLong(out, pdy, 0);
        }
        break;
      case DesignRecordKind::Jump:
        // Jumps are long however small they are, because the short form has no room for a flag.
        PutLong(out, s.dx, pes::kJumpFlag);
        PutLong(out, pdy, pes::kJumpFlag);
        break;
      case DesignRecordKind::Trim:
        PutLong(out, 0, pes::kTrimFlag);
        PutLong(out, 0, pes::kTrimFlag);
        break;
      case DesignRecordKind::ColourChange:
        out.U8(pes::kChange0);
        out.U8(pes::kChange1);
        out.U8(second ? 2 : 1);
        second = !second;
        ++block;
        break;
      // The end byte is written once after the loop, so it needs nothing here.
      case DesignRecordKind::End:
      case DesignRecordKind::Sequin: break;
    }
    // Added after the switch, because a stitch's segment needs the position before its move.
    x += s.dx;
    y += s.dy;
  }
  out.U8(pes::kEnd);
  // Must come before the icons, which the length leaves out. It counts from 512 and includes the
  // end byte: 16 bytes of fields, one first stitch of 4 and the end make 21.
  out.PatchU24Le(lengthAt, static_cast<uint32_t>(out.Size() - pec - pes::kHeaderBytes));
  for (const Icon& icon : Icons(segments, blocks)) {
    for (uint8_t b : icon) out.U8(b);
  }
  result.ok = true;
  result.bytes = out.Take();
  return result;
}
