// The home-machine formats side by side: telling them apart by content, reading any of them,
// and writing one with its read-back check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design.h"
#include "design/formats/format_moves.h"

enum class DesignFormat : uint8_t { Dst, Pes, Jef, Exp, Vp3 };

// "DST", "PES", "JEF", "EXP", "VP3".
std::string_view FormatName(DesignFormat format);
// The format for a name in either case ("pes", "PES"), or none.
std::optional<DesignFormat> FormatByName(std::string_view name);

// The format a file's bytes are in: PES (or bare PEC) by "#PES"/"#PEC", VP3 by "%vsm%", DST by
// a 512-byte header starting "LA:" or blank (IsBlankDstHeader), JEF by a stitch offset that
// matches its colour count and lies in the file, or by its date (or by its header, 0x14 and the
// date, in a file cut before the stitches); anything else is read as EXP, which has no header.
DesignFormat DetectFormat(const uint8_t* data, size_t size);
// The format as DetectFormat finds it; not ok when no format's header claims the bytes and they
// are no EXP design either (NotExpReason), with why in Czech.
struct RecognisedFormat {
  bool ok = false;
  std::string error;
  DesignFormat format = DesignFormat::Exp;
};
RecognisedFormat RecogniseFormat(const uint8_t* data, size_t size);

// Reads a file of the detected format (a DST with no colour list: the fixed palette).
DesignRead ReadDesign(const uint8_t* data, size_t size);
// With `limits`, less is kept: the records past limits.records are counted in
// Design::recordsPast (RecordsRead says how many the file has), for an output that takes no
// more; without threads, the records alone.
DesignRead ReadDesignAs(DesignFormat format, const uint8_t* data, size_t size,
                        const ReadLimits& limits = {});

// The range one record of the format holds.
MoveRange FormatRange(DesignFormat format);

// The most colour blocks a file of the format holds (0: no limit).
size_t FormatMaxBlocks(DesignFormat format);

// Encodes the design in `format` (`jefDate` as WriteJef takes it), reads
// the bytes back with this program's reader of the format and compares them with the design
// (CompareSewn). Not ok when the writer refuses the design (its message), or when the read-back
// differs: then `error` starts "chyba programu:" and says what differed, and nothing should be
// written.
EncodedFile EncodeChecked(const Design& design, DesignFormat format, const std::string& jefDate);
