// The figures of a design: size, counts, colour blocks, thread and sewing time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

// Stitches: records of kind Stitch. Sequins: kind Sequin (sewn as a stitch that drops a sequin).
// Jumps: kinds Jump and Trim (a DST file's trim is a jump record that does not move, and takes a
// machine stitch like one). Colour changes: kind ColourChange. Trims: maximal runs of consecutive
// records that move or cut without sewing (jumps, trims and colour changes; the end record
// excluded). Block n runs from the record after colour change n-1 (or record 0) up to and with
// colour change n (or the last record).
struct ColourBlockSummary {
  size_t firstRecord = 0;  // index of the block's first record
  size_t endRecord = 0;    // one past its last record
  long stitches = 0;
  long sequins = 0;
  double threadM = 0;  // top thread in metres: stitch lengths summed, plus the allowance
  // Needle travel of the block's stitch records in 0.1 mm, before the allowance.
  double stitchLength = 0;
};

// Every colour block's figures, kept in a few bytes each however many blocks a design has
// (a file of 64 MB may hold 22 M colour changes): the end of each block, and an index into the
// distinct rows of counts and lengths, which blocks of the same figures share. A block is
// given whole (ColourBlockSummary) on demand.
class ColourBlockList {
 public:
  struct Row {
    uint32_t stitches = 0;
    uint32_t sequins = 0;
    double stitchLength = 0;
  };

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  ColourBlockSummary operator[](size_t block) const;
  ColourBlockSummary back() const { return (*this)[size() - 1]; }
  // The row of block `block`: blocks of one row have the same counts and lengths.
  uint32_t RowOf(size_t block) const { return rowOf_[block]; }
  // The distinct rows kept (for the tests and the benchmark).
  size_t rowCount() const { return rows_.size(); }

  // Makes room for `blocks` blocks.
  void Reserve(size_t blocks);
  // Appends a block ending at `endRecord` with the row `row` (from AddRow).
  void Append(size_t endRecord, uint32_t row);
  // The index of a row of these figures: an existing one where the same figures were added.
  uint32_t AddRow(const Row& row);
  // Frees the table that finds shared rows, once every block is appended.
  void DoneAdding();

  class Iterator {
   public:
    Iterator(const ColourBlockList& list, size_t at) : list_(&list), at_(at) {}
    ColourBlockSummary operator*() const { return (*list_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const ColourBlockList* list_;
    size_t at_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }

 private:
  std::vector<uint32_t> ends_;   // one past each block's last record
  std::vector<uint32_t> rowOf_;  // each block's row
  std::vector<Row> rows_;
  std::vector<uint32_t> table_;  // open addressing: row index + 1, 0 for an empty slot
};

struct DesignSummary {
  std::string name;      // the design's name
  DesignExtents bounds;  // holds the origin and every needle position
  double widthMm = 0;    // (maxX - minX) / 10
  double heightMm = 0;
  long records = 0;  // every record, the end record included
  long stitches = 0;
  long sequins = 0;
  long jumps = 0;
  long colourChanges = 0;
  long trims = 0;
  double timeMin = 0;  // estimated sewing time at the given speed
  ColourBlockList blocks;
};

constexpr int kDefaultSpeed = 800;  // stitches per minute

// The name the converter writes in the header of every design (no name of the design's own).
constexpr const char* kConverterPlaceholderName = "ZADIZA";

// What a design is called, in two parts: its file's name, and the header's name when that
// says something more (neither empty nor the converter's placeholder, and not the file's name
// or its stem in any letter case); "" otherwise.
struct DesignTitle {
  std::string file;
  std::string name;
};
DesignTitle TitleOf(const std::string& fileName, const std::string& headerName);

DesignSummary SummariseDesign(const Design& design, int stitchesPerMinute);

// Does the design fit a hoop of width x height mm centred on its origin?
bool FitsHoop(const DesignExtents& bounds, double widthMm, double heightMm);

// An embroidery hoop's sewing field, width x height as it sits on the machine (not turned).
struct Hoop {
  int widthMm = 0;
  int heightMm = 0;
  std::string label;  // "130x180"
};

// The common hoops, smallest first.
const std::vector<Hoop>& CommonHoops();

// How a design fits a hoop: as the hoop sits, only with the hoop turned by 90 degrees, or not.
enum class HoopFit { No, Yes, Turned };
HoopFit FitOf(const DesignExtents& bounds, const Hoop& hoop);
// Fits either way.
bool FitsHoop(const DesignExtents& bounds, const Hoop& hoop);

// Allowances of the sewing time: seconds for each trim and for each colour change.
constexpr double kTrimSeconds = 6;
constexpr double kColourChangeSeconds = 15;
// Top thread: the stitch lengths times this, for the thread the fabric takes up, plus the
// metres for the thread's start and end (a block without stitches takes none).
constexpr double kThreadTakeUp = 1.1;
constexpr double kThreadEndsM = 0.1;

// Sewing time in minutes: (stitches + jumps, sequins among the stitches) at the given speed, plus
// the trims and colour changes at their allowances.
double SewingMinutes(long stitches, long jumps, long trims, long colourChanges,
                     int stitchesPerMinute);
