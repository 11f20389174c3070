// One in-memory design that every format's reader fills and every writer takes.
//
// Positions are absolute, in 0.1 mm, in the record frame (x right, y up), starting from the
// origin (0, 0) where the machine puts the needle first. They are int32: every reader stops with
// a PositionRange warning at the first record that would leave ±kPositionLimit, so no position,
// and no difference of two positions, overflows.
//
// Colour blocks: block n runs from the record after colour change n-1 (or the first record)
// up to and with colour change n (or the last record), so a design has one block more than it
// has colour changes, and one thread per block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/thread_colours.h"

enum class DesignRecordKind : uint8_t {
  Stitch,        // the needle moves to the position and sews
  Jump,          // the needle moves without sewing
  Trim,          // the thread is cut; the needle stays (position unchanged)
  ColourChange,  // the machine stops for the next thread, at the position
  Sequin,        // a sequin is dropped at the position (sewn as a stitch where not supported)
  End,           // the end of the design
};

// Records that leave thread on the fabric.
inline bool SewsThread(DesignRecordKind kind) {
  return kind == DesignRecordKind::Stitch || kind == DesignRecordKind::Sequin;
}

struct DesignRecord {
  DesignRecordKind kind = DesignRecordKind::Stitch;
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const DesignRecord&, const DesignRecord&) = default;
};

// The largest |x| or |y| of a position: 10 m, as for a DST file, far beyond any machine's field,
// in every format alike; a difference or product of two positions fits easily.
constexpr int32_t kPositionLimit = 100000;

struct DesignThread {
  ThreadColour rgb;
  std::string name;   // "Red", where the file or the chart names the thread
  std::string code;   // the catalogue number, where known
  std::string chart;  // the chart the thread comes from ("brother", ...), where known
  // True when the colour comes from the file or its colour list; false for a fallback colour
  // (a DST without a list, an EXP).
  bool known = false;
};

// Damage (a design's warnings) and, last, notes on a header that disagrees with whole records,
// which writers differ on and which changes nothing of what is drawn.
enum class DesignWarningKind : uint8_t {
  Cut,             // the file ends inside a record or a block
  NoEnd,           // the records end without an end record
  TrailingBytes,   // bytes after the end
  BadCount,        // a count in the header disagrees with the data or is impossible
  BadOffset,       // an offset or length points outside the file (actual: how many)
  Malformed,       // bytes that no writer makes (actual: how many records)
  PositionRange,   // a position would leave ±expected (0.1 mm): reading stopped there
  HeaderMismatch,  // note: a header figure disagrees with the records (field: which)
  RecordCount,     // note: the header's record count (field) disagrees; actual: all records,
                   // withoutEnd: less the end record
  BadFigure,       // note: the header field `field` holds no figure
  BlankHeader,     // note: a DST header of zero bytes or spaces only, read without its fields
};

struct DesignWarning {
  DesignWarningKind kind = DesignWarningKind::Malformed;
  size_t offset = 0;    // byte offset in the file where the fault is seen
  std::string field;    // the header field or count concerned, where there is one
  long expected = 0;    // the header's figure, for HeaderMismatch, RecordCount and BadCount
  long actual = 0;      // the figure from the data
  long withoutEnd = 0;  // RecordCount: the records less the end record
};

// The smallest box holding the origin and every position.
struct DesignExtents {
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  int32_t Width() const { return maxX - minX; }
  int32_t Height() const { return maxY - minY; }
  friend bool operator==(const DesignExtents&, const DesignExtents&) = default;
};

struct Design {
  std::string format;  // the format the design was read from: "DST", "PES", "JEF", "EXP", "VP3"
  std::string name;    // the design's name as the file gives it (UTF-8 or bytes), may be empty
  std::vector<DesignRecord> records;
  // The file's own threads, one per colour block from the first, at most one per block; blocks
  // past them take the fixed palette's colour (ThreadOf), which costs nothing to keep.
  std::vector<DesignThread> threads;
  DesignExtents extents;              // of the records, set by the reader (SetExtents)
  std::vector<DesignWarning> warnings;
  std::vector<DesignWarning> notes;  // header figures that disagree with the records
  // Read with a record limit (0: none): the records past the first `recordLimit` are counted in
  // `recordsPast` and not kept, `pastPosition` the needle after the last of them, so that a
  // design too large for an output costs the memory of the limit's records alone.
  size_t recordLimit = 0;
  size_t recordsPast = 0;
  DesignRecord pastPosition;
};

// What a reader keeps of a file: by default every record and every thread it names.
struct ReadLimits {
  size_t records = 0;   // the records kept, those past them counted (Design::recordsPast); 0: all
  bool threads = true;  // false: none of the file's threads (a read-back that compares stitches)
};

struct DesignRead {
  bool ok = false;    // false: not a file of this format, or nothing readable
  std::string error;  // why, in Czech, when !ok
  Design design;
};

size_t ColourChangeCount(const Design& design);
// Colour changes + 1.
size_t BlockCount(const Design& design);
// The extents of `points`: records, or the DST reader's needle positions (anything with x, y).
template <class Point>
DesignExtents ExtentsOf(const std::vector<Point>& points) {
  DesignExtents e;
  for (const Point& p : points) {
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}
// Sets the design's extents from its records, once they are all read.
void SetExtents(Design& design);
// The thread of colour block `block`: the design's, or the fixed palette's (unknown) past them.
DesignThread ThreadOf(const Design& design, size_t block);
// Gives each block the colour of a colour list (`listed`, known) or the fixed palette's past
// its end (unknown, as ThreadOf gives it: no thread kept); `named`, where given, the thread's
// code and name of each listed colour.
void SetListedColours(Design& design, const std::vector<ThreadColour>& listed,
                      const std::vector<ListedThread>& named = {});

// A Malformed or BadOffset warning folds into the design's first of its kind, whose `actual`
// counts them all (a file of millions of bad records gives one warning, not millions).
void AddWarning(Design& design, DesignWarningKind kind, size_t offset, std::string field = "",
                long expected = 0, long actual = 0);

// Every record read: those kept and those counted past the record limit.
size_t RecordsRead(const Design& design);
// Appends `record`, or past the design's record limit counts it.
void AppendRecord(Design& design, const DesignRecord& record);
// Appends a record moving (dx, dy) from the last position (the origin for the first), unless the
// new position would leave ±kPositionLimit: then a PositionRange warning at `offset` and false,
// and the reader stops.
bool AppendMove(Design& design, DesignRecordKind kind, int64_t dx, int64_t dy, size_t offset);
// The position after the last record read (kept or counted), or the origin.
DesignRecord LastPosition(const Design& design);
// Appends (AppendRecord) the end record, where the last record left the needle.
void AppendEnd(Design& design);

// One thread per block: the design's own first, then the fixed palette's colours (unknown),
// any beyond the block count dropped.
std::vector<DesignThread> ThreadsPerBlock(const Design& design);
// Gives the design those threads.
void FitThreads(Design& design);
// Drops threads past the block count, and adds none: a design of millions of blocks keeps only
// the threads its file gives.
void TrimThreads(Design& design);
// The end of every reader: TrimThreads and SetExtents.
void FinishDesign(Design& design);

// The warning as a Czech sentence for the user, e.g. "soubor končí uprostřed záznamu (bajt 530)".
std::string DescribeWarning(const DesignWarning& warning);
