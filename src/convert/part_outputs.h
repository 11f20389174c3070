// The files of a design cut into parts (--split): each part's DST and home machines' files,
// named after the whole design's with the part's number, checked for the hoop and read back, and
// the parts in the JSON report. The parts themselves come with the conversion (ConversionPart).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "design/design.h"
#include "design/formats/design_formats.h"
#include "design/home_files.h"
#include "design/part_plan.h"

// "OBRAZKY/KVET.DST" -> "OBRAZKY/KVET-2.DST": the number before the name's extension.
std::string PartPath(const std::string& path, int32_t number);

// "OBRAZKY/KVET.DST" -> "OBRAZKY/KVET-parts.pdf": the layout sheet beside the parts.
std::string PartSheetPath(const std::string& dstPath);

// One file of a part, as the command line writes it through a temporary.
struct PartFile {
  std::optional<DesignFormat> home;  // none: the part's DST
  std::string path;
  std::string temporary;  // where it is written until all outputs are complete
};

struct PartResult {
  int32_t number = 0;  // from 1, in sewing order
  PartRect rect;
  std::vector<PartFile> files;  // the DST first
  double widthMm = 0;
  double heightMm = 0;
  long stitches = 0;
  std::vector<HomeFileFinding> findings;
  std::vector<std::vector<uint8_t>> homeBytes;  // one per file after the DST
};

// A converted part's number, rectangle and figures, without files yet.
PartResult PartResultOf(const ConversionPart& part);

// The home files of `part` (its files after the DST) from its design, each checked against the
// hoop of `check` and read back; without a home format the DST is checked, as for a whole
// design. "" when all are made; else the fault (a refused file), and nothing of the parts is to
// be kept.
std::string PartHomeFiles(const Design& design, const MachineCheckOptions& check,
                          const std::string& jefDate, PartResult& part);

// The parts as JSON: [{"number": 1, "x": ..., "y": ..., "width": ..., "height": ...,
// "files": [...], "width_mm": ..., "height_mm": ..., "stitches": ..., "checks": [...]}, ...].
std::string PartsJson(const std::vector<PartResult>& parts);
