/*
 * Encodes a design as VP3: refuses what the format's fields cannot hold, breaks the design into
 * steps for kVp3Range, groups them by colour and writes the nested blocks in one pass. A block's
 * length is unknown when it opens, so OpenBlock leaves room for it and CloseBlock fills it in,
 * inner blocks first. The needle position x, y runs on from one colour block to the next, so each
 * block starts where the one before ended. Header positions are scaled from 0.1 mm to 0.001 mm;
 * stitch records keep 0.1 mm and turn y over.
 */
#include "design/formats/vp3_writer.h"

#include <algorithm>
#include <cstdlib>

#include "design/formats/format_bytes.h"
#include "design/formats/vp3_format.h"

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

}  // namespace

EncodedFile WriteVp3(const Design& design) {
  EncodedFile result;
  const std::vector<DesignThread> threads = ThreadsPerBlock(design);
  const size_t blocks = threads.size();
  if (blocks > vp3::kMaxBlocks) {
    result.error = "VP3 pojme nejvýš " + std::to_string(vp3::kMaxBlocks) +
                   " barevných bloků, vzor jich má " + std::to_string(blocks);
    return result;
  }
  const DesignExtents e = ExtentsOf(design.records);
  // Has to come before the multiplications by `u`: 10000000 * 100 is 1e9, and a width of twice
  // that, 2e9, still fits an i32.
  if (std::max({-e.minX, e.maxX, -e.minY, e.maxY}) > vp3::kMaxPosition) {
    result.error = "vzor je pro VP3 příliš velký (nejvýš 1 km od počátku)";
    return result;
  }
  const std::vector<Step> steps = StepsFor(design, kVp3Range);
  const auto records = std::count_if(steps.begin(), steps.end(),
                                     [](const Step& s) { return s.kind != DesignRecordKind::End; });
  constexpr int32_t u = vp3::kUnitsPerRecordUnit;
  // An odd sum loses half a unit without moving any stitch: the block starts are written relative
  // to this same rounded centre, which a reader adds back.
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
  Utf16String(out, design.name);
  out.U8(0x64);
  out.U8(0x64);
  for (uint32_t v : {4096u, 0u, 0u, 4096u}) out.U32Be(v);
  out.Text("xxPP");
  out.U8(0x01);
  out.U8(0x00);
  Utf16String(out, vp3::kProducer);
  out.U16Be(static_cast<uint32_t>(blocks));

  const std::vector<std::vector<Step>> byBlock = StepsByBlock(steps, blocks);
  // Where the needle stands, from the design's origin, when the next colour block begins.
  int32_t x = 0, y = 0;
  for (size_t b = 0; b < blocks; ++b) {
    const DesignThread& t = threads[b];
    const size_t colourAt = OpenBlock(out, vp3::kColourTag);
    out.I32Be((x - centreX) * u);
    out.I32Be((y - centreY) * u);
    out.U8(1);  // one colour
    out.U8(0);  // no transition
    out.U24Be(static_cast<uint32_t>(t.rgb.r) << 16 | t.rgb.g << 8 | t.rgb.b);
    for (uint32_t v : {0u, 0u, 0u, 5u, 40u}) out.U8(v);  // parts, length (u16), type, weight
    ByteString(out, t.code);
    ByteString(out, t.name.empty() ? HexColour(t.rgb) : t.name);
    ByteString(out, t.chart);
    // The shift stands before the stitches in the file, so the block's steps are summed in
    // advance.
    int32_t endX = x, endY = y;
    for (const Step& s : byBlock[b]) {
      endX += s.dx;
      endY += s.dy;
    }
    out.I32Be((endX - x) * u);
    out.I32Be((endY - y) * u);
    const size_t stitchAt = OpenBlock(out, vp3::kStitchTag);
    out.U8(0x0A);
    out.U8(0xF6);
    out.U8(0x00);
    // There is no jump: a move after a cut is not sewn, so a run of jumps travels as one
    // cut and as few long moves as the range allows (each move is a needle's stop).
    const std::vector<Step>& blockSteps = byBlock[b];
    // Starts anew for each block, as ReadRecords does too: a block that opens with a jump needs a
    // cut of its own even if the last block ended travelling.
    bool travelling = false;
    for (size_t i = 0; i < blockSteps.size(); ++i) {
      const Step& s = blockSteps[i];
      if (s.kind == DesignRecordKind::Stitch) {
        // An x of -128 would be the byte 0x80, the escape, so stitch steps must stay within 127.
        out.I8(s.dx);
        out.I8(-s.dy);
        travelling = false;
      } else if (s.kind == DesignRecordKind::Trim ||
                 (s.kind == DesignRecordKind::Jump && !travelling)) {
        // A jump straight after a trim shares that trim's cut. With no cut at all, its long move
        // would be read as a stitch.
        out.U8(vp3::kEscape);
        out.U8(vp3::kCut);
        travelling = true;
      }
      if (s.kind == DesignRecordKind::Jump) {
        int32_t dx = s.dx, dy = s.dy;
        // Jumps of 20000 and 5000 join into one move of 25000; 20000 and 20000 would make 40000,
        // over 32767, so the second starts another long move under the same cut. A trim or stitch
        // in between ends the run.
        while (i + 1 < blockSteps.size() && blockSteps[i + 1].kind == DesignRecordKind::Jump &&
               std::abs(dx + blockSteps[i + 1].dx) <= vp3::kLongRange &&
               std::abs(dy + blockSteps[i + 1].dy) <= vp3::kLongRange) {
          ++i;
          dx += blockSteps[i].dx;
          dy += blockSteps[i].dy;
        }
        out.U8(vp3::kEscape);
        out.U8(vp3::kLongMove);
        // The cast keeps the two's complement bits, so -2 goes out as 0xFFFE.
        out.U16Be(static_cast<uint16_t>(dx));
        out.U16Be(static_cast<uint16_t>(-dy));
        out.U8(vp3::kEscape);
        out.U8(vp3::kLongMoveEnd);
      }
    }
    CloseBlock(out, stitchAt);
    // This byte belongs to the colour block but not to its stitches, so it goes between the two
    // closings.
    out.U8(0);
    CloseBlock(out, colourAt);
    x = endX;
    y = endY;
  }
  CloseBlock(out, designAt);
  CloseBlock(out, fileAt);
  result.ok = true;
  result.bytes = out.Take();
  return result;
}
