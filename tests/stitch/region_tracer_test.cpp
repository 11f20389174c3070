/*
 * Checks the stitch generation stage by running it beside the literal tracer and comparing the
 * records, trims, colour list, console text and Raster of both. Small drawn pictures pin the exact
 * order of calls, which are also replayed straight to the primitives as a third source of the same
 * bytes. Other tests cover progress, colour order, an empty picture and runs cut short by a file
 * error or the stitch limit, and seeded random pictures add coverage checks based on the
 * reference's log. The stage works on global state, so picture and options are loaded anew for
 * each run.
 */
#include "stitch/region_tracer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image/raster.h"
#include "output/colour_list.h"
#include "reference_tracer.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/cell_patterns.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "stitch/next_start.h"
#include "support/fault_files.h"
#include "support/stitch_stage.h"
#include "support/stored_records.h"
#include "trace_pictures.h"

namespace {

using Rows = std::vector<std::string>;
using Calls = std::vector<std::string>;

// Option sets under which call sequences must not change.
const StitchOptions kOptionSets[] = {
    {2, StitchType::Cross, false, true, 0, LockMode::StartAndEnd, false, false, 1},
    {3, StitchType::Satin, false, true, 5, LockMode::None, false, true, 0},
    {4, StitchType::V, false, true, 9, LockMode::EndOnly, true, true, 9},
    {1, StitchType::Cross, true, true, 2, LockMode::StartOnly, false, false, 3},
};

// The picture has to be loaded again even when the same one is run twice, because tracing clears
// the stitched cells from the Raster. A second run without the load would find only background.
StageResult RunStage(const TestPicture& picture, const StitchOptions& options, bool reference) {
  LoadStitchPicture(picture, kTraceBackground);
  SetStitchOptions(options);
  return RunStitchStage(reference ? ReferenceGenerateStitches : GenerateStitches);
}

// The reference's calls without the colour-list lines.
Calls ReferenceCalls() {
  // Reads the log of the latest reference run, so it must be called before another one replaces
  // it. The colour-list lines are dropped because they have no counterpart among the primitives
  // that Replay can call.
  Calls calls;
  for (const std::string& c : LastReferenceLog().calls)
    if (c != "ColourLine") calls.push_back(c);
  return calls;
}

// Makes the listed calls straight to the primitives from a reset encoder (MarkStitched
// changes no record and is left out) and returns the records.
std::vector<uint8_t> Replay(const Calls& calls, const StitchOptions& options) {
  SetStitchOptions(options);
  ResetStitchEncoder();
  TrimCount = 0;
  for (const std::string& call : calls) {
    // A call without brackets, such as "StartLock", gives npos here, and substr then takes the
    // whole text as the name and leaves the arguments empty.
    std::string name = call.substr(0, call.find('('));
    std::vector<int> args;
    if (call.find('(') != std::string::npos) {
      std::stringstream in(call.substr(call.find('(') + 1));
      std::string arg;
      while (std::getline(in, arg, ',')) {
        while (!arg.empty() && (arg.front() == ' ')) arg.erase(0, 1);
        if (!arg.empty() && arg.back() == ')') arg.pop_back();
        // Flags and numbers share one int list: "TravelTo(-1, 0, true, false)" becomes -1, 0, 1,
        // 0, and the ints turn back into bool when they are passed on. Any other word would make
        // stoi throw.
        args.push_back(arg == "true" ? 1 : arg == "false" ? 0 : std::stoi(arg));
      }
    }
    if (name == "TravelTo")
      TravelTo(args[0], args[1], args[2], args[3]);
    else if (name == "StartLock")
      StartLock();
    else if (name == "StitchCells")
      StitchCells(args[0], args[1]);
    else if (name == "StepRepeat")
      StepRepeat(args[0], args[1]);
    else if (name == "DiagonalStep")
      DiagonalStep(args[0], args[1]);
    else if (name != "MarkStitched")
      ADD_FAILURE() << "unknown call " << call;
  }
  return StoredBytes();
}

// Uses EXPECT throughout, so one run reports every field that differs, not just the first. The
// text in what names the picture and options, which is the only way to tell the many looped runs
// apart.
void ExpectSameResult(const StageResult& fast, const StageResult& reference,
                      const std::string& what) {
  EXPECT_EQ(fast.ended, reference.ended) << what;
  EXPECT_EQ(fast.exitCode, reference.exitCode) << what;
  EXPECT_EQ(fast.records, reference.records) << what;
  EXPECT_EQ(fast.trimCount, reference.trimCount) << what;
  EXPECT_EQ(fast.colourList, reference.colourList) << what;
  EXPECT_EQ(fast.transcript, reference.transcript) << what;
  EXPECT_EQ(fast.rasterClear, reference.rasterClear) << what;
}

// A drawn picture with the calls it must lead to. The first travel counts from the centre cell,
// width / 2 and height / 2 rounded down, so adding a row or column to a picture can change the
// first and last calls of its list.
struct SequenceCase {
  const char* name;
  Rows rows;
  std::vector<bool> fullTracing;  // the modes the sequence holds for
  Calls calls;
  bool prefixOnly = false;  // the run goes on after the listed calls
};

// The block with full tracing shows how to read a list. Its centre is (2, 1) and its first cell
// (1, 1), hence TravelTo(-1, 0). The run of three has its farthest contact below at its right end,
// so it is stitched rightwards to edge 4, and the diagonal step lands on (3, 2). That run has
// cells on the left only: one step right, three cells leftwards, and the needle rests at column 1.
// The way back to the centre is TravelTo(1, -1).
const SequenceCase kSequences[] = {
    {"a single cell",
     {".....", ".....", "...a."},
     {true, false},
     {"TravelTo(1, 1, false, false)", "StartLock", "StitchCells(true, 1)", "MarkStitched(3, 2, 1)",
      "TravelTo(-2, -1, true, false)"}},
    {"a start at the centre cell",
     {"...", ".a.", "..."},
     {true, false},
     {"StartLock", "StitchCells(true, 1)", "MarkStitched(1, 1, 1)",
      "TravelTo(-1, 0, true, false)"}},
    {"a start at the centre cell, ending there",
     {"...", "aa.", "..."},
     {true, false},
     {"TravelTo(-1, 0, false, false)", "StartLock", "StitchCells(true, 2)", "MarkStitched(0, 1, 2)",
      "TravelTo(-1, 0, true, false)"}},
    {"a block with full tracing",
     {".....", ".aaa.", ".aaa."},
     {true},
     {"TravelTo(-1, 0, false, false)", "StartLock", "StitchCells(true, 3)", "MarkStitched(1, 1, 3)",
      "DiagonalStep(-1, 1)", "DiagonalStep(1, 0)", "StitchCells(false, 3)",
      "MarkStitched(3, 2, -3)", "TravelTo(1, -1, true, false)"}},
    {"a block without full tracing",
     {".....", ".aaa.", ".aaa."},
     {false},
     {"TravelTo(-1, 0, false, false)", "StartLock", "StitchCells(true, 3)", "MarkStitched(1, 1, 3)",
      "TravelTo(-1, 1, true, false)", "StartLock", "DiagonalStep(1, 0)", "StitchCells(false, 3)",
      "MarkStitched(3, 2, -3)", "TravelTo(1, -1, true, false)"}},
    {"climbing",
     {"a.a", "a.a", "aaa"},
     {true},
     {"TravelTo(-1, -1, false, false)",
      "StartLock",
      "StitchCells(true, 1)",
      "MarkStitched(0, 0, 1)",
      "DiagonalStep(-1, 1)",
      "StitchCells(true, 1)",
      "MarkStitched(0, 1, 1)",
      "DiagonalStep(-1, 1)",
      "StepRepeat(true, 2)",
      "DiagonalStep(0, -1)",
      "DiagonalStep(0, -1)",
      "StitchCells(true, 1)",
      "MarkStitched(2, 0, 1)",
      "DiagonalStep(-1, 1)",
      "StitchCells(true, 1)",
      "MarkStitched(2, 1, 1)",
      "DiagonalStep(-1, 1)",
      "DiagonalStep(1, 0)",
      "StitchCells(false, 3)",
      "MarkStitched(2, 2, -3)",
      "TravelTo(1, -1, true, false)"}},
    {"diagonal continuations",
     {"..a", "a.a", ".a."},
     {true},
     {"TravelTo(1, -1, false, false)", "StartLock", "StitchCells(true, 1)", "MarkStitched(2, 0, 1)",
      "DiagonalStep(-1, 1)", "StepRepeat(true, 1)", "StitchCells(false, 1)",
      "MarkStitched(2, 1, -1)", "DiagonalStep(-1, 1)", "DiagonalStep(-1, -1)",
      "StitchCells(true, 1)", "MarkStitched(0, 1, 1)", "DiagonalStep(0, 1)", "StitchCells(true, 1)",
      "MarkStitched(1, 2, 1)", "TravelTo(-1, -1, true, false)"}},
    {"a right-side contact before the run's end, and two colours",
     {"aab", "abb"},
     {true},
     {"TravelTo(-1, -1, false, false)", "StartLock", "StepRepeat(true, 2)", "StitchCells(false, 1)",
      "StepRepeat(false, 1)", "StitchCells(true, 1)", "MarkStitched(0, 0, 2)",
      "DiagonalStep(-1, 1)", "StitchCells(true, 1)", "MarkStitched(0, 1, 1)",
      "TravelTo(1, -1, true, true)", "StartLock", "StitchCells(true, 1)", "MarkStitched(2, 0, 1)",
      "DiagonalStep(-1, 1)", "DiagonalStep(1, 0)", "StitchCells(false, 2)",
      "MarkStitched(2, 1, -2)"}},
    // Down a column, along the bottom row, up at column 5 into the run of row 2, which has the
    // colour above its cells 3 columns left and 1 column right of the current cell.
    {"the left contact above wins",
     {"a.......", "a.a...a.", "a.aaaaa.", "a....a..", "aaaaaa.."},
     {true},
     {"TravelTo(-4, -2, false, false)", "StartLock", "StitchCells(true, 1)",
      "MarkStitched(0, 0, 1)", "DiagonalStep(-1, 1)", "StitchCells(true, 1)",
      "MarkStitched(0, 1, 1)", "DiagonalStep(-1, 1)", "StitchCells(true, 1)",
      "MarkStitched(0, 2, 1)", "DiagonalStep(-1, 1)", "StitchCells(true, 1)",
      "MarkStitched(0, 3, 1)", "DiagonalStep(-1, 1)", "StepRepeat(true, 5)", "DiagonalStep(0, -1)",
      "DiagonalStep(0, -1)", "StepRepeat(false, 3)", "DiagonalStep(0, -1)"},
     true},
    // Down from (3, 0) into the run of row 1, whose contacts below lie left of the current
    // cell only: the left part is stitched in two pieces, or in one when the contact is the
    // run's left end.
    {"a left-side contact inside the run",
     {"...a", "aaaa", ".a.."},
     {true},
     {"TravelTo(1, -1, false, false)", "StartLock", "StitchCells(true, 1)", "MarkStitched(3, 0, 1)",
      "DiagonalStep(-1, 1)", "StepRepeat(true, 1)", "StitchCells(false, 2)",
      "MarkStitched(3, 1, -2)", "StepRepeat(false, 2)", "StitchCells(true, 2)",
      "MarkStitched(1, 1, -2)", "DiagonalStep(-1, 1)", "StitchCells(true, 1)",
      "MarkStitched(1, 2, 1)", "TravelTo(0, -1, true, false)"}},
    {"a left-side contact at the run's left end",
     {"...a", "aaaa", "a..."},
     {true},
     {"TravelTo(1, -1, false, false)", "StartLock", "StitchCells(true, 1)", "MarkStitched(3, 0, 1)",
      "DiagonalStep(-1, 1)", "StepRepeat(true, 1)", "StitchCells(false, 3)", "StepRepeat(false, 1)",
      "StitchCells(true, 1)", "MarkStitched(3, 1, -4)", "DiagonalStep(-1, 1)",
      "StitchCells(true, 1)", "MarkStitched(0, 2, 1)", "TravelTo(1, -1, true, false)"}},
    {"a right-side contact inside the run with cells left of it",
     {"a...", "aaaa", "..a."},
     {true},
     {"TravelTo(-2, -1, false, false)", "StartLock", "StitchCells(true, 1)",
      "MarkStitched(0, 0, 1)", "DiagonalStep(-1, 1)", "StitchCells(true, 2)",
      "MarkStitched(0, 1, 2)", "StepRepeat(true, 2)", "StitchCells(false, 1)",
      "StepRepeat(false, 1)", "StitchCells(true, 1)", "MarkStitched(2, 1, 2)",
      "DiagonalStep(-1, 1)", "StitchCells(true, 1)", "MarkStitched(2, 2, 1)",
      "TravelTo(-1, -1, true, false)"}},
    {"a right-side contact at the current cell with the run left of it",
     {"...a", "aaaa", "...a"},
     {true},
     {"TravelTo(1, -1, false, false)", "StartLock", "StitchCells(true, 1)", "MarkStitched(3, 0, 1)",
      "DiagonalStep(-1, 1)", "StepRepeat(false, 3)", "StitchCells(true, 4)",
      "MarkStitched(0, 1, 4)", "DiagonalStep(-1, 1)", "StitchCells(true, 1)",
      "MarkStitched(3, 2, 1)", "TravelTo(-2, -1, true, false)"}},
    // Contacts below the current cell and left of it, nothing right of it: the left one.
    {"a run ending at the current cell goes down on the left",
     {"...a", "aaaa", ".a.a"},
     {true},
     {"TravelTo(1, -1, false, false)", "StartLock", "StitchCells(true, 1)", "MarkStitched(3, 0, 1)",
      "DiagonalStep(-1, 1)", "StepRepeat(true, 1)", "StitchCells(false, 2)",
      "MarkStitched(3, 1, -2)", "StepRepeat(false, 2)", "StitchCells(true, 2)",
      "MarkStitched(1, 1, -2)", "DiagonalStep(-1, 1)", "StitchCells(true, 1)",
      "MarkStitched(1, 2, 1)", "TravelTo(1, 0, true, false)", "StartLock", "StitchCells(true, 1)",
      "MarkStitched(3, 2, 1)", "TravelTo(-2, -1, true, false)"}},
};

// Every drawn picture runs under each option set, with only the tracing mode overridden. Stitch
// type, lock mode and the other options may change the records but not the order of calls, so one
// list serves all the sets.
TEST(RegionTracerTest, CallSequencesOfTheTracer) {
  for (const SequenceCase& c : kSequences) {
    for (bool full : c.fullTracing) {
      for (const StitchOptions& base : kOptionSets) {
        StitchOptions options = base;
        options.fullTracing = full;
        const std::string what = std::string(c.name) + (full ? ", full" : ", not full") +
                                 ", type " + std::to_string(static_cast<int>(options.stitchType));
        const TestPicture picture = RowsPicture(c.rows);
        const StageResult reference = RunStage(picture, options, true);
        Calls calls = ReferenceCalls();
        if (c.prefixOnly) {
          // Without this check resize would pad a list that is too short with empty strings, and
          // the failure would be harder to read.
          ASSERT_GE(calls.size(), c.calls.size()) << what;
          calls.resize(c.calls.size());
        }
        EXPECT_EQ(calls, c.calls) << what;
        const StageResult fast = RunStage(picture, options, false);
        ExpectSameResult(fast, reference, what);
        EXPECT_TRUE(fast.rasterClear) << what;
        // A prefix cannot be replayed against the records, as the run adds more after it. For the
        // full lists the replay shows that the bytes follow from these calls alone.
        if (!c.prefixOnly) {
          const std::vector<uint8_t> replayed = Replay(c.calls, options);
          EXPECT_EQ(fast.records, replayed) << what;
          // The right-hand side is the global counter, which Replay set to 0 and its calls then
          // raised. The stage's own count was kept in the result before that.
          EXPECT_EQ(fast.trimCount, TrimCount) << what;
        }
      }
    }
  }
}

TEST(RegionTracerTest, ProgressAfterEveryRowOfTheColourScan) {
  struct Case {
    int height;
    const char* progress;
  };
  // The percentage is the row index times 100 over height - 1, rounded down. With 7 rows, row 1
  // gives 100 / 6 = 16 and row 4 gives 400 / 6 = 66, and the last row always reaches 100.
  const Case cases[] = {
      {3, "\r0 %\r50 %\r100 %"},
      {7, "\r0 %\r16 %\r33 %\r50 %\r66 %\r83 %\r100 %"},
  };
  for (const Case& c : cases) {
    Rows rows(c.height, "....");
    // Row 1 holds the only coloured cells, so the heights above must be at least 2. The other rows
    // have nothing to stitch and still have to report progress.
    rows[1] = ".ab.";
    const StageResult result = RunStage(RowsPicture(rows), kOptionSets[0], false);
    EXPECT_EQ(result.transcript, std::string("Vytvářím vyšívací program...\n") + c.progress + "\n");
    ASSERT_FALSE(result.shown.empty());
    EXPECT_EQ(result.shown.front().colour, 7);
    for (size_t i = 1; i < result.shown.size(); ++i) EXPECT_EQ(result.shown[i].colour, 15);
    // One shown text for the heading and one for each row. Line ends are not counted as shown
    // texts, though they appear in the transcript.
    EXPECT_EQ(result.shown.size(), static_cast<size_t>(c.height) + 1);
  }
}

TEST(RegionTracerTest, ColourListInTheOrderOfTheColoursFirstCells) {
  // First cells: b at (5, 0), c at (1, 1), a at (0, 2); b comes back in the last row.
  const Rows rows = {".....b", ".c....", "a.....", "bbb..."};
  // The order must not depend on the tracing mode, because the row-by-row scan for new colours
  // picks the next colour in both. The b cells of the last row are stitched along with the first
  // b, so they add neither a line nor a stop.
  for (bool full : {true, false}) {
    StitchOptions options = kOptionSets[0];
    options.fullTracing = full;
    const StageResult result = RunStage(RowsPicture(rows), options, false);
    EXPECT_EQ(result.colourList, std::string(ColourListLine(TraceTestColour('b')).c_str()) +
                                     "\r\n" + ColourListLine(TraceTestColour('c')).c_str() +
                                     "\r\n" + ColourListLine(TraceTestColour('a')).c_str() +
                                     "\r\n");
    // Two colour changes, three starts.
    int stops = 0;
    for (const DstRecord& r : DecodeDstRecords(result.records.data(), result.records.size()))
      stops += r.stop;
    // The first colour is reached by a plain travel, and only the later ones by a travel with a
    // colour change, so three colours make two stops.
    EXPECT_EQ(stops, 2);
    EXPECT_FALSE(ColourListFile.IsOpen());
  }
}

// With no cell to stitch the needle never leaves the centre: no tie-off, no travel.
TEST(RegionTracerTest, ABackgroundPictureMakesNoRecords) {
  const StageResult result = RunStage(RowsPicture({"....", "....", "...."}), kOptionSets[0], false);
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(result.records.empty());
  EXPECT_EQ(result.trimCount, 0);
  EXPECT_EQ(result.colourList, "");
  EXPECT_EQ(JobOptions.crossSize, 2);  // the answer in mm stays as given
}

// The list is created before the first travel or stitch, which is why a failure at that point must
// leave no records at all.
TEST(RegionTracerTest, ColourListThatCannotBeCreatedEndsTheRun) {
  LoadStitchPicture(RowsPicture({".a", ".."}), kTraceBackground);
  SetStitchOptions(kOptionSets[0]);
  const StageResult result = RunStitchStage([](ColourListSink& colourList) {
    // The path is replaced inside the stage function, directly before the call, so that nothing
    // done while the stage is being set up can put another one in its place.
    ColourListFile.path = "/nonexistent-folder/OBRAZ.TXT";
    GenerateStitches(colourList);
  });
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.records.empty());
  ASSERT_FALSE(result.shown.empty());
  EXPECT_EQ(result.shown.back().colour, 12);
  EXPECT_EQ(result.shown.back().text, "Chyba při zápisu na disk!");
  // The error text follows the heading's line end directly: the run stops before the first
  // progress report and before the closing line end.
  EXPECT_EQ(result.transcript, "Vytvářím vyšívací program...\nChyba při zápisu na disk!");
}

TEST(RegionTracerTest, ColourListLineThatCannotBeWrittenEndsTheRun) {
  LoadStitchPicture(RowsPicture({".a.", "..b"}), kTraceBackground);
  SetStitchOptions(kOptionSets[0]);
  FaultFileSystem files;
  // The first colour is therefore traced completely, and the run ends when the line for b is
  // written, which comes before any stitch of b.
  files.LimitWrites(PathEnding(".TXT"), 27);  // room for the first line only
  const StageResult result = RunStitchStage(GenerateStitches, &files);
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.colourList, std::string(ColourListLine(TraceTestColour('a')).c_str()) + "\r\n");
  ASSERT_FALSE(result.shown.empty());
  EXPECT_EQ(result.shown.back().colour, 12);
  EXPECT_EQ(result.shown.back().text, "Chyba při zápisu na disk!");
  EXPECT_EQ(result.pauses, std::vector<int>{2000});
  EXPECT_FALSE(result.rasterClear);  // colour b is left
}

// A region of 40,000 crosses needs 400,000 records: the limit ends the run inside tracing,
// the colour list keeps its lines.
TEST(RegionTracerTest, StitchLimitReachedInsideTracing) {
  // The block is 200 by 200 cells with a background border on its left and right, the upper 100
  // rows in a and the lower 100 in b. At ten records a cross, a takes 200,000 records, so the
  // limit of 300,000 falls about halfway through b. Both colour lines are written by then, and
  // cells of b are left over.
  TestPicture picture(203, 200, kTraceBackground);
  for (int y = 0; y < 200; ++y)
    for (int x = 1; x < 201; ++x) picture.at(x, y) = TraceTestColour(y < 100 ? 'a' : 'b');
  for (bool full : {true, false}) {
    StitchOptions options = kOptionSets[0];
    options.fullTracing = full;
    const StageResult fast = RunStage(picture, options, false);
    EXPECT_TRUE(fast.ended);
    EXPECT_EQ(fast.exitCode, 1);
    // A DST record takes 3 bytes, so 300,000 records fill 900,000 bytes.
    EXPECT_EQ(fast.records.size(), 900000u);
    EXPECT_FALSE(fast.rasterClear);
    EXPECT_EQ(fast.colourList, std::string(ColourListLine(TraceTestColour('a')).c_str()) + "\r\n" +
                                   ColourListLine(TraceTestColour('b')).c_str() + "\r\n");
    const std::string message = "\nPřekročen max. počet 300000 stehů!";
    // Only the end of the transcript is compared, because the heading and the progress of the
    // finished rows come before the message.
    ASSERT_GE(fast.transcript.size(), message.size());
    EXPECT_EQ(fast.transcript.substr(fast.transcript.size() - message.size()), message);
    // The reference runs into the same limit, so this also shows that both tracers had made the
    // same records up to the cut.
    const StageResult reference = RunStage(picture, options, true);
    ExpectSameResult(fast, reference, full ? "full" : "not full");
  }
}

// Options drawn for the comparison runs.
StitchOptions DrawOptions(std::mt19937& random) {
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  StitchOptions o;
  o.crossSize = uniform(1, 4);
  o.stitchType = static_cast<StitchType>(uniform(0, 4));
  o.economicalCrosses = uniform(0, 1);
  // Full tracing is drawn three times out of four, as most of the tracer's branches, climbing and
  // diagonal moves among them, are reached only with it.
  o.fullTracing = uniform(0, 3) != 0;
  o.compensation = uniform(0, 9);
  // The cast covers values 0 to 3, and the one for the stitch type 0 to 4. An enumerator added
  // beyond these is not tested until the range is raised.
  o.lockMode = static_cast<LockMode>(uniform(0, 3));
  o.fullEndLock = uniform(0, 1);
  o.optimalRoute = uniform(0, 1);
  o.trimAfter = uniform(0, 9);
  return o;
}

// Every cell stitched once in its colour, the needle where the tracer believes it is, one
// colour start per colour with its line, and the same bytes from the fast searches.
TEST(RegionTracerTest, GeneratedPicturesAgainstTheLiteralTracer) {
  // The fixed seed repeats the same pictures on each run with one standard library. The C++
  // standard leaves the algorithm of uniform_int_distribution open, so another library may draw
  // different ones.
  std::mt19937 random(44);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (PictureKind kind : kAllPictureKinds) {
    for (int round = 0; round < 44; ++round) {
      // Mostly small pictures; some that take several words of the index per row and column.
      const int largest = round < 30 ? 24 : round < 40 ? 70 : 260;
      const int width = uniform(1, largest);
      const int height = uniform(1, largest);
      // Rounds 9, 19, 29 and 39 of each kind get 17 to 24 colours, the others 16 at most.
      const int colours = round % 10 == 9 ? uniform(17, 24) : uniform(1, 16);
      TestPicture picture = GeneratePicture(kind, width, height, colours, random);
      // Now and then a colour in cell (0, 0), with the background given.
      if (uniform(0, 5) == 0) picture.at(0, 0) = TraceTestColour('a');
      const StitchOptions options = DrawOptions(random);
      const std::string what = std::string(PictureKindName(kind)) + " " + std::to_string(width) +
                               "x" + std::to_string(height) + " round " + std::to_string(round);

      const StageResult reference = RunStage(picture, options, true);
      // Copied, since the function returns a reference to the one log that every reference run
      // resets.
      const ReferenceLog log = LastReferenceLog();
      const StageResult fast = RunStage(picture, options, false);
      ExpectSameResult(fast, reference, what);
      if (fast.ended) {
        // The stitch limit: the same bytes up to it are all there is to compare.
        EXPECT_EQ(fast.records.size(), 900000u) << what;
        continue;
      }
      EXPECT_TRUE(fast.rasterClear) << what;
      EXPECT_TRUE(log.needleKept) << what;

      // Coverage: each non-background cell once, in its own colour.
      std::map<std::pair<int, int>, int> seen;
      for (const ReferenceCell& cell : log.stitched) {
        // ASSERT leaves the test at once, so a cell outside the picture never reaches the lookup
        // on the next line.
        ASSERT_TRUE(cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height) << what;
        EXPECT_TRUE(picture.at(cell.x, cell.y) == cell.colour) << what;
        ++seen[{cell.x, cell.y}];
      }
      std::vector<Pixel> firstSeen;
      size_t cells = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const Pixel p = picture.at(x, y);
          if (p == kTraceBackground) continue;
          ++cells;
          // A cell that was never stitched is missing from the map and reads as 0, and one
          // stitched twice reads as 2, so both fail. The extra brackets keep the comma inside the
          // braces from splitting the macro's arguments.
          EXPECT_EQ((seen[{x, y}]), 1) << what << " cell " << x << ", " << y;
          bool known = false;
          // Built in the same row-by-row order as the tracer's scan for new colours, so firstSeen
          // is also the order expected of the list.
          for (const Pixel& f : firstSeen) known = known || f == p;
          if (!known) firstSeen.push_back(p);
        }
      }
      // Together with the count of one for each coloured cell, an equal total rules out stitches
      // on background cells.
      EXPECT_EQ(log.stitched.size(), cells) << what;

      std::string lines;
      for (const Pixel& p : firstSeen) lines += std::string(ColourListLine(p).c_str()) + "\r\n";
      EXPECT_EQ(fast.colourList, lines) << what;
      int stops = 0;
      for (const DstRecord& r : DecodeDstRecords(fast.records.data(), fast.records.size()))
        stops += r.stop;
      // A picture of background only has no colours, and the plain formula would ask for -1 stops.
      EXPECT_EQ(stops, firstSeen.empty() ? 0 : static_cast<int>(firstSeen.size()) - 1) << what;
      // The needle is back at the centre cell.
      EXPECT_EQ(NeedlePosition.x, 0) << what;
      EXPECT_EQ(NeedlePosition.y, 0) << what;
    }
  }
}

}  // namespace
