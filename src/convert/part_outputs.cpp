/*
 * Names a part's files after the whole design's, takes over a converted part's figures, makes its
 * home files and prints the parts as JSON. PartResultOf leaves the file list empty, so the caller
 * fills it, the DST first, before PartHomeFiles reads it. The findings stored there are what
 * PartsJson later prints as the part's checks.
 */
#include "convert/part_outputs.h"

#include <cstdio>
#include <utility>

#include "design/design_summary.h"
#include "design/text_bytes.h"

namespace {

// One decimal place: 12.34 gives "12.3". snprintf cuts a text that would not fit the buffer.
std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Where the file name's extension begins in `path`, or its end without one.
size_t StemEnd(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: in "v1.2/KVET" the dot is at 2 and the
  // slash at 4, so the path's full length, 9, is returned.
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return extension ? dot : path.size();
}

}  // namespace

std::string PartPath(const std::string& path, int32_t number) {
  const size_t cut = StemEnd(path);
  return path.substr(0, cut) + "-" + std::to_string(number) + path.substr(cut);
}

std::string PartSheetPath(const std::string& dstPath) {
  return dstPath.substr(0, StemEnd(dstPath)) + "-parts.pdf";
}

PartResult PartResultOf(const ConversionPart& part) {
  PartResult result;
  result.number = part.number;
  result.rect = part.rect;
  result.widthMm = part.widthMm;
  result.heightMm = part.heightMm;
  result.stitches = part.stitches;
  return result;
}

std::string PartHomeFiles(const Design& design, const MachineCheckOptions& check,
                          const std::string& jefDate, PartResult& part) {
  std::vector<HomeFileRequest> requests;
  // A DST alone is requested so that it still gets its findings. With home files it is left out,
  // and each file after it must have `home` set, since it is dereferenced below.
  if (part.files.size() == 1) requests.push_back({DesignFormat::Dst, part.files[0].path, true});
  for (size_t i = 1; i < part.files.size(); ++i)
    requests.push_back({*part.files[i].home, part.files[i].path});
  HomeFiles home = PrepareHomeFiles(design, requests, check, jefDate);
  // Stored before the fault is looked at, so a refused part keeps its findings too.
  part.findings = home.findings;
  if (!home.fault.empty()) return home.fault;
  // For a DST alone homeBytes is left as it was, so it holds home files only.
  if (part.files.size() > 1) part.homeBytes = std::move(home.bytes);
  return "";
}

std::string PartsJson(const std::vector<PartResult>& parts) {
  std::string j = "[";
  for (size_t p = 0; p < parts.size(); ++p) {
    const PartResult& part = parts[p];
    j += std::string(p ? ", " : "") + "{\"number\": " + std::to_string(part.number) +
         ", \"x\": " + std::to_string(part.rect.x) + ", \"y\": " + std::to_string(part.rect.y) +
         ", \"width\": " + std::to_string(part.rect.width) +
         ", \"height\": " + std::to_string(part.rect.height) + ", \"files\": [";
    for (size_t i = 0; i < part.files.size(); ++i)
      j += std::string(i ? ", " : "") + JsonString(PrintableText(part.files[i].path));
    j += "], \"width_mm\": " + Decimal(part.widthMm) + ", \"height_mm\": " +
         Decimal(part.heightMm) + ", \"stitches\": " + std::to_string(part.stitches) +
         ", \"checks\": [";
    // A part's findings may concern several files, so each one names its own.
    for (size_t i = 0; i < part.findings.size(); ++i) {
      const std::string file = "\"file\": " + JsonString(PrintableText(part.findings[i].path)) + ", ";
      j += std::string(i ? ", " : "") + CheckMessageJson(part.findings[i].check, file);
    }
    j += "]}";
  }
  return j + "]";
}
