// The dialogue of whole in-process runs: which questions are asked in which order, what their
// answers set, the advice and size messages between them, and every end of the run that the
// driver itself makes. Output of the later stages is not asserted here: the transcripts are
// compared exactly as far as they depend on the dialogue alone, and after that by their
// question lines and their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/run_helper.h"

namespace {

// These texts keep their line ends because the tests join them into exact transcripts. kNamePrompt
// has none, since the echoed name follows on the same line. Texts read back by colour carry no
// line end either, so those checks spell the words out again.
const std::string kBanner = "Nitovka (generátor křížkových stehů)\n\n";
const std::string kNamePrompt = "> Zadejte jmeno obrazku BMP: ";
const std::string kLoading = "Nahrávám obrázek z disku...\n";
const std::string kTooSmall = "Obrázek je příliš malý pro zmenšení!\n";
const std::string kThinSatin = "Použijte slabou nit!\n";
const std::string kThinOther = "Doporurčuje se pouzít slabou nit..\n";
const std::string kEnd = "Stiskněte jakoukoliv klávesu ...\nOK\n";

const char* const kCellSizeQuestion = "Zadejte velikost křížku v mm [1-4]";
const char* const kStitchTypeQuestion =
    "Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V]";
const char* const kProfiQuestion = "Použít PROFI režim? [A/N]";
const char* const kEconomicalQuestion = "Použít úsporné křížky? [A/N]";
const char* const kFullTracingQuestion = "Použít plný režim trasování? [A/N]";
const char* const kShadesQuestion = "Snížit 32x počet odstínů? [A/N]";
const char* const kImagePreviewQuestion = "Uložit náhled obrázku pro kontrolu? [A/N]";
const char* const kPreviewOkQuestion = "Je náhled v pořádku? [A/N]";
const char* const kIsolatedQuestion =
    "Operace s osamocenými body: [B=nahradit,O=odstranit,N=nechat]";
const char* const kNeedlesQuestion = "Zadejte max. počet jehel [0-9 => 1-10; A-F => 11-16]";
const char* const kCompensationQuestion = "Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm]";
const char* const kColourPreviewQuestion = "Uložit náhled barev? [A/N]";
const char* const kLockModeQuestion = "Zapošívat? [0=ano,1=start,2=konec,3=ne]";
const char* const kFullEndLockQuestion = "Použít plné koncové zapošití? [A,N]";
const char* const kOptimalRouteQuestion = "Hledat optimalní trasu? [Ano,Ne]";
const char* const kTrimAfterQuestion = "Stříhat vždy po zapošití? [0=ano; 1-9=počet]";

// The size is the full one before any shrinking, picture pixels times cell size in millimetres: 8
// x 6 pixels at 3 mm read 24x18 mm.
std::string ShrinkQuestion(int width, int height) {
  return "Rozměry výšivky budou " + std::to_string(width) + "x" + std::to_string(height) +
         " mm. Zmenšit? [1=NE,2x,4x,8x]";
}

std::string Asked(const std::string& message) { return "> " + message + " (Esc=Konec): "; }

// One question of a run: its message, the keys typed at it (ignored ones first, the answer
// last), the echoed answer, and everything written after the question's line end up to the
// next question ("?" where a later stage writes there).
struct Step {
  std::string message;
  // The last character must be the accepted key, because the Esc test cuts it off to get the
  // ignored keys alone. The answer is echoed in upper case, so the keys "zn" go with the answer
  // 'N'.
  std::string keys;
  char answer;
  std::string after = "";
};

// Compared by content with Step::after, so it must differ from any text that is really expected
// there. Exact comparison stops at the first step that carries it.
constexpr const char* kUnknown = "?";

// A small picture, 8 x 6, white background and four colour blocks; shrunk by 2 or 4 it
// still holds a colour besides the background.
TestPicture SmallPicture() {
  // Six rows are fewer than eight, so factor 8 is refused for this picture, while 2 and 4 are
  // accepted.
  return PictureFromRows({"WWWWWWRR", "WRRWWBBW", "WRRWWBBW", "WWWGGWWW", "WWWGGWWW", "WWWWWWWW"},
                         {{'W', Rgb(255, 255, 255)},
                          {'R', Rgb(200, 0, 0)},
                          {'B', Rgb(0, 0, 200)},
                          {'G', Rgb(0, 160, 0)}});
}

// The picture lies in a directory of its own, made anew for each run, so the file checks of one
// run cannot be met or upset by the output of another. The stored name is upper case and the typed
// one lower case by default, so these runs also pass through the name conversion.
struct Picture {
  TempDir dir;
  std::string typed;  // the name as the user types it
  explicit Picture(const TestPicture& picture = SmallPicture(), const std::string& file = "OBR.BMP",
                   const std::string& typedName = "obr.bmp") {
    WriteFileBytes(dir.File(file), EncodeBmp(picture));
    typed = dir.File(typedName);
  }
};

// Picks the dialogue out of a transcript: the lines that start with "> " and hold the Esc hint, in
// order and without line ends. The name prompt lacks the hint and is left out, as are advice and
// stage messages, so the result can be compared even where later stages write.
std::vector<std::string> QuestionLines(const std::string& transcript) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < transcript.size()) {
    size_t end = transcript.find('\n', start);
    // A last line without a line end still counts; start then passes the size and ends the loop.
    if (end == std::string::npos) end = transcript.size();
    std::string line = transcript.substr(start, end - start);
    if (line.rfind("> ", 0) == 0 && line.find(" (Esc=Konec): ") != std::string::npos)
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The ignored keys are included, so a replay of the first `count` steps meets them too. `count`
// must not exceed the number of steps.
std::string KeysOf(const std::vector<Step>& steps, size_t count) {
  std::string keys;
  for (size_t i = 0; i < count; ++i) keys += steps[i].keys;
  return keys;
}

// Built in the form that QuestionLines() returns, question and echoed answer without a line end,
// so the two vectors compare directly.
std::vector<std::string> ExpectedLines(const std::vector<Step>& steps, size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) lines.push_back(Asked(steps[i].message) + steps[i].answer);
  return lines;
}

// The exact transcript up to and including the question `count` (unanswered), or "" when it
// depends on later stages.
std::string ExactPrefix(const std::string& typed, const std::vector<Step>& steps, size_t count) {
  // With count 0 this is just the banner and the name line. The caller adds the text of the
  // question `count` itself.
  std::string text = kBanner + kNamePrompt + typed + "\n";
  for (size_t i = 0; i < count; ++i) {
    if (steps[i].after == kUnknown) return "";
    text += Asked(steps[i].message) + steps[i].answer + "\n" + steps[i].after;
  }
  return text;
}

// The options by their stored values: stitch type 0 to 4, lock mode 0 to 3, the isolated-pixel
// mode's key.
struct Options {
  uint8_t stitchType;
  bool profiMode;
  bool economicalCrosses;
  // The factor really used: 1 under PROFI, and also 1 after a factor that was too large for the
  // picture.
  int32_t reduceFactor;
  bool fullTracing;
  char isolatedPointMode;
  int32_t compensation;
  int32_t lockMode;
  // Outside PROFI this is asked only for lock modes 0 and 2, the ones that lock the end; after
  // modes 1 and 3 false is expected.
  bool fullEndLock;
  // Outside PROFI this is asked only when full tracing was chosen; otherwise the question is
  // skipped and false is expected.
  bool optimalRoute;
  int32_t trimAfter;
};

// Reads the global JobOptions, so it must be called before another run sets them again. The checks
// are EXPECT, so one wrong option does not hide the others. Cell size and needle count are not
// compared here; ThinThreadAdvice and NeedleKeys look at those.
void ExpectOptions(const Options& o) {
  EXPECT_EQ(static_cast<int>(JobOptions.stitchType), o.stitchType);
  EXPECT_EQ(JobOptions.profiMode, o.profiMode);
  EXPECT_EQ(JobOptions.economicalCrosses, o.economicalCrosses);
  EXPECT_EQ(JobOptions.reduceFactor, o.reduceFactor);
  EXPECT_EQ(JobOptions.fullTracing, o.fullTracing);
  EXPECT_EQ(static_cast<char>(JobOptions.isolatedPointMode), o.isolatedPointMode);
  EXPECT_EQ(JobOptions.compensation, o.compensation);
  EXPECT_EQ(static_cast<int>(JobOptions.lockMode), o.lockMode);
  EXPECT_EQ(JobOptions.fullEndLock, o.fullEndLock);
  EXPECT_EQ(JobOptions.optimalRoute, o.optimalRoute);
  EXPECT_EQ(JobOptions.trimAfter, o.trimAfter);
}

// One path through the dialogue. The same table feeds the runs to the normal end and the runs that
// stop at each question.
struct Branch {
  const char* name;
  std::vector<Step> steps;
  // Expected after the last step, including the options whose question this path never asks.
  Options options;
};

// The 8 x 6 picture: the shrink question shows 8c x 6c mm.
std::vector<Branch> Branches() {
  // PROFI jumps from the third question to needles and compensation and sets the rest itself:
  // economical crosses, factor 1, full tracing, isolated points 'N', lock mode 0 with full end
  // lock, optimal route, trim after 1. Outside PROFI, economical crosses are asked only for stitch
  // type 1, the image preview only after shades 'A', and its approval only after preview 'A'. At
  // factor 1 the loading message follows the full tracing answer, also when 8 was refused. A
  // question added to the dialogue or moved in it must be changed in each branch that passes it.
  return {
      {"profi",
       {{kCellSizeQuestion, "2", '2'},
        {kStitchTypeQuestion, "1", '1'},
        {kProfiQuestion, "A", 'A', kUnknown},
        {kNeedlesQuestion, "5", '5', kUnknown},
        {kCompensationQuestion, "3", '3', kUnknown}},
       {0, true, true, 1, true, 'N', 3, 0, true, true, 1}},
      {"profi satin, small cells",
       {{kCellSizeQuestion, "1", '1'},
        {kStitchTypeQuestion, "2", '2', kThinSatin},
        {kProfiQuestion, "a", 'A', kUnknown},
        {kNeedlesQuestion, "0", '0', kUnknown},
        {kCompensationQuestion, "9", '9', kUnknown}},
       {1, true, true, 1, true, 'N', 9, 0, true, true, 1}},
      {"crosses, everything asked",
       {{kCellSizeQuestion, "2", '2'},
        {kStitchTypeQuestion, "1", '1'},
        {kProfiQuestion, "N", 'N'},
        {kEconomicalQuestion, "A", 'A'},
        {ShrinkQuestion(16, 12), "1", '1'},
        {kFullTracingQuestion, "A", 'A', kLoading},
        {kShadesQuestion, "N", 'N'},
        {kIsolatedQuestion, "N", 'N', kUnknown},
        {kNeedlesQuestion, "3", '3', kUnknown},
        {kCompensationQuestion, "0", '0', kUnknown},
        {kColourPreviewQuestion, "N", 'N'},
        {kLockModeQuestion, "0", '0'},
        {kFullEndLockQuestion, "A", 'A'},
        {kOptimalRouteQuestion, "A", 'A'},
        {kTrimAfterQuestion, "0", '0', kUnknown}},
       {0, false, true, 1, true, 'N', 0, 0, true, true, 0}},
      {"crosses declined economical, no full tracing",
       {{kCellSizeQuestion, "4", '4'},
        {kStitchTypeQuestion, "1", '1'},
        {kProfiQuestion, "N", 'N'},
        {kEconomicalQuestion, "N", 'N'},
        {ShrinkQuestion(32, 24), "1", '1'},
        {kFullTracingQuestion, "N", 'N', kLoading},
        {kShadesQuestion, "N", 'N'},
        {kIsolatedQuestion, "B", 'B', kUnknown},
        {kNeedlesQuestion, "F", 'F', kUnknown},
        {kCompensationQuestion, "5", '5', kUnknown},
        {kColourPreviewQuestion, "N", 'N'},
        {kLockModeQuestion, "2", '2'},
        {kFullEndLockQuestion, "N", 'N'},
        {kTrimAfterQuestion, "9", '9', kUnknown}},
       {0, false, false, 1, false, 'B', 5, 2, false, false, 9}},
      {"satin, small cells, shades without preview",
       {{kCellSizeQuestion, "1", '1'},
        {kStitchTypeQuestion, "2", '2', kThinSatin},
        {kProfiQuestion, "N", 'N'},
        {ShrinkQuestion(8, 6), "1", '1'},
        {kFullTracingQuestion, "N", 'N', kLoading},
        {kShadesQuestion, "A", 'A', kUnknown},
        {kImagePreviewQuestion, "N", 'N'},
        {kIsolatedQuestion, "O", 'O', kUnknown},
        {kNeedlesQuestion, "9", '9', kUnknown},
        {kCompensationQuestion, "1", '1', kUnknown},
        {kColourPreviewQuestion, "A", 'A', kUnknown},
        {kLockModeQuestion, "1", '1'},
        {kTrimAfterQuestion, "5", '5', kUnknown}},
       {1, false, false, 1, false, 'O', 1, 1, false, false, 5}},
      {"mini, shades with an accepted preview, halved",
       {{kCellSizeQuestion, "3", '3'},
        {kStitchTypeQuestion, "3", '3'},
        {kProfiQuestion, "N", 'N'},
        {ShrinkQuestion(24, 18), "2", '2'},
        {kFullTracingQuestion, "A", 'A', kUnknown},
        {kShadesQuestion, "A", 'A', kUnknown},
        {kImagePreviewQuestion, "A", 'A', kUnknown},
        {kPreviewOkQuestion, "A", 'A'},
        {kIsolatedQuestion, "N", 'N', kUnknown},
        {kNeedlesQuestion, "A", 'A', kUnknown},
        {kCompensationQuestion, "2", '2', kUnknown},
        {kColourPreviewQuestion, "N", 'N'},
        {kLockModeQuestion, "3", '3'},
        {kOptimalRouteQuestion, "N", 'N'},
        {kTrimAfterQuestion, "1", '1', kUnknown}},
       {2, false, false, 2, true, 'N', 2, 3, false, false, 1}},
      {"chair, small cells",
       {{kCellSizeQuestion, "1", '1'},
        {kStitchTypeQuestion, "4", '4', kThinOther},
        {kProfiQuestion, "N", 'N'},
        {ShrinkQuestion(8, 6), "4", '4'},
        {kFullTracingQuestion, "A", 'A', kUnknown},
        {kShadesQuestion, "N", 'N', kUnknown},
        {kIsolatedQuestion, "N", 'N', kUnknown},
        {kNeedlesQuestion, "1", '1', kUnknown},
        {kCompensationQuestion, "4", '4', kUnknown},
        {kColourPreviewQuestion, "N", 'N'},
        {kLockModeQuestion, "0", '0'},
        {kFullEndLockQuestion, "N", 'N'},
        {kOptimalRouteQuestion, "A", 'A'},
        {kTrimAfterQuestion, "3", '3', kUnknown}},
       {3, false, false, 4, true, 'N', 4, 0, false, true, 3}},
      {"V stitches, too small for eight, ignored and lower-case keys",
       {{kCellSizeQuestion, "x0 5\n\r\x1b[A2", '2'},
        {kStitchTypeQuestion, "69\x1bOP5", '5'},
        {kProfiQuestion, "yj\xc3\xa1n", 'N'},
        {ShrinkQuestion(16, 12), "3567q8", '8', kTooSmall},
        {kFullTracingQuestion, "xa", 'A', kLoading},
        {kShadesQuestion, "zn", 'N'},
        {kIsolatedQuestion, "axb", 'B', kUnknown},
        {kNeedlesQuestion, "gzc", 'C', kUnknown},
        {kCompensationQuestion, "a7", '7', kUnknown},
        {kColourPreviewQuestion, "yn", 'N'},
        {kLockModeQuestion, "4x1", '1'},
        {kOptimalRouteQuestion, "n", 'N'},
        {kTrimAfterQuestion, "a0", '0', kUnknown}},
       {4, false, false, 1, true, 'B', 7, 1, false, false, 0}},
  };
}

// Plays each branch to its end and compares at different depths: the question lines over the whole
// run, the stored options, and the exact transcript as far as the dialogue alone decides it.
TEST(Dialogue, QuestionSequencesToTheNormalEnd) {
  for (const Branch& branch : Branches()) {
    SCOPED_TRACE(branch.name);
    Picture picture;
    RunOutcome run = RunProgram(picture.typed + "\n" + KeysOf(branch.steps, branch.steps.size()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QuestionLines(run.transcript()), ExpectedLines(branch.steps, branch.steps.size()));
    ExpectOptions(branch.options);
    // The dialogue alone decides the transcript up to the first stage that writes.
    std::string exact = kBanner + kNamePrompt + picture.typed + "\n";
    // In the PROFI branches this stops after the third answer, and in the halved mini branch after
    // the full tracing answer, because the output behind those is left open.
    for (const Step& step : branch.steps) {
      exact += Asked(step.message) + step.answer + "\n";
      if (step.after == kUnknown) break;
      exact += step.after;
    }
    EXPECT_EQ(run.transcript().substr(0, exact.size()), exact);
    if (branch.options.profiMode) {
      // PROFI: the picture is loaded right after the third question.
      EXPECT_NE(run.transcript().find(Asked(kProfiQuestion) + "A\n" + kLoading), std::string::npos);
    }
    // The normal end: the key request, "OK" after a key, a pause, the window cleared.
    ASSERT_GE(run.transcript().size(), kEnd.size());
    EXPECT_EQ(run.transcript().substr(run.transcript().size() - kEnd.size()), kEnd);
    // Colour 14 also serves the questions, so the key request has to be the last text in it. In
    // the same way "OK" shares colour 2 with the echoed answers and must come last.
    std::vector<std::string> requests = run.terminal.TextsIn(14);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "Stiskněte jakoukoliv klávesu ...");
    EXPECT_EQ(run.terminal.TextsIn(2).back(), "OK");
    ASSERT_FALSE(run.terminal.pauses().empty());
    EXPECT_EQ(run.terminal.pauses().back(), 1000);
    EXPECT_EQ(run.terminal.clearedCount(), 1);
    EXPECT_EQ(run.terminal.restoredCount(), 1);
    EXPECT_TRUE(run.terminal.TextsIn(12).empty());
  }
}

TEST(Dialogue, QuestionsYellowAnswersGreenAdviceLightGreen) {
  Picture picture;
  // The keys mean cell 1, satin, no PROFI, factor 1, full tracing, shades 'N', isolated points
  // 'N', needles '3', compensation '0', no colour preview, lock mode 3, no route search and trim
  // 0. Cell 1 with satin brings the one advice text expected below, and lock mode 3 skips the full
  // end lock question.
  RunOutcome run = RunProgram(picture.typed + "\n" +
                              "12N1A"
                              "N"
                              "N"
                              "30N3N0");
  const auto& shown = run.terminal.shown();
  int questions = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].text.find(" (Esc=Konec): ") == std::string::npos) continue;
    ++questions;
    EXPECT_EQ(shown[i].colour, 14) << shown[i].text;
    // Must hold before shown[i + 1] is read in the next checks.
    ASSERT_LT(i + 1, shown.size());
    EXPECT_EQ(shown[i + 1].colour, 2) << shown[i].text;
    EXPECT_EQ(shown[i + 1].text.size(), 1u) << shown[i].text;
  }
  // Without this the test would also pass if the loop had found no question at all.
  EXPECT_GT(questions, 0);
  EXPECT_EQ(run.terminal.TextsIn(10), std::vector<std::string>{"Použijte slabou nit!"});
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].colour, 9);
  EXPECT_EQ(run.terminal.TextsIn(14)[0], kNamePrompt);
  std::vector<std::string> stage = run.terminal.TextsIn(7);
  EXPECT_NE(std::find(stage.begin(), stage.end(), "Nahrávám obrázek z disku..."), stage.end());
}

// The advice depends on the first two answers together, so each run ends by Esc at the third
// question and its whole transcript can be compared. From 2 mm upwards no advice is expected, not
// even for satin.
TEST(Dialogue, ThinThreadAdvice) {
  const struct {
    char cross;
    char stitch;
    std::string advice;
  } cases[] = {
      {'1', '1', kThinOther}, {'1', '2', kThinSatin}, {'1', '3', kThinOther},
      {'1', '4', kThinOther}, {'1', '5', kThinOther}, {'2', '2', ""},
      {'2', '1', ""},         {'3', '5', ""},         {'4', '2', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.cross) + c.stitch);
    Picture picture;
    RunOutcome run = RunProgram(picture.typed + "\n" + c.cross + c.stitch + "\x1b");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript(), kBanner + kNamePrompt + picture.typed + "\n" +
                                    Asked(kCellSizeQuestion) + c.cross + "\n" +
                                    Asked(kStitchTypeQuestion) + c.stitch + "\n" + c.advice +
                                    Asked(kProfiQuestion) + "\n");
    // An answer is stored as soon as it is given, so both values are there although the run ended
    // by Esc. Key '1' is stored as cell size 1 but as stitch type 0.
    EXPECT_EQ(JobOptions.crossSize, c.cross - '0');
    EXPECT_EQ(static_cast<int>(JobOptions.stitchType), c.stitch - '1');
  }
}

// Satin keeps the economical question away, so the shrink question comes fourth and, left by Esc,
// is the last question line. 200 x 100 pixels at 3 mm must read 600x300, and 2048 x 1 at 4 mm must
// read 8192x4.
TEST(Dialogue, SizeQuestionShowsTheFullSizeInMillimetres) {
  const struct {
    int width, height;
    char cross;
  } cases[] = {{200, 100, '3'}, {8, 6, '1'}, {2048, 1, '4'}, {1, 2048, '2'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Picture picture(TestPicture(c.width, c.height));
    RunOutcome run = RunProgram(picture.typed + "\n" + c.cross + "2N\x1b");
    int mm = c.cross - '0';
    EXPECT_EQ(QuestionLines(run.transcript()).back(),
              Asked(ShrinkQuestion(c.width * mm, c.height * mm)));
  }
}

// A factor is refused when either side has fewer pixels than the factor: 3 x 10 by 4 fails on the
// width and 8 x 7 by 8 on the height, while 8 x 8 by 8 is accepted. Factor 1 fits even 1 x 1.
// After a refusal the question is not repeated; the dialogue goes on with factor 1.
TEST(Dialogue, TooSmallForTheFactorLoadsAtFullSize) {
  const struct {
    int width, height;
    char factor;
    bool tooSmall;
  } cases[] = {
      {3, 10, '4', true}, {10, 3, '4', true}, {3, 3, '2', false},
      {1, 1, '2', true},  {7, 8, '8', true},  {8, 8, '8', false},
      {8, 7, '8', true},  {1, 1, '1', false}, {2, 9, '2', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "/" + c.factor);
    Picture picture(TestPicture(c.width, c.height));
    RunOutcome run = RunProgram(picture.typed + "\n" + "22N" + c.factor + "\x1b");
    EXPECT_EQ(run.exitCode, 0);
    std::string expected = kBanner + kNamePrompt + picture.typed + "\n" + Asked(kCellSizeQuestion) +
                           "2\n" + Asked(kStitchTypeQuestion) + "2\n" + Asked(kProfiQuestion) +
                           "N\n" + Asked(ShrinkQuestion(2 * c.width, 2 * c.height)) + c.factor +
                           "\n" + (c.tooSmall ? kTooSmall : "") + Asked(kFullTracingQuestion) +
                           "\n";
    EXPECT_EQ(run.transcript(), expected);
    EXPECT_EQ(JobOptions.reduceFactor, c.tooSmall ? 1 : c.factor - '0');
  }
}

// A digit gives its value plus one and the letters go on from 11 in either case: '9' is 10 and 'b'
// is 12. In the last case G and Z lie outside the range, and the escape sequence is ignored as a
// whole, since its 'C' alone would give 13. The final 3 then gives 4.
TEST(Dialogue, NeedleKeys) {
  const struct {
    std::string keys;
    int32_t needles;
  } cases[] = {{"0", 1},  {"1", 2},  {"9", 10}, {"A", 11},         {"b", 12},
               {"E", 15}, {"F", 16}, {"f", 16}, {"GZgz\x1b[C3", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Picture picture;
    // PROFI, then Esc at the compensation question, before any stage can change the count.
    RunOutcome run = RunProgram(picture.typed + "\n" + "21A" + c.keys + "\x1b");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(JobOptions.needleCount, c.needles);
    EXPECT_EQ(QuestionLines(run.transcript()).back(), Asked(kCompensationQuestion));
  }
}

TEST(Dialogue, ProfiLeavesThePictureFileAlone) {
  Picture picture;
  std::vector<uint8_t> before = ReadFileBytes(picture.dir.File("OBR.BMP"));
  // Cell 2, crosses, PROFI, needle key 5 and compensation 3 make a complete run, so the file is
  // read again only after the normal end.
  RunOutcome run = RunProgram(picture.typed + "\n" + "21A53");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(picture.dir.File("OBR.BMP")), before);
}

// Every end by Esc or by the end of input at a question: exit code 0, no message, the window
// cleared and restored, no output file made.
TEST(Dialogue, EscOrEndOfInputAtEveryQuestion) {
  for (const Branch& branch : Branches()) {
    for (size_t at = 0; at < branch.steps.size(); ++at) {
      // A lone Esc, an Esc followed by a key that forms no sequence with it, and the end of input
      // must all end the run alike. Sequences such as Esc [ A are different: the V branch types
      // them as ignored keys.
      for (const char* end : {"\x1b", "\x1bx", ""}) {
        SCOPED_TRACE(std::string(branch.name) + " at " + branch.steps[at].message + " by " +
                     testing::PrintToString(std::string(end)));
        Picture picture;
        // The ignored keys typed before the answer stay in: they must not end the run.
        std::string keys = KeysOf(branch.steps, at);
        std::string ignored = branch.steps[at].keys.substr(0, branch.steps[at].keys.size() - 1);
        RunOutcome run = RunProgram(picture.typed + "\n" + keys + ignored + end);
        EXPECT_EQ(run.exitCode, 0);
        const std::string& t = run.transcript();
        std::string tail = Asked(branch.steps[at].message) + "\n";
        ASSERT_GE(t.size(), tail.size());
        EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
        std::vector<std::string> expectedLines = ExpectedLines(branch.steps, at);
        expectedLines.push_back(Asked(branch.steps[at].message));
        EXPECT_EQ(QuestionLines(t), expectedLines);
        std::string exact = ExactPrefix(picture.typed, branch.steps, at);
        // An empty prefix means that a step before this question leaves its output open; then only
        // the tail and the question lines are compared.
        if (!exact.empty()) {
          EXPECT_EQ(t, exact + tail);
        }
        EXPECT_EQ(run.terminal.clearedCount(), 1);
        EXPECT_EQ(run.terminal.restoredCount(), 1);
        EXPECT_TRUE(run.terminal.TextsIn(12).empty());
        // No pause or a single one of 100 is accepted, so neither the 1000 of the normal end nor
        // the 2000 of the picture error may occur.
        EXPECT_TRUE(run.terminal.pauses().empty() ||
                    run.terminal.pauses() == std::vector<int>{100});
        // This holds for the last question too, where earlier stages have already worked on the
        // picture.
        EXPECT_FALSE(FileExists(picture.dir.File("OBR.DST")));
        EXPECT_FALSE(FileExists(picture.dir.File("OBR.TXT")));
      }
    }
  }
}

TEST(Dialogue, RejectedPreviewEndsQuietly) {
  Picture picture;
  // Cell 2, satin, no PROFI, factor 1, no full tracing, shades 'A', preview 'A', then 'N' to the
  // preview make the eight questions counted below. Unlike Esc, the 'N' is echoed, but the run
  // ends just as quietly.
  RunOutcome run = RunProgram(picture.typed + "\n" + "22N1NAAN");
  EXPECT_EQ(run.exitCode, 0);
  const std::string tail = Asked(kPreviewOkQuestion) + "N\n";
  ASSERT_GE(run.transcript().size(), tail.size());
  EXPECT_EQ(run.transcript().substr(run.transcript().size() - tail.size()), tail);
  EXPECT_EQ(run.terminal.clearedCount(), 1);
  EXPECT_EQ(run.terminal.restoredCount(), 1);
  EXPECT_TRUE(run.terminal.TextsIn(12).empty());
  EXPECT_EQ(QuestionLines(run.transcript()).size(), 8u);
  EXPECT_FALSE(FileExists(picture.dir.File("OBR.DST")));
  EXPECT_FALSE(FileExists(picture.dir.File("OBR.TXT")));
}

// An empty name ends the run before the first question, whether it comes from a newline, a
// carriage return with newline, or the end of input. In the last case the keys after the empty
// line must not be taken as answers.
TEST(Dialogue, NameEnds) {
  const struct {
    std::string keys;
    std::string echoed;
  } cases[] = {{"\n", ""}, {"", ""}, {"\r\n", ""}, {"\n21A", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    RunOutcome run = RunProgram(c.keys);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript(), kBanner + kNamePrompt + c.echoed + "\n");
    EXPECT_EQ(run.terminal.clearedCount(), 1);
    EXPECT_EQ(run.terminal.restoredCount(), 1);
    EXPECT_TRUE(run.terminal.pauses().empty());
  }
}

// The error names the picture that was looked for: the extension becomes BMP, replaced or added,
// and the file name is put in upper case, while the directory part stays as typed.
TEST(Dialogue, PictureNotOpenable) {
  TempDir dir;
  // A directory with a picture's name does exist on disk, yet it must be reported just like a
  // missing file.
  std::filesystem::create_directory(dir.File("SLOZKA.BMP"));
  std::filesystem::create_directory(dir.File("jina.bmp"));
  const struct {
    std::string typed;
    std::string pictureName;
  } cases[] = {
      {dir.File("nic.jpg"), dir.File("NIC.BMP")},
      {dir.File("nic"), dir.File("NIC.BMP")},
      {dir.File("slozka.bmp"), dir.File("SLOZKA.BMP")},  // a directory of that name
      {dir.File("jina"), dir.File("JINA.BMP")},          // a directory, other case
      {dir.File("chybi/obr.bmp"), dir.File("chybi/OBR.BMP")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The keys for a full PROFI dialogue follow the name, but no question may appear for them.
    RunOutcome run = RunProgram(c.typed + "\n21A53");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.transcript(), kBanner + kNamePrompt + c.typed + "\n" + "Obrazek " +
                                    c.pictureName + " nelze otevřít!\n");
    EXPECT_EQ(run.terminal.TextsIn(12),
              std::vector<std::string>{"Obrazek " + c.pictureName + " nelze otevřít!"});
    EXPECT_EQ(run.terminal.pauses(), std::vector<int>{2000});
    // The window is restored but not cleared, unlike at the quiet ends.
    EXPECT_EQ(run.terminal.clearedCount(), 0);
    EXPECT_EQ(run.terminal.restoredCount(), 1);
  }
}

}  // namespace
