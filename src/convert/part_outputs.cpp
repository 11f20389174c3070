#include "convert/part_outputs.h"

#include <cstdio>

#include "convert/part_stitching.h"
#include "design/design_summary.h"
#include "design/text_bytes.h"
#include "output/colour_list.h"
#include "output/dst_writer.h"
#include "stitch/dst_encoder.h"

namespace {

// The DST just written for a part, from the stores that wrote it.
std::vector<uint8_t> PartDstBytes() {
  std::vector<uint8_t> bytes(DstHeader, DstHeader + kDstHeaderBytes);
  bytes.insert(bytes.end(), StitchBuffer, StitchBuffer + StitchBufferFill);
  bytes.push_back(0x1A);
  return bytes;
}

std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Where the file name's extension begins in `path`, or its end without one.
size_t StemEnd(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return extension ? dot : path.size();
}

}  // namespace

bool StoredDesignFitsHoop(const HoopSize& hoop) {
  // The machine check's hoop rule on the stored extents' corners: its verdict on the design.
  Design corners;
  corners.records = {{DesignRecordKind::Stitch, DesignExtents.minX, DesignExtents.minY},
                     {DesignRecordKind::Stitch, DesignExtents.maxX, DesignExtents.maxY}};
  MachineCheckOptions check;
  check.hoop = hoop;
  for (const CheckMessage& m : CheckForMachine(corners, DesignFormat::Dst, check)) {
    if (m.kind == CheckKind::TooBig || m.kind == CheckKind::FitsTurned) return false;
  }
  return true;
}

std::string PartPath(const std::string& path, int32_t number) {
  const size_t cut = StemEnd(path);
  return path.substr(0, cut) + "-" + std::to_string(number) + path.substr(cut);
}

std::string PartSheetPath(const std::string& dstPath) {
  return dstPath.substr(0, StemEnd(dstPath)) + "-parts.pdf";
}

std::string PartColourList(const std::string& wholeList, const int32_t* lines, int32_t count,
                           bool marksBlock) {
  std::vector<std::string> listed;
  for (size_t at = 0; at < wholeList.size();) {
    size_t end = wholeList.find("\r\n", at);
    end = end == std::string::npos ? wholeList.size() : end + 2;
    listed.push_back(wholeList.substr(at, end - at));
    at = end;
  }
  std::string list;
  for (int32_t i = 0; i < count; ++i) {
    const size_t line = static_cast<size_t>(lines[i]);
    if (line < listed.size()) list += listed[line];
  }
  if (!marksBlock) return list;
  // The marks in black, or in white before a black first colour: a colour of their own, so
  // that the machine stops between the marks and the design.
  const Pixel black{0, 0, 0}, white{255, 255, 255};
  const std::string first = ColourListLine(black).c_str();
  const Pixel marks = list.compare(0, first.size(), first) == 0 ? white : black;
  return std::string(ColourListLine(marks).c_str()) + "\r\n" + list;
}

std::string ConvertParts(const PartsRequest& request, std::vector<PartResult>& parts) {
  const PreparedPicture& picture = *request.picture;
  const ColourOrder order = WholeColourOrder(picture);
  for (PartResult& part : parts) {
    const std::vector<GridPoint> marks =
        request.marks ? PartMarks(part.rect, request.plan.parts) : std::vector<GridPoint>{};
    PartColours colours;
    const Text dst = part.files[0].temporary.c_str();
    if (ConvertPart(picture, order, part.rect, marks, dst,
                    PartLabel(request.label.c_str(), part.number), colours) != 0)
      return part.files[0].path + " nelze zapsat";
    const std::vector<uint8_t> bytes = PartDstBytes();
    part.colourList =
        PartColourList(request.colourList, colours.lines, colours.count, !marks.empty());
    const Design design = ConvertedDesign(bytes.data(), bytes.size(), part.colourList);
    const DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
    part.widthMm = summary.widthMm;
    part.heightMm = summary.heightMm;
    part.stitches = summary.stitches;
    std::vector<HomeFileRequest> requests;
    // Without a home format the DST is checked, as for a whole design.
    if (part.files.size() == 1) requests.push_back({DesignFormat::Dst, part.files[0].path, true});
    for (size_t i = 1; i < part.files.size(); ++i)
      requests.push_back({*part.files[i].home, part.files[i].path});
    HomeFiles home = PrepareHomeFiles(design, requests, request.check, request.jefDate);
    part.findings = home.findings;
    if (!home.fault.empty()) return home.fault;
    if (part.files.size() > 1) part.homeBytes = std::move(home.bytes);
  }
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
    for (size_t i = 0; i < part.findings.size(); ++i) {
      const std::string file = "\"file\": " + JsonString(PrintableText(part.findings[i].path)) + ", ";
      j += std::string(i ? ", " : "") + CheckMessageJson(part.findings[i].check, file);
    }
    j += "]}";
  }
  return j + "]";
}
