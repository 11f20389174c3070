/*
 * Turns the records, warnings and notes of a read DST file into the format-neutral design model.
 * DesignFromDst translates the kinds of records and warnings through the two mapping helpers and
 * feeds the moves to AppendMove in file order. Block colours and extents are set last, once the
 * records are in.
 */
#include "design/formats/dst_design.h"

#include "design/formats/dst_format.h"

// The model holds every position a DST file can reach, and no more.
static_assert(kPositionLimit == kMaxReach);

namespace {

DesignRecordKind KindOf(const DstRecord& r) {
  switch (r.kind) {
    case RecordKind::Stitch: return DesignRecordKind::Stitch;
    case RecordKind::Other: return DesignRecordKind::Sequin;
    case RecordKind::Jump:
      // DST has no trim kind of its own, so a jump that stays in place stands for one.
      return r.dx == 0 && r.dy == 0 ? DesignRecordKind::Trim : DesignRecordKind::Jump;
    case RecordKind::ColourChange: return DesignRecordKind::ColourChange;
    case RecordKind::End: break;
  }
  return DesignRecordKind::End;
}

// The figures are copied alike for every kind; the switch then picks the model's kind.
DesignWarning FromDstWarning(const DstWarning& w) {
  DesignWarning d;
  d.offset = w.offset;
  d.field = w.key;
  d.expected = w.header;
  d.actual = w.records;
  d.withoutEnd = w.withoutEnd;
  switch (w.kind) {
    case DstWarningKind::CutRecord: d.kind = DesignWarningKind::Cut; break;
    case DstWarningKind::NoEndRecord: d.kind = DesignWarningKind::NoEnd; break;
    case DstWarningKind::TrailingBytes: d.kind = DesignWarningKind::TrailingBytes; break;
    case DstWarningKind::BadRecord: d.kind = DesignWarningKind::Malformed; break;
    case DstWarningKind::OutOfRange:
      d.kind = DesignWarningKind::PositionRange;
      // Replaces the header figure copied above with the limit that the position is held against.
      d.expected = kMaxReach;
      break;
    case DstWarningKind::RecordCount: d.kind = DesignWarningKind::RecordCount; break;
    case DstWarningKind::Extent: d.kind = DesignWarningKind::HeaderMismatch; break;
    case DstWarningKind::BadFigure: d.kind = DesignWarningKind::BadFigure; break;
    case DstWarningKind::BlankHeader: d.kind = DesignWarningKind::BlankHeader; break;
  }
  return d;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace

Design DesignFromDst(const DstDesign& dst, const std::vector<ThreadColour>& listed) {
  using dst_format::kHeaderBytes;
  using dst_format::kRecordBytes;
  Design design;
  design.format = "DST";
  design.name = dst.HasField("LA") ? TrimRight(dst.Field("LA")) : "";
  design.records.reserve(dst.records.size());
  for (const DstWarning& w : dst.warnings) design.warnings.push_back(FromDstWarning(w));
  for (const DstWarning& w : dst.notes) design.notes.push_back(FromDstWarning(w));
  for (size_t i = 0; i < dst.records.size(); ++i) {
    const DstRecord& r = dst.records[i];
    // The last argument is the record's byte offset in the file: record 2 lies at 512 + 2 * 3 =
    // 518. A false result ends the loop, but the steps after it still run.
    if (!AppendMove(design, KindOf(r), r.dx, r.dy, kHeaderBytes + i * kRecordBytes)) break;
  }
  design.recordsPast = dst.recordsPast;
  if (dst.recordsPast > 0) {
    // Keeps the kind and position of the last record beyond those kept, set only when there are
    // such records.
    design.pastPosition = {KindOf(dst.lastPast), dst.lastPastPosition.x, dst.lastPastPosition.y};
  }
  SetListedColours(design, listed);
  SetExtents(design);
  return design;
}
