#include "design/formats/design_formats.h"

#include <cctype>

#include "design/dst_design_writer.h"
#include "design/dst_reader.h"
#include "design/formats/exp_reader.h"
#include "design/formats/exp_writer.h"
#include "design/formats/format_bytes.h"
#include "design/formats/jef_format.h"
#include "design/formats/jef_reader.h"
#include "design/formats/jef_writer.h"
#include "design/formats/pes_format.h"
#include "design/formats/pes_reader.h"
#include "design/formats/pes_writer.h"
#include "design/formats/vp3_format.h"
#include "design/formats/vp3_reader.h"
#include "design/formats/vp3_writer.h"

namespace {

constexpr DesignFormat kFormats[] = {DesignFormat::Dst, DesignFormat::Pes, DesignFormat::Jef,
                                     DesignFormat::Exp, DesignFormat::Vp3};

}  // namespace

std::string_view FormatName(DesignFormat format) {
  switch (format) {
    case DesignFormat::Dst: return "DST";
    case DesignFormat::Pes: return "PES";
    case DesignFormat::Jef: return "JEF";
    case DesignFormat::Exp: return "EXP";
    case DesignFormat::Vp3: return "VP3";
  }
  return "";
}

std::optional<DesignFormat> FormatByName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (DesignFormat f : kFormats) {
    if (FormatName(f) == upper) return f;
  }
  return std::nullopt;
}

DesignFormat DetectFormat(const uint8_t* data, size_t size) {
  const FileBytes file{data, size};
  if (file.StartsWith(0, pes::kPesAnyVersion) || file.StartsWith(0, pes::kPecMagic))
    return DesignFormat::Pes;
  if (file.StartsWith(0, vp3::kMagic)) return DesignFormat::Vp3;
  if (size >= 512 && file.StartsWith(0, "LA:")) return DesignFormat::Dst;
  if (IsBlankDstHeader(data, size)) return DesignFormat::Dst;
  if (file.Has(0, jef::kFixedHeader)) {
    const uint64_t offset = file.U32Le(0), colours = file.U32Le(jef::kColoursAt);
    if (offset == jef::kFixedHeader + 8 * colours && offset <= size) return DesignFormat::Jef;
    // A colour count that disagrees with the offset is damage to a JEF, not an EXP, when the
    // date is there and the offset leads to stitches: the reader warns of the count.
    bool dated = true;
    for (size_t i = 0; i < jef::kDateChars; ++i) {
      const uint8_t c = file.U8(jef::kDateAt + i);
      dated = dated && c >= '0' && c <= '9';
    }
    // Dated, it is a JEF even when the offset points past the end: the JEF reader says so.
    if (dated && offset >= jef::kFixedHeader) return DesignFormat::Jef;
  }
  return DesignFormat::Exp;
}

std::optional<DesignFormat> RecogniseFormat(const uint8_t* data, size_t size, std::string& why) {
  const DesignFormat format = DetectFormat(data, size);
  if (format != DesignFormat::Exp) return format;
  why = NotExpReason(data, size);
  if (!why.empty()) return std::nullopt;
  return format;
}

DesignRead ReadDesignAs(DesignFormat format, const uint8_t* data, size_t size) {
  switch (format) {
    case DesignFormat::Dst: {
      DesignRead result;
      const DstDesign dst = ReadDst(data, size);
      result.ok = dst.ok;
      result.error = dst.error;
      if (dst.ok) result.design = DesignFromDst(dst, {});
      return result;
    }
    case DesignFormat::Pes: return ReadPes(data, size);
    case DesignFormat::Jef: return ReadJef(data, size);
    case DesignFormat::Exp: return ReadExp(data, size);
    case DesignFormat::Vp3: return ReadVp3(data, size);
  }
  return {};
}

DesignRead ReadDesign(const uint8_t* data, size_t size) {
  return ReadDesignAs(DetectFormat(data, size), data, size);
}

MoveRange FormatRange(DesignFormat format) {
  switch (format) {
    case DesignFormat::Dst: return kDstRange;
    case DesignFormat::Pes: return kPesRange;
    case DesignFormat::Jef: return kJefRange;
    case DesignFormat::Exp: return kExpRange;
    case DesignFormat::Vp3: return kVp3Range;
  }
  return {};
}

size_t FormatMaxBlocks(DesignFormat format) {
  switch (format) {
    case DesignFormat::Pes: return pes::kMaxBlocks;
    case DesignFormat::Vp3: return vp3::kMaxBlocks;
    case DesignFormat::Dst:
    case DesignFormat::Jef:
    case DesignFormat::Exp: break;
  }
  return 0;
}

EncodedFile EncodeChecked(const Design& design, DesignFormat format, const std::string& jefDate) {
  EncodedFile file;
  switch (format) {
    case DesignFormat::Pes: file = WritePes(design); break;
    case DesignFormat::Jef: file = WriteJef(design, jefDate); break;
    case DesignFormat::Exp: file = WriteExp(design); break;
    case DesignFormat::Vp3: file = WriteVp3(design); break;
    case DesignFormat::Dst: file = WriteDstDesign(design); break;
  }
  if (!file.ok) return file;
  const DesignRead back = ReadDesignAs(format, file.bytes.data(), file.bytes.size());
  std::string difference;
  if (!back.ok) {
    difference = back.error;
  } else if (!back.design.warnings.empty()) {
    difference = DescribeWarning(back.design.warnings.front());
  } else {
    difference = CompareSewn(design, back.design, FormatRange(format).stitch);
  }
  if (!difference.empty()) {
    file.ok = false;
    file.bytes.clear();
    file.error = "chyba programu: " + std::string(FormatName(format)) +
                 " přečtený zpět se liší od vzoru: " + difference;
  }
  return file;
}
