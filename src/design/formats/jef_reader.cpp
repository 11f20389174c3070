/*
 * Turns the bytes of a JEF file into a Design in one forward pass. Two checks of the fixed header
 * can refuse the file; after them each problem is only a warning, and the records read so far
 * stay. The stitch walk starts at the offset the header gives and counts points as it goes, so
 * that the header's counts can be compared with what was found. Threads come last, since their
 * number depends on the blocks the walk made.
 */
#include "design/formats/jef_reader.h"

#include <string>

#include "design/formats/format_bytes.h"
#include "design/formats/jef_format.h"
#include "design/threads/palette_match.h"

DesignRead ReadJef(const uint8_t* data, size_t size, const ReadLimits& limits) {
  DesignRead result;
  result.design.recordLimit = limits.records;
  const FileBytes file{data, size};
  if (!file.Has(0, jef::kFixedHeader)) {
    result.error = "soubor JEF je příliš krátký";
    return result;
  }
  const uint32_t stitchesAt = file.U32Le(0);
  if (stitchesAt < jef::kFixedHeader || stitchesAt > size) {
    result.error = "odkaz na stehy (" + std::to_string(stitchesAt) + ") míří mimo soubor";
    return result;
  }
  result.ok = true;
  Design& d = result.design;
  d.format = "JEF";

  const uint32_t colours = file.U32Le(jef::kColoursAt);
  // The palette indices that fit before the stitches.
  const size_t listed = std::min<size_t>(colours, (stitchesAt - jef::kFixedHeader) / 4);
  // The colour list between the fixed header and the stitches holds 8 bytes a colour.
  if (stitchesAt != jef::kFixedHeader + 8ull * colours) {
    // The second number is how many colours the list has room for: an offset of 0x84 leaves 0x10
    // bytes, so two.
    AddWarning(d, DesignWarningKind::BadCount, jef::kColoursAt, "barev v seznamu",
               static_cast<long>(colours), static_cast<long>((stitchesAt - jef::kFixedHeader) / 8));
  }

  size_t at = stitchesAt;
  uint32_t points = 0;
  bool ended = false;
  // True after a jump of (0, 0) until a stitch, a colour change or a jump that moves, so three
  // such jumps in a row append one Trim.
  bool inTrim = false;
  while (!ended) {
    if (!file.Has(at, 2)) {
      AddWarning(d, file.Has(at, 1) ? DesignWarningKind::Cut : DesignWarningKind::NoEnd, at);
      break;
    }
    const uint8_t b0 = file.U8(at);
    if (b0 != jef::kCommand) {
      inTrim = false;
      if (!AppendMove(d, DesignRecordKind::Stitch, file.I8(at), file.I8(at + 1), at)) break;
      points += jef::kStitchPoints;
      at += 2;
      continue;
    }
    const uint8_t command = file.U8(at + 1);
    if (command == jef::kEnd) {
      points += jef::kEndPoints;
      AppendEnd(d);
      at += 2;
      ended = true;
      break;
    }
    // The two-byte end was handled above; from here a command has two more bytes, which must exist
    // before they are read.
    if (!file.Has(at, 4)) {
      AddWarning(d, DesignWarningKind::Cut, at);
      break;
    }
    const int dx = file.I8(at + 2), dy = file.I8(at + 3);
    points += jef::kCommandPoints;
    bool ok = true;
    if (command == jef::kColourChange) {
      inTrim = false;
      ok = AppendMove(d, DesignRecordKind::ColourChange, dx, dy, at);
    } else if (command == jef::kMove && dx == 0 && dy == 0) {
      if (!inTrim) ok = AppendMove(d, DesignRecordKind::Trim, 0, 0, at);
      inTrim = true;
    } else if (command == jef::kMove) {
      inTrim = false;
      ok = AppendMove(d, DesignRecordKind::Jump, dx, dy, at);
    } else {
      // An unknown command adds no record, but its four bytes are skipped and its points counted,
      // so the walk goes on at the next record.
      AddWarning(d, DesignWarningKind::Malformed, at, "0x80 " + std::to_string(command));
    }
    if (!ok) break;
    at += 4;
  }
  if (ended && at < size) AddWarning(d, DesignWarningKind::TrailingBytes, at);

  const size_t blocks = BlockCount(d);
  if (blocks != colours) {
    AddWarning(d, DesignWarningKind::BadCount, jef::kColoursAt, "barev", static_cast<long>(colours),
               static_cast<long>(blocks));
  }
  const uint32_t headerPoints = file.U32Le(jef::kPointsAt);
  // Only a walk that met the end has a full count to compare.
  if (ended && headerPoints != points) {
    AddWarning(d, DesignWarningKind::BadCount, jef::kPointsAt, "bodů",
               static_cast<long>(headerPoints), static_cast<long>(points));
  }
  for (size_t i = 0; limits.threads && i < blocks && i < listed; ++i) {
    d.threads.push_back(PaletteThread(jef::kChart, file.I32Le(jef::kFixedHeader + 4 * i), i));
  }
  FinishDesign(d);
  return result;
}
