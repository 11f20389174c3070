#include "design/formats/exp_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "design/formats/exp_format.h"
#include "design/formats/format_bytes.h"

DesignRead ReadExp(const uint8_t* data, size_t size, const ReadLimits& limits) {
  DesignRead result;
  result.design.recordLimit = limits.records;
  result.ok = true;
  Design& d = result.design;
  d.format = "EXP";
  const FileBytes file{data, size};
  size_t at = 0;
  while (at < size) {
    const size_t length = file.U8(at) == exp_format::kCommand ? 4 : 2;
    if (!file.Has(at, length)) {
      AddWarning(d, DesignWarningKind::Cut, at);
      break;
    }
    bool ok = true;
    if (length == 2) {
      ok = AppendMove(d, DesignRecordKind::Stitch, file.I8(at), file.I8(at + 1), at);
    } else {
      const uint8_t command = file.U8(at + 1);
      const int dx = file.I8(at + 2), dy = file.I8(at + 3);
      if (command == exp_format::kColourChange) {
        ok = AppendMove(d, DesignRecordKind::ColourChange, dx, dy, at);
      } else if (command == exp_format::kJump) {
        ok = AppendMove(d, DesignRecordKind::Jump, dx, dy, at);
      } else if (command == exp_format::kOtherWritersTrim) {
        ok = AppendMove(d, DesignRecordKind::Trim, 0, 0, at);
      } else {
        AddWarning(d, DesignWarningKind::Malformed, at, "0x80 " + std::to_string(command));
      }
    }
    if (!ok) break;
    at += length;
  }
  AppendEnd(d);
  FinishDesign(d);
  return result;
}

namespace {

// The length of the text character at `at` (1 to 4 bytes), or 0 when it is none. A character
// cut by the end of the bytes counts as text.
size_t TextCharacter(const uint8_t* data, size_t size, size_t at) {
  const uint8_t c = data[at];
  if ((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A)
    return 1;
  // 0xC0 and 0xC1 could only start overlong UTF-8 forms, and 0xF5 upwards would lie beyond
  // Unicode, so neither counts as text.
  const size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  for (size_t i = 1; i < length && at + i < size; ++i) {
    if ((data[at + i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// True for no bytes at all, which is why NotExpReason tests for an empty file first. A character
// that starts inside the window may end beyond it, since TextCharacter is bounded by the whole
// size.
bool StartsAsText(const uint8_t* data, size_t size) {
  const size_t window = std::min<size_t>(size, 64);
  for (size_t at = 0; at < window;) {
    const size_t length = TextCharacter(data, size, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

std::string NotExpReason(const uint8_t* data, size_t size) {
  if (size == 0) return "prázdný soubor";
  if (StartsAsText(data, size)) return "je to text";
  const FileBytes file{data, size};
  size_t known = 0, unknown = 0;
  bool cut = false;
  // Where plain stitches lead: bytes without a single command whose stitches walk past the
  // position limit are no design (64 MB of one byte, say), not an EXP that runs for kilometres.
  int64_t x = 0, y = 0;
  bool leaves = false;
  for (size_t at = 0; at < size;) {
    const size_t length = file.U8(at) == exp_format::kCommand ? 4 : 2;
    if (!file.Has(at, length)) {
      cut = true;
      break;
    }
    if (length == 2 && !leaves) {
      x += file.I8(at);
      y += file.I8(at + 1);
      leaves = x < -kPositionLimit || x > kPositionLimit || y < -kPositionLimit ||
               y > kPositionLimit;
    }
    if (length == 4) {
      // Known as writers make them: a jump with its move, a colour change with none, the other
      // writers' trim as 0x07 0x00. The reader takes the last two with any bytes after them.
      const uint8_t command = file.U8(at + 1);
      const uint16_t after = file.U16Be(at + 2);
      if (command == exp_format::kJump || (command == exp_format::kColourChange && after == 0) ||
          (command == exp_format::kOtherWritersTrim && after == 0x0700)) {
        ++known;
      } else if (command != exp_format::kColourChange && command != exp_format::kOtherWritersTrim) {
        ++unknown;
      }
    }
    at += length;
  }
  if (unknown > known || (cut && unknown > 0)) return "příkazy, které žádný zápis EXP nedává";
  if (leaves && known == 0 && unknown == 0)
    return "samé stehy, které vedou dál než " + std::to_string(kPositionLimit / 10000) +
           " m od počátku";
  return "";
}
