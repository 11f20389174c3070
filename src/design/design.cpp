/*
 * Builds a Design record by record and derives the rest from it: block count, threads, extents and
 * the wording of its warnings. AppendMove and AppendEnd start from LastPosition and store through
 * AppendRecord, so the needle is followed even through records that are counted but not kept.
 * FinishDesign belongs after the last record, because the block count and the extents are computed
 * from the records held at that moment. Blocks without a thread of their own take the fixed
 * palette's colour, either on request in ThreadOf or as stored threads in ThreadsPerBlock.
 */
#include "design/design.h"

#include <algorithm>

size_t ColourChangeCount(const Design& design) {
  return static_cast<size_t>(std::count_if(
      design.records.begin(), design.records.end(),
      [](const DesignRecord& r) { return r.kind == DesignRecordKind::ColourChange; }));
}

// Only kept records are scanned, so a colour change past the record limit adds no block. Two
// changes give 3 blocks, and a design without records still has 1.
size_t BlockCount(const Design& design) { return ColourChangeCount(design) + 1; }

void SetExtents(Design& design) { design.extents = ExtentsOf(design.records); }

DesignThread ThreadOf(const Design& design, size_t block) {
  if (block < design.threads.size()) return design.threads[block];
  DesignThread t;
  t.rgb = PaletteColour(block);
  return t;
}

void SetListedColours(Design& design, const std::vector<ThreadColour>& listed,
                      const std::vector<ListedThread>& named) {
  // Bounded by both counts: 5 blocks with 3 listed colours store 3 threads, and the last two
  // blocks fall to the palette through ThreadOf.
  const size_t blocks = std::min(BlockCount(design), listed.size());
  design.threads.clear();
  for (size_t i = 0; i < blocks; ++i) {
    DesignThread t;
    t.rgb = BlockColour(listed, i);
    t.known = i < listed.size();
    // `named` may be shorter than `listed`; colours past its end keep an empty code and name.
    if (t.known && i < named.size()) {
      t.code = named[i].code;
      t.name = named[i].name;
    }
    design.threads.push_back(t);
  }
}

DesignRecord LastPosition(const Design& design) {
  // Once records are only counted, records.back() lags behind the needle, so the counted position
  // takes precedence.
  if (design.recordsPast > 0) return design.pastPosition;
  return design.records.empty() ? DesignRecord{} : design.records.back();
}

void AppendEnd(Design& design) {
  const DesignRecord last = LastPosition(design);
  AppendRecord(design, {DesignRecordKind::End, last.x, last.y});
}

size_t RecordsRead(const Design& design) { return design.records.size() + design.recordsPast; }

void AppendRecord(Design& design, const DesignRecord& record) {
  // With a limit of 100, the 101st record sets recordsPast to 1 and is held in pastPosition alone,
  // so the kept records are an unbroken beginning of the design.
  if (design.recordLimit > 0 && design.records.size() >= design.recordLimit) {
    ++design.recordsPast;
    design.pastPosition = record;
    return;
  }
  design.records.push_back(record);
}

void AddWarning(Design& design, DesignWarningKind kind, size_t offset, std::string field,
                long expected, long actual) {
  if (kind == DesignWarningKind::Malformed || kind == DesignWarningKind::BadOffset) {
    // One line for them all, however many records are at fault: the first, and the count.
    for (DesignWarning& w : design.warnings) {
      // Matched by kind alone: the first fault's offset and field stay, and later ones only raise
      // the count.
      if (w.kind == kind) {
        ++w.actual;
        return;
      }
    }
    // Replaces the caller's figure, since for these two kinds `actual` counts faults: three calls
    // end at 3.
    actual = 1;
  }
  design.warnings.push_back({kind, offset, std::move(field), expected, actual});
}

bool AppendMove(Design& design, DesignRecordKind kind, int64_t dx, int64_t dy, size_t offset) {
  const DesignRecord last = LastPosition(design);
  // Summed in 64 bits and checked before narrowing to int32. From x = 99990 a dx of 20 gives
  // 100010, which is refused and leaves the records unchanged.
  const int64_t x = last.x + dx;
  const int64_t y = last.y + dy;
  if (x < -kPositionLimit || x > kPositionLimit || y < -kPositionLimit || y > kPositionLimit) {
    AddWarning(design, DesignWarningKind::PositionRange, offset, "", kPositionLimit);
    return false;
  }
  AppendRecord(design, {kind, static_cast<int32_t>(x), static_cast<int32_t>(y)});
  return true;
}

std::vector<DesignThread> ThreadsPerBlock(const Design& design) {
  const size_t blocks = BlockCount(design);
  std::vector<DesignThread> threads(
      design.threads.begin(),
      design.threads.begin() + static_cast<long>(std::min(design.threads.size(), blocks)));
  for (size_t i = threads.size(); i < blocks; ++i) {
    DesignThread t;
    t.rgb = PaletteColour(i);
    threads.push_back(t);
  }
  return threads;
}

void FitThreads(Design& design) { design.threads = ThreadsPerBlock(design); }

void TrimThreads(Design& design) {
  const size_t blocks = BlockCount(design);
  if (design.threads.size() > blocks) design.threads.resize(blocks);
}

void FinishDesign(Design& design) {
  TrimThreads(design);
  SetExtents(design);
}

// " (celkem N)" for a warning that stands for N > 1 faults.
static std::string RepeatedText(long count) {
  return count > 1 ? " (celkem " + std::to_string(count) + ")" : "";
}

std::string DescribeWarning(const DesignWarning& w) {
  const std::string at = " (bajt " + std::to_string(w.offset) + ")";
  switch (w.kind) {
    case DesignWarningKind::Cut: return "soubor končí uprostřed záznamu" + at;
    case DesignWarningKind::NoEnd: return "záznamy končí bez záznamu konce";
    case DesignWarningKind::TrailingBytes: return "za koncem vzoru jsou další bajty" + at;
    case DesignWarningKind::HeaderMismatch:
      return "hlavička: " + w.field + " udává " + std::to_string(w.expected) + ", záznamy " +
             std::to_string(w.actual);
    case DesignWarningKind::BadCount:
      return "počet " + w.field + " v hlavičce je " + std::to_string(w.expected) + ", v datech " +
             std::to_string(w.actual) + at;
    case DesignWarningKind::BadOffset:
      return "odkaz " + w.field + " míří mimo soubor" + at + RepeatedText(w.actual);
    case DesignWarningKind::Malformed:
      return "neplatné bajty" + (w.field.empty() ? "" : " (" + w.field + ")") + at +
             RepeatedText(w.actual);
    case DesignWarningKind::PositionRange: return "poloha jehly mimo rozsah, čtení zastaveno" + at;
    case DesignWarningKind::RecordCount:
      return "hlavička: " + w.field + " udává " + std::to_string(w.expected) + ", záznamů je " +
             std::to_string(w.actual);
    case DesignWarningKind::BadFigure: return "hlavička: " + w.field + " neobsahuje číslo";
    case DesignWarningKind::BlankHeader: return "hlavička je prázdná, bez názvu a údajů";
  }
  // Reached only by a value outside the enumerators, each of which returns above.
  return "neznámá chyba" + at;
}
