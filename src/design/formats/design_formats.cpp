#include "design/formats/design_formats.h"

#include <cctype>

#include "design/formats/dst_design.h"
#include "design/formats/dst_format.h"
#include "design/formats/dst_writer.h"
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

// FormatByName searches only this list, so a format left out here cannot be found by name even
// when FormatName knows it.
constexpr DesignFormat kFormats[] = {DesignFormat::Dst, DesignFormat::Pes, DesignFormat::Jef,
                                     DesignFormat::Exp, DesignFormat::Vp3};

// The bytes of a JEF's date are digits, as far as the file goes.
bool JefDateDigits(const FileBytes& file) {
  for (size_t i = 0; i < jef::kDateChars && file.Has(jef::kDateAt + i, 1); ++i) {
    const uint8_t c = file.U8(jef::kDateAt + i);
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A JEF's header cut before its stitches: a stitch offset that a colour count could give, 0x14,
// and the date's digits as far as the bytes go. Read as an EXP it would be garbage; the JEF
// reader says the file is cut.
bool CutJefHeader(const FileBytes& file) {
  if (!file.Has(0, 8)) return false;
  const uint32_t offset = file.U32Le(0);
  if (offset < jef::kFixedHeader || (offset - jef::kFixedHeader) % 8 != 0 || offset <= file.size ||
      file.U32Le(4) != 0x14)
    return false;
  return JefDateDigits(file);
}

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
  // toupper is undefined for negative values other than EOF, and bytes above 0x7F are negative
  // where char is signed, hence the unsigned char cast.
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
  if (size >= dst_format::kHeaderBytes && file.StartsWith(0, "LA:")) return DesignFormat::Dst;
  if (IsBlankDstHeader(data, size)) return DesignFormat::Dst;
  if (file.Has(0, jef::kFixedHeader)) {
    const uint64_t offset = file.U32Le(0), colours = file.U32Le(jef::kColoursAt);
    if (offset == jef::kFixedHeader + 8 * colours && offset <= size) return DesignFormat::Jef;
    // A colour count that disagrees with the offset is damage to a JEF, not an EXP, when the
    // date is there and the offset leads to stitches: the reader warns of the count.
    // Dated, it is a JEF even when the offset points past the end: the JEF reader says so.
    if (JefDateDigits(file) && offset >= jef::kFixedHeader) return DesignFormat::Jef;
  }
  if (CutJefHeader(file)) return DesignFormat::Jef;
  return DesignFormat::Exp;
}

RecognisedFormat RecogniseFormat(const uint8_t* data, size_t size) {
  RecognisedFormat recognised;
  recognised.format = DetectFormat(data, size);
  if (recognised.format == DesignFormat::Exp) recognised.error = NotExpReason(data, size);
  recognised.ok = recognised.error.empty();
  return recognised;
}

DesignRead ReadDesignAs(DesignFormat format, const uint8_t* data, size_t size,
                        const ReadLimits& limits) {
  switch (format) {
    case DesignFormat::Dst: {
      DesignRead result;
      DstDesign dst = ReadDst(data, size, limits.records);
      // The design takes the records alone: their positions go before it is made.
      std::vector<DstPoint>().swap(dst.positions);
      result.ok = dst.ok;
      result.error = dst.error;
      if (dst.ok) result.design = DesignFromDst(dst, {});
      return result;
    }
    case DesignFormat::Pes: return ReadPes(data, size, limits);
    case DesignFormat::Jef: return ReadJef(data, size, limits);
    case DesignFormat::Exp: return ReadExp(data, size, limits);
    case DesignFormat::Vp3: return ReadVp3(data, size, limits);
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
  // The stitches are compared, not the threads: a design of millions of colour blocks is read
  // back without a thread for each.
  ReadLimits recordsOnly;
  recordsOnly.threads = false;
  const DesignRead back = ReadDesignAs(format, file.bytes.data(), file.bytes.size(), recordsOnly);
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
