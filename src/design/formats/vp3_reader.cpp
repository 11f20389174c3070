/*
 * Turns VP3 bytes into a design by walking nested blocks: file, design, then one colour block per
 * thread. ReadVp3 moves a cursor through the header fields and sets its end to the block being
 * read. A failed read leaves the cursor failed and yields zero or empty text, so one look at ok
 * covers a whole run of reads. ReadRecords takes the stitches straight from the file, within the
 * bounds the cursor found.
 */
#include "design/formats/vp3_reader.h"

#include <cmath>
#include <string>

#include "design/formats/format_bytes.h"
#include "design/formats/vp3_format.h"
#include "design/text_bytes.h"

namespace {

// A cursor over the file that fails, and stays failed, at the first read past `end`.
struct Cursor {
  const FileBytes& file;
  size_t at;
  size_t end;
  bool ok = true;

  bool Need(size_t n) {
    // Testing at <= end first keeps the unsigned end - at from wrapping to a huge value.
    ok = ok && at <= end && n <= end - at;
    return ok;
  }
  void Skip(size_t n) {
    if (Need(n)) at += n;
  }
  uint32_t U8() {
    if (!Need(1)) return 0;
    return file.U8(at++);
  }
  uint32_t U16() {
    if (!Need(2)) return 0;
    at += 2;
    return file.U16Be(at - 2);
  }
  uint32_t U24() {
    if (!Need(3)) return 0;
    at += 3;
    return file.U24Be(at - 3);
  }
  int32_t I32() {
    if (!Need(4)) return 0;
    at += 4;
    return file.I32Be(at - 4);
  }
  std::string Bytes() {
    const size_t n = U16();
    // After a failed length read n is 0, yet Need still refuses because ok is already false.
    if (!Need(n)) return "";
    at += n;
    return file.Text(at - n, n);
  }
  // UTF-16BE as UTF-8.
  std::string Utf16() {
    const std::string raw = Bytes();
    std::string text;
    // An odd last byte is dropped. A surrogate pair gives two underscores, one per half.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      uint32_t c = static_cast<uint8_t>(raw[i]) << 8 | static_cast<uint8_t>(raw[i + 1]);
      if (c >= 0xD800 && c <= 0xDFFF) c = '_';  // surrogates are not kept
      AppendUtf8(text, c);
    }
    return text;
  }
  // A block's tag and length: the block's end, clamped to `end` (with a warning) when it runs
  // past it.
  size_t Block(Design& d, uint8_t tag) {
    const size_t start = at;
    // Three tag bytes and the four of the length.
    if (!Need(7)) return at;
    // A wrong tag is only a warning; the length is still followed.
    if (file.U8(at) != 0 || file.U8(at + 1) != tag || file.U8(at + 2) != 0)
      AddWarning(d, DesignWarningKind::Malformed, at, "blok " + std::to_string(tag));
    at += 3;
    const uint32_t length = file.U32Be(at);
    at += 4;
    if (length > end - at) {
      AddWarning(d, DesignWarningKind::BadOffset, start, "délka bloku " + std::to_string(tag));
      return end;
    }
    return at + length;
  }
};

// Rounds to the nearest 0.1 mm, halves away from zero: 12345 gives 123, -150 gives -2.
int64_t FromHeader(int64_t units) {
  return static_cast<int64_t>(std::llround(static_cast<double>(units) / vp3::kUnitsPerRecordUnit));
}

// The records of one colour block's stitches, [at, end).
bool ReadRecords(const FileBytes& file, size_t at, size_t end, Design& d) {
  bool travelling = false;
  while (at < end) {
    if (end - at < 2) {
      AddWarning(d, DesignWarningKind::Cut, at);
      return true;
    }
    const uint8_t x = file.U8(at), y = file.U8(at + 1);
    if (x != vp3::kEscape) {
      travelling = false;
      // Record y points down and the design's up: bytes 0x05 0xFB (5, -5) become the move (5, 5).
      if (!AppendMove(d, DesignRecordKind::Stitch, file.I8(at), -file.I8(at + 1), at)) return false;
      at += 2;
      continue;
    }
    if (y == vp3::kLongMove) {
      if (end - at < 6) {
        AddWarning(d, DesignWarningKind::Cut, at);
        return true;
      }
      // Machines sew the end of every move: after a cut it is a travel that lands with a
      // stitch, otherwise a long stitch.
      const int64_t dx = file.I16Be(at + 2), dy = -static_cast<int64_t>(file.I16Be(at + 4));
      if (travelling && !AppendMove(d, DesignRecordKind::Jump, dx, dy, at)) return false;
      // After a cut the jump has covered the distance, so the stitch is 0, 0: a long move of 300,
      // 200 gives Jump (300, -200), then Stitch (0, 0).
      if (!AppendMove(d, DesignRecordKind::Stitch, travelling ? 0 : dx, travelling ? 0 : dy, at))
        return false;
      at += 6;
    } else if (y == vp3::kLongMoveEnd) {
      // The closing pair is a record of its own without effect, so a long move that lacks it still
      // reads.
      at += 2;
    } else if (y == vp3::kCut) {
      if (!AppendMove(d, DesignRecordKind::Trim, 0, 0, at)) return false;
      travelling = true;
      at += 2;
    } else {
      AddWarning(d, DesignWarningKind::Malformed, at, "0x80 " + std::to_string(y));
      at += 2;
    }
  }
  return true;
}

}  // namespace

DesignRead ReadVp3(const uint8_t* data, size_t size, const ReadLimits& limits) {
  DesignRead result;
  result.design.recordLimit = limits.records;
  const FileBytes file{data, size};
  if (!file.StartsWith(0, vp3::kMagic) || !file.Has(5, 1) || file.U8(5) != 0) {
    result.error = "není to soubor VP3";
    return result;
  }
  Design& d = result.design;
  d.format = "VP3";
  Cursor c{file, 6, size};
  c.Bytes();  // the producer
  const size_t fileEnd = c.Block(d, vp3::kFileTag);
  c.end = fileEnd;
  c.Bytes();  // the note
  // Extents, record count and five single bytes. The colour block count among them is passed over;
  // the design block's 16-bit one is used.
  c.Skip(16 + 4 + 5);
  const size_t designEnd = c.Block(d, vp3::kDesignTag);
  c.end = designEnd;
  // Held in 64 bits so that adding a block's 32-bit start cannot overflow.
  const int64_t centreX = c.I32(), centreY = c.I32();
  c.Skip(3 + 16 + 8);
  d.name = c.Utf16();
  c.Skip(24);
  c.Bytes();  // the producer
  const uint32_t blocks = c.U16();
  if (!c.ok) {
    result.error = "hlavička VP3 je useknutá (bajt " + std::to_string(c.at) + ")";
    return result;
  }
  result.ok = true;
  uint32_t read = 0;
  for (; read < blocks; ++read) {
    if (read > 0) AppendMove(d, DesignRecordKind::ColourChange, 0, 0, c.at);
    // The previous block narrowed the end; without this reset the next block's header would not
    // fit.
    c.end = designEnd;
    const size_t blockAt = c.at;
    const size_t blockEnd = c.Block(d, vp3::kColourTag);
    c.end = blockEnd;
    // Summed before rounding: 140 + 140 gives 3, where rounding each first would give 2.
    const int64_t startX = FromHeader(c.I32() + centreX), startY = FromHeader(c.I32() + centreY);
    DesignThread t;
    const uint32_t colours = c.U8();
    c.U8();  // transition
    // Only the first colour is kept; the others are read to reach the fields after them.
    for (uint32_t i = 0; i < colours && c.ok; ++i) {
      const uint32_t rgb = c.U24();
      if (i == 0)
        t.rgb = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                 static_cast<uint8_t>(rgb)};
      c.Skip(3);  // parts, length
    }
    c.Skip(2);  // type, weight
    t.code = c.Bytes();
    t.name = c.Bytes();
    t.chart = c.Bytes();
    t.known = colours > 0;
    c.Skip(8);  // the block's shift
    const size_t stitchesEnd = c.Block(d, vp3::kStitchTag);
    c.Skip(3);  // 0x0A 0xF6 0x00
    if (!c.ok) {
      AddWarning(d, DesignWarningKind::Cut, blockAt);
      break;
    }
    if (limits.threads) d.threads.push_back(t);
    const DesignRecord last = LastPosition(d);
    // Records are relative but a block's start is a position, so the gap from the last record
    // becomes a jump.
    if ((startX != last.x || startY != last.y) &&
        !AppendMove(d, DesignRecordKind::Jump, startX - last.x, startY - last.y, blockAt))
      break;
    if (!ReadRecords(file, c.at, stitchesEnd, d)) break;
    // Goes by the block's length, not by where the records stopped, which also passes the closing
    // zero byte.
    c.at = blockEnd;
  }
  if (read < blocks) {
    AddWarning(d, DesignWarningKind::BadCount, c.at, "barevných bloků", static_cast<long>(blocks),
               static_cast<long>(read));
  }
  // Also reached after a break, so a partly read design is still closed and finished.
  AppendEnd(d);
  FinishDesign(d);
  return result;
}
