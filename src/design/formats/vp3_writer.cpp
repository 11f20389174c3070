#include "design/formats/vp3_writer.h"

#include <algorithm>
#include <cstdlib>

#include "design/formats/format_bytes.h"
#include "design/formats/vp3_format.h"
#include "design/text_bytes.h"

namespace {

// Decodes UTF-8 by hand, one 16-bit unit per character. Example: C4 9B has a two-byte lead, 0xC4 &
// 0x1F = 4, then 4 << 6 | 0x1B = 0x11B, written as 01 1B.
void Utf16String(ByteBuffer& out, const std::string& utf8) {
  ByteBuffer text;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    uint32_t c = '_';
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 0;
    if (n != 0 && i + n <= utf8.size()) {
      c = n == 1 ? b : b & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) {
        const auto cont = static_cast<unsigned char>(utf8[i + k]);
        if ((cont & 0xC0) != 0x80) {
          c = '_';
          // Steps over just the bytes accepted so far, so the byte that broke the sequence is
          // decoded anew as the start of the next character.
          n = k;
          break;
        }
        c = c << 6 | (cont & 0x3F);
      }
    } else {
      // Moving on by one byte means that a four-byte character comes out as four "_".
      n = 1;  // an invalid byte, or a character outside the 16-bit range
    }
    text.U16Be(c);
    i += n;
  }
  out.U16Be(static_cast<uint32_t>(std::min<size_t>(text.Size(), 0xFFFE)));
  out.Append(text.Bytes());
}

void ByteString(ByteBuffer& out, const std::string& bytes) {
  const std::string cut = bytes.substr(0, 0xFFFF);
  out.U16Be(static_cast<uint32_t>(cut.size()));
  out.Text(cut);
}

// Opens a block: its tag and a length to patch. Returns where the length is.
size_t OpenBlock(ByteBuffer& out, uint8_t tag) {
  out.U8(0);
  out.U8(tag);
  out.U8(0);
  const size_t at = out.Size();
  out.U32Be(0);
  return at;
}

void CloseBlock(ByteBuffer& out, size_t lengthAt) {
  // The length leaves out its own four bytes: with the field at 10 and 20 bytes written, it is 20
  // - 10 - 4 = 6.
  out.PatchU32Be(lengthAt, static_cast<uint32_t>(out.Size() - lengthAt - 4));
}

// The steps of each colour block, the colour change left out.
std::vector<std::vector<Step>> StepsByBlock(const std::vector<Step>& steps, size_t blocks) {
  // `blocks` must be greater than the number of colour changes in `steps`, as each change moves
  // the index on by one.
  std::vector<std::vector<Step>> byBlock(blocks);
  size_t block = 0;
  for (const Step& s : steps) {
    if (s.kind == DesignRecordKind::ColourChange) {
      ++block;
    } else if (s.kind != DesignRecordKind::End) {
      byBlock[block].push_back(s);
    }
  }
  return byBlock;
}

// One colour block as written: where it starts and ends, and its records.
struct Vp3Block {
  int32_t startX = 0, startY = 0, endX = 0, endY = 0;
  ByteBuffer records;
  size_t count = 0;
};

void LongMove(Vp3Block& block, int32_t dx, int32_t dy) {
  block.records.U8(vp3::kEscape);
  block.records.U8(vp3::kLongMove);
  block.records.U16Be(static_cast<uint16_t>(dx));
  block.records.U16Be(static_cast<uint16_t>(-dy));
  block.records.U8(vp3::kEscape);
  block.records.U8(vp3::kLongMoveEnd);
  ++block.count;
}

// The blocks' records. VP3 has no jump, and machines (and every reader) sew the end of every
// move, so a travel never ends in a move of its own: at a block's start (or after its last
// stitch, for the next block) it is the block's start position; inside a block it is a cut and
// one long move that lands on the first stitch after it. The file then has the design's needle
// penetrations, no more. A travel after the last stitch is left out.
std::vector<Vp3Block> WriteBlocks(const std::vector<std::vector<Step>>& byBlock) {
  std::vector<Vp3Block> written(byBlock.size());
  int32_t x = 0, y = 0;              // where the written records leave the needle
  int64_t travelX = 0, travelY = 0;  // a travel not written yet
  for (size_t b = 0; b < byBlock.size(); ++b) {
    const std::vector<Step>& steps = byBlock[b];
    Vp3Block& block = written[b];
    size_t i = 0;
    for (; i < steps.size() && steps[i].kind == DesignRecordKind::Jump; ++i) {
      travelX += steps[i].dx;
      travelY += steps[i].dy;
    }
    x += static_cast<int32_t>(travelX);
    y += static_cast<int32_t>(travelY);
    travelX = travelY = 0;
    block.startX = x;
    block.startY = y;
    bool cut = false;  // a cut written since the last stitch
    for (; i < steps.size(); ++i) {
      const Step& s = steps[i];
      if (s.kind == DesignRecordKind::Jump) {
        travelX += s.dx;
        travelY += s.dy;
        continue;
      }
      if (s.kind == DesignRecordKind::Trim ||
          (s.kind == DesignRecordKind::Stitch && (travelX != 0 || travelY != 0) && !cut)) {
        block.records.U8(vp3::kEscape);
        block.records.U8(vp3::kCut);
        ++block.count;
        cut = true;
        if (s.kind == DesignRecordKind::Trim) continue;
      }
      if (s.kind != DesignRecordKind::Stitch) continue;
      const int64_t dx = travelX + s.dx, dy = travelY + s.dy;
      travelX = travelY = 0;
      // Two positions of the design lie within one long move of each other (WriteVp3 checks).
      if (cut) {
        LongMove(block, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
      } else {
        block.records.I8(static_cast<int>(dx));
        block.records.I8(static_cast<int>(-dy));
        ++block.count;
      }
      x += static_cast<int32_t>(dx);
      y += static_cast<int32_t>(dy);
      cut = false;
    }
    block.endX = x;
    block.endY = y;
  }
  return written;
}

}  // namespace

EncodedFile WriteVp3(const Design& design) {
  EncodedFile result;
  // The count is checked before any block's thread is made.
  const size_t blocks = BlockCount(design);
  if (blocks > vp3::kMaxBlocks) {
    result.error = "VP3 pojme nejvýš " + std::to_string(vp3::kMaxBlocks) +
                   " barevných bloků, vzor jich má " + std::to_string(blocks);
    return result;
  }
  const std::vector<DesignThread> threads = ThreadsPerBlock(design);
  const DesignExtents e = ExtentsOf(design.records);
  // Every travel is one long move: the design with its origin spans at most its range.
  if (std::max(e.Width(), e.Height()) > vp3::kLongRange) {
    result.error = "vzor je pro VP3 příliš velký (nejvýš 3276,7 mm)";
    return result;
  }
  const std::vector<Vp3Block> written =
      WriteBlocks(StepsByBlock(StepsFor(design, kVp3Range), blocks));
  size_t records = 0;
  for (const Vp3Block& block : written) records += block.count;
  constexpr int32_t u = vp3::kUnitsPerRecordUnit;
  const int32_t centreX = (e.minX + e.maxX) / 2, centreY = (e.minY + e.maxY) / 2;

  ByteBuffer out;
  out.Text(vp3::kMagic);
  out.U8(0);
  Utf16String(out, vp3::kProducer);
  const size_t fileAt = OpenBlock(out, vp3::kFileTag);
  Utf16String(out, "");
  for (int32_t v : {e.maxX, e.maxY, e.minX, e.minY}) out.I32Be(v * u);
  out.U32Be(static_cast<uint32_t>(records));
  out.U8(0);
  out.U8(static_cast<uint32_t>(blocks));
  out.U8(0x0C);
  out.U8(0);
  out.U8(1);  // one design

  const size_t designAt = OpenBlock(out, vp3::kDesignTag);
  out.I32Be(centreX * u);
  out.I32Be(centreY * u);
  out.Fill(3, 0);
  const int32_t halfW = e.Width() / 2, halfH = e.Height() / 2;
  for (int32_t v : {-halfW, halfW, -halfH, halfH, e.Width(), e.Height()}) out.I32Be(v * u);
  Utf16String(out, HeaderNameText(design.name));  // an old DST's code page 852 name as letters
  out.U8(0x64);
  out.U8(0x64);
  for (uint32_t v : {4096u, 0u, 0u, 4096u}) out.U32Be(v);
  out.Text("xxPP");
  out.U8(0x01);
  out.U8(0x00);
  Utf16String(out, vp3::kProducer);
  out.U16Be(static_cast<uint32_t>(blocks));

  for (size_t b = 0; b < blocks; ++b) {
    const DesignThread& t = threads[b];
    const Vp3Block& block = written[b];
    const size_t colourAt = OpenBlock(out, vp3::kColourTag);
    out.I32Be((block.startX - centreX) * u);
    out.I32Be((block.startY - centreY) * u);
    out.U8(1);  // one colour
    out.U8(0);  // no transition
    out.U24Be(static_cast<uint32_t>(t.rgb.r) << 16 | t.rgb.g << 8 | t.rgb.b);
    for (uint32_t v : {0u, 0u, 0u, 5u, 40u}) out.U8(v);  // parts, length (u16), type, weight
    ByteString(out, t.code);
    ByteString(out, t.name.empty() ? HexColour(t.rgb) : t.name);
    ByteString(out, t.chart);
    out.I32Be((block.endX - block.startX) * u);
    out.I32Be((block.endY - block.startY) * u);
    const size_t stitchAt = OpenBlock(out, vp3::kStitchTag);
    out.U8(0x0A);
    out.U8(0xF6);
    out.U8(0x00);
    out.Append(block.records.Bytes());
    CloseBlock(out, stitchAt);
    out.U8(0);
    CloseBlock(out, colourAt);
  }
  CloseBlock(out, designAt);
  CloseBlock(out, fileAt);
  result.ok = true;
  result.bytes = out.Take();
  return result;
}
