#include "design/formats/exp_reader.h"

#include <string>

#include "design/formats/exp_format.h"
#include "design/formats/format_bytes.h"

DesignRead ReadExp(const uint8_t* data, size_t size) {
  DesignRead result;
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
  d.records.push_back({DesignRecordKind::End, LastPosition(d).x, LastPosition(d).y});
  FitThreads(d);
  return result;
}
