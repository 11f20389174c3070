/*
 * Reads the PEC part of a PES or PEC file into a Design. The magic tells where that part starts,
 * and the later offsets are counted from there. Once the part's header is known to be in the file,
 * problems only add warnings. The stitches are decoded up to the end byte, and the offset after it
 * serves two checks, the declared length and the room for the icons; both are left out when no end
 * was reached.
 */
#include "design/formats/pes_reader.h"

#include <string>

#include "design/formats/format_bytes.h"
#include "design/formats/pes_format.h"
#include "design/threads/palette_match.h"

namespace {

// Flipping the sign bit and then subtracting it maps the upper half to negative numbers: with 7
// bits, 0x7D becomes 0x3D = 61, and 61 - 64 = -3, while 0x05 stays 5.
int32_t SignExtend(uint32_t value, int bits) {
  const uint32_t sign = 1u << (bits - 1);
  value &= (1u << bits) - 1;
  return static_cast<int32_t>(value ^ sign) - static_cast<int32_t>(sign);
}

// One axis of a move at `at`: its value, its flags and its length in bytes (0: cut).
struct Axis {
  int32_t value = 0;
  uint8_t flags = 0;
  size_t bytes = 0;
};

Axis ReadAxis(const FileBytes& file, size_t at) {
  Axis a;
  if (!file.Has(at, 1)) return a;
  const uint8_t b = file.U8(at);
  if (!(b & pes::kLongFlag)) {
    a.value = SignExtend(b, 7);
    a.bytes = 1;
    return a;
  }
  if (!file.Has(at, 2)) return a;
  // The low four bits of the first byte are the top of the value: 0x8F 0x9C gives 0xF9C, which is
  // -100.
  a.value = SignExtend(static_cast<uint32_t>(b & 0x0F) << 8 | file.U8(at + 1), 12);
  a.flags = b & (pes::kJumpFlag | pes::kTrimFlag);
  a.bytes = 2;
  return a;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// The stitches from `at`; returns the offset after the end byte, or 0 when there is none.
size_t ReadStitches(const FileBytes& file, size_t at, Design& d) {
  int changes = 0;
  while (true) {
    if (!file.Has(at, 1)) {
      AddWarning(d, DesignWarningKind::NoEnd, at);
      return 0;
    }
    const uint8_t b = file.U8(at);
    if (b == pes::kEnd) {
      AppendEnd(d);
      return at + 1;
    }
    if (b == pes::kChange0) {
      if (!file.Has(at, 3)) {
        AddWarning(d, DesignWarningKind::Cut, at);
        return 0;
      }
      if (file.U8(at + 1) != pes::kChange1) {
        AddWarning(d, DesignWarningKind::Malformed, at, "0xFE");
        return 0;
      }
      ++changes;
      AppendMove(d, DesignRecordKind::ColourChange, 0, 0, at);
      // The third byte, the alternating 2 or 1, is stepped over without a check.
      at += 3;
      continue;
    }
    // Each axis has its own length, so y starts where x ended and a move takes two to four bytes.
    const Axis x = ReadAxis(file, at);
    const Axis y = x.bytes ? ReadAxis(file, at + x.bytes) : Axis{};
    if (!y.bytes) {
      AddWarning(d, DesignWarningKind::Cut, at);
      return 0;
    }
    // A flag on either axis counts for the whole move, and a trim wins over a jump.
    const uint8_t flags = x.flags | y.flags;
    const int64_t dx = x.value, dy = -static_cast<int64_t>(y.value);
    bool ok = true;
    if (flags & pes::kTrimFlag) {
      // The trim is recorded before its move, so it stays where the thread was and the travel
      // follows as a jump.
      ok = AppendMove(d, DesignRecordKind::Trim, 0, 0, at);
      if (ok && (dx != 0 || dy != 0)) ok = AppendMove(d, DesignRecordKind::Jump, dx, dy, at);
    } else {
      const bool jump = flags & pes::kJumpFlag;
      // A jump that does not move (how a design that starts with a colour change fills the
      // first move's bytes) is nothing to sew or travel.
      if (!jump || dx != 0 || dy != 0)
        ok = AppendMove(d, jump ? DesignRecordKind::Jump : DesignRecordKind::Stitch, dx, dy, at);
    }
    // 0 can stand for "no end", as the stitches start at 528 or later.
    if (!ok) return 0;
    at += x.bytes + y.bytes;
  }
}

}  // namespace

DesignRead ReadPes(const uint8_t* data, size_t size, const ReadLimits& limits) {
  DesignRead result;
  result.design.recordLimit = limits.records;
  const FileBytes file{data, size};
  size_t pec = 0;
  if (file.StartsWith(0, pes::kPesAnyVersion)) {
    if (!file.Has(pes::kPecOffsetField, 4)) {
      result.error = "soubor PES je příliš krátký";
      return result;
    }
    pec = file.U32Le(pes::kPecOffsetField);
    result.design.format = "PES";
  } else if (file.StartsWith(0, pes::kPecMagic)) {
    // A bare PEC file has its part right after the eight characters of the magic.
    pec = 8;
    result.design.format = "PEC";
  } else {
    result.error = "není to soubor PES";
    return result;
  }
  // After this check the part's fixed fields and its palette indices (at most 256, from 49) can be
  // read without another.
  if (!file.Has(pec, pes::kStitchesAt)) {
    result.error = "část PEC (bajt " + std::to_string(pec) + ") leží za koncem souboru";
    return result;
  }
  result.ok = true;
  Design& d = result.design;
  // The 3 skips the characters "LA:" before the name.
  d.name = TrimRight(file.Text(pec + pes::kLabelAt + 3, pes::kLabelChars));
  const size_t colours = static_cast<size_t>(file.U8(pec + pes::kColourCountAt)) + 1;

  const size_t stitchEnd = ReadStitches(file, pec + pes::kStitchesAt, d);
  const size_t declaredEnd = pec + pes::kHeaderBytes + file.U24Le(pec + pes::kStitchLengthAt);
  if (stitchEnd != 0 && stitchEnd != declaredEnd) {
    AddWarning(d, DesignWarningKind::BadCount, pec + pes::kStitchLengthAt, "délka stehů",
               static_cast<long>(declaredEnd - pec - pes::kHeaderBytes),
               static_cast<long>(stitchEnd - pec - pes::kHeaderBytes));
  }
  const size_t blocks = BlockCount(d);
  // The icons follow the stitches: one of the whole design and one per block.
  if (stitchEnd != 0 && !file.Has(stitchEnd, (colours + 1) * pes::kIconBytes)) {
    AddWarning(d, DesignWarningKind::Cut, size, "ikony");
  }
  if (blocks != colours) {
    AddWarning(d, DesignWarningKind::BadCount, pec + pes::kColourCountAt, "barev",
               static_cast<long>(colours), static_cast<long>(blocks));
  }
  for (size_t i = 0; limits.threads && i < blocks; ++i) {
    if (i < colours) {
      d.threads.push_back(PaletteThread(pes::kChart, file.U8(pec + pes::kColourIndicesAt + i), i));
    }
  }
  FinishDesign(d);
  return result;
}
