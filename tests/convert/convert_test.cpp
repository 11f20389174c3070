// The conversion as a value: every request in one process gives the same result in any order,
// the result's bytes are those the run wrote, and its design is the one its DST and colour
// list give when read back.
#include "convert/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/fixed_answers.h"
#include "convert/silent_terminal.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/formats/dst_reader.h"
#include "platform/memory_files.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"

namespace fs = std::filesystem;

namespace {

const fs::path kScenarios = fs::path(NITOVKA_SOURCE_DIR) / "tests" / "scenarios";

std::vector<uint8_t> ScenarioPicture(const char* scenario, const char* picture) {
  return ReadFileBytes((kScenarios / scenario / "input" / picture).string());
}

// A small picture of three colours on white, as R G B A rows.
std::vector<uint8_t> Rgba() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 17; ++x) {
      const bool in = x > 2 && y > 1 && x < 15;
      const uint8_t r = in ? (x % 3 ? 200 : 20) : 255;
      const uint8_t g = in ? (y % 2 ? 40 : 160) : 255;
      rgba.insert(rgba.end(), {r, g, in ? uint8_t(90) : uint8_t(255), 255});
    }
  }
  return rgba;
}

// One request of the table: the picture, its answers and what else the front end asks for.
struct Case {
  const char* name = "";
  PictureInput input = PictureInput::Bytes;
  std::string picture = "vzor.bmp";
  // Each member has a default, so that a designated row names only what it sets.
  std::vector<uint8_t> bytes{};
  FixedAnswers answers{};
  std::string label{};
  const char* chart = nullptr;  // a built-in chart for --threads
  bool snap = false;
  bool preview = false;
  std::string keys{};  // the dialogue's typed name and keys
  bool fails = false;
};

FixedAnswers Answers(StitchType stitch, int32_t needles, int32_t reduce = 1) {
  FixedAnswers a;
  a.stitch = stitch;
  a.needleCount = needles;
  a.reduceFactor = reduce;
  return a;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::vector<uint8_t> kvet = ScenarioPicture("example-profi", "KVET.BMP");
  const std::vector<uint8_t> odstiny = ScenarioPicture("fewer-needles-than-colours", "ODSTINY.BMP");
  cases.push_back({.name = "crosses", .bytes = kvet});
  cases.push_back({.name = "satin-three-needles-labelled",
                   .bytes = odstiny,
                   .answers = Answers(StitchType::Satin, 3),
                   .label = "ODSTINY"});
  FixedAnswers chairPreview = Answers(StitchType::Chair, 5, 2);
  chairPreview.colourPreview = true;
  cases.push_back({.name = "chair-threads-snapped-preview",
                   .bytes = kvet,
                   .answers = chairPreview,
                   .chart = "brother",
                   .snap = true,
                   .preview = true});
  cases.push_back({.name = "v-threads",
                   .bytes = odstiny,
                   .answers = Answers(StitchType::V, 16),
                   .chart = "janome"});
  cases.push_back({.name = "pixels",
                   .input = PictureInput::Pixels,
                   .picture = "foto.png",
                   .bytes = Rgba(),
                   .answers = Answers(StitchType::Mini, 2)});
  cases.push_back({.name = "bmp-file",
                   .input = PictureInput::BmpFile,
                   .bytes = kvet,
                   .answers = Answers(StitchType::Cross, 4, 4)});
  cases.push_back({.name = "dialogue",
                   .input = PictureInput::AskedName,
                   .bytes = odstiny,
                   .answers = Answers(StitchType::Satin, 7),
                   .keys = "vzor.bmp\nx"});
  cases.push_back({.name = "only-background-fails",
                   .bytes = EncodeBmp(TestPicture(4, 4, Rgb(1, 2, 3))),
                   .fails = true});
  cases.push_back({.name = "label-refused",
                   .bytes = kvet,
                   .label = "SEVENTEEN-LETTERS",
                   .fails = true});
  return cases;
}

// A run of `c` on memory files of its own; `files` holds them afterwards.
ConversionResult RunCase(const Case& c, MemoryFileSystem& files) {
  ConversionRequest request;
  request.input = c.input;
  request.picture = c.picture;
  request.label = c.label;
  if (c.input == PictureInput::Pixels) {
    request.bytes = c.bytes.data();
    request.width = 17;
    request.height = 12;
  } else if (c.input == PictureInput::Bytes) {
    request.bytes = c.bytes.data();
    request.size = c.bytes.size();
    files.files[c.picture] = c.bytes;
  } else {
    files.files[FileNamesOf(c.picture).picture] = c.bytes;
  }
  if (c.preview) {
    request.previewPath = "NAHLED.BMP";
    files.files[request.previewPath];
  }
  if (c.chart) request.threads = BuiltInChart(c.chart);
  request.snap = c.snap;
  FixedAnswers answers = c.answers;
  if (c.input == PictureInput::AskedName) {
    ScriptedTerminal terminal(c.keys);
    return Convert(request, answers, terminal, files);
  }
  SilentTerminal terminal;
  return Convert(request, answers, terminal, files);
}

void ExpectSameDesign(const Design& a, const Design& b, const std::string& what) {
  EXPECT_EQ(a.format, b.format) << what;
  EXPECT_EQ(a.name, b.name) << what;
  EXPECT_EQ(a.records, b.records) << what;
  EXPECT_EQ(a.extents, b.extents) << what;
  ASSERT_EQ(a.threads.size(), b.threads.size()) << what;
  for (size_t i = 0; i < a.threads.size(); ++i) {
    EXPECT_EQ(a.threads[i].rgb, b.threads[i].rgb) << what << " block " << i;
    EXPECT_EQ(a.threads[i].code, b.threads[i].code) << what << " block " << i;
    EXPECT_EQ(a.threads[i].name, b.threads[i].name) << what << " block " << i;
    EXPECT_EQ(a.threads[i].chart, b.threads[i].chart) << what << " block " << i;
    EXPECT_EQ(a.threads[i].known, b.threads[i].known) << what << " block " << i;
  }
  EXPECT_EQ(a.warnings.size(), b.warnings.size()) << what;
  EXPECT_EQ(a.notes.size(), b.notes.size()) << what;
}

void ExpectSameResult(const ConversionResult& a, const ConversionResult& b,
                      const std::string& what) {
  EXPECT_EQ(a.exitCode, b.exitCode) << what;
  EXPECT_EQ(a.written, b.written) << what;
  EXPECT_EQ(a.previewsWritten, b.previewsWritten) << what;
  EXPECT_EQ(a.messages, b.messages) << what;
  EXPECT_EQ(a.pictureWidth, b.pictureWidth) << what;
  EXPECT_EQ(a.pictureHeight, b.pictureHeight) << what;
  EXPECT_EQ(a.dstPath, b.dstPath) << what;
  EXPECT_EQ(a.colourListPath, b.colourListPath) << what;
  ExpectSameDesign(a.design, b.design, what);
  EXPECT_EQ(a.needleColours, b.needleColours) << what;
  ASSERT_EQ(a.threads.size(), b.threads.size()) << what;
  for (size_t i = 0; i < a.threads.size(); ++i) {
    EXPECT_EQ(a.threads[i].thread, b.threads[i].thread) << what;
    EXPECT_EQ(a.threads[i].deltaE, b.threads[i].deltaE) << what;
  }
  EXPECT_EQ(a.prepared, b.prepared) << what;
  EXPECT_EQ(a.figures, b.figures) << what;
  EXPECT_EQ(a.summaryLine, b.summaryLine) << what;
  EXPECT_EQ(a.dst, b.dst) << what;
  EXPECT_EQ(a.colourList, b.colourList) << what;
  EXPECT_EQ(a.preview, b.preview) << what;
}

// The table run forwards, then backwards: each request's result is the same both times,
// whatever ran before it.
TEST(ConvertValue, SameResultsInEitherOrderInOneProcess) {
  const std::vector<Case> cases = Cases();
  std::vector<ConversionResult> forwards;
  for (const Case& c : cases) {
    MemoryFileSystem files;
    forwards.push_back(RunCase(c, files));
  }
  for (size_t i = cases.size(); i-- > 0;) {
    MemoryFileSystem files;
    ExpectSameResult(forwards[i], RunCase(cases[i], files), cases[i].name);
  }
  // The table holds both ends of a run.
  EXPECT_TRUE(forwards.front().written);
  EXPECT_FALSE(forwards.back().written);
}

class ConvertCase : public testing::TestWithParam<Case> {};

// The result's bytes are those of the files the run wrote, and its design is what those files
// give read back: the DST's records with the colour list's colours and threads.
TEST_P(ConvertCase, ResultIsWhatTheFilesHold) {
  const Case& c = GetParam();
  MemoryFileSystem files;
  const ConversionResult result = RunCase(c, files);
  ASSERT_EQ(!c.fails, result.written);
  if (c.fails) {
    EXPECT_NE(0, result.exitCode);
    EXPECT_FALSE(MessageTexts(result.messages, MessageKind::Failure, false, " ").empty());
    EXPECT_TRUE(result.dst.empty());
    EXPECT_TRUE(result.colourList.empty());
    return;
  }
  ASSERT_EQ(0, result.exitCode);
  EXPECT_EQ(files.files[result.dstPath], result.dst);
  EXPECT_EQ(files.files[result.colourListPath], result.colourList);
  if (c.preview) {
    EXPECT_FALSE(result.preview.empty());
    EXPECT_EQ(files.files["NAHLED.BMP"], result.preview);
  } else {
    EXPECT_TRUE(result.preview.empty());
  }
  Design read = DesignFromDst(ReadDst(result.dst.data(), result.dst.size()), {});
  const ColourListRead list =
      ParseColourList(std::string(result.colourList.begin(), result.colourList.end()), "");
  ASSERT_TRUE(list.ok) << list.error;
  SetListedColours(read, list.colours, list.threads);
  ExpectSameDesign(read, result.design, c.name);
  if (!c.label.empty()) {
    EXPECT_EQ(c.label, result.design.name);
  }
  EXPECT_EQ(result.needleColours.size(), list.colours.size());
  if (c.chart) {
    EXPECT_EQ(result.threads.size(), list.colours.size());
  } else {
    EXPECT_EQ(result.needleColours, list.colours);
  }
  EXPECT_EQ(static_cast<size_t>(result.figures.needles), result.prepared.needles.size());
  EXPECT_EQ(result.figures.stitches, static_cast<int32_t>((result.dst.size() - 513) / 3));
  EXPECT_NE(std::string::npos, result.summaryLine.find("Velikost: "));
  EXPECT_GT(result.pictureWidth, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

// The design is left out only where asked; everything else stays.
TEST(ConvertValue, DesignLeftOutWhereNotAsked) {
  const std::vector<uint8_t> kvet = ScenarioPicture("example-profi", "KVET.BMP");
  MemoryFileSystem files;
  SilentTerminal terminal;
  ConversionRequest request;
  request.input = PictureInput::Bytes;
  request.picture = "kvet.bmp";
  request.bytes = kvet.data();
  request.size = kvet.size();
  request.design = false;
  FixedAnswers answers;
  const ConversionResult result = Convert(request, answers, terminal, files);
  ASSERT_TRUE(result.written);
  EXPECT_TRUE(result.design.records.empty());
  EXPECT_FALSE(result.dst.empty());
  EXPECT_FALSE(result.prepared.cells.empty());
}

// Memory files that note whose modes a replacing file was asked to keep.
class ModeNotingFiles final : public MemoryFileSystem {
 public:
  std::vector<std::string> keptModesOf;
  void KeepModesOf(const char* path, int /*handle*/) override { keptModesOf.push_back(path); }
};

// A DST that replaces a file keeps its modes: the conversion hands the request on to the
// front end's files rather than dropping it.
TEST(ConvertValue, ReplacedDstKeepsTheModesOfTheFileItReplaces) {
  const std::vector<uint8_t> kvet = ScenarioPicture("example-profi", "KVET.BMP");
  ModeNotingFiles files;
  files.files["KVET.BMP"] = kvet;
  files.files["KVET.DST"] = {1, 2, 3};
  SilentTerminal terminal;
  ConversionRequest request;
  request.input = PictureInput::BmpFile;
  request.picture = "kvet.bmp";
  FixedAnswers answers;
  const ConversionResult result = Convert(request, answers, terminal, files);
  ASSERT_TRUE(result.written);
  EXPECT_EQ(std::vector<std::string>{"KVET.DST"}, files.keptModesOf);
}

TEST(ConvertValue, DialogueNamesAndLabels) {
  const DialogueNames names = FileNamesOf("obr/kvet.v1.png");
  EXPECT_EQ("obr/KVET", names.base);
  EXPECT_EQ("obr/KVET.BMP", names.picture);
  EXPECT_EQ("obr/KVET.DST", names.dst);
  EXPECT_EQ("obr/KVET.TXT", names.colourList);
  EXPECT_TRUE(IsDesignLabel("KVET 2"));
  EXPECT_TRUE(IsDesignLabel(std::string(kDesignLabelChars, 'A')));
  EXPECT_FALSE(IsDesignLabel(""));
  EXPECT_FALSE(IsDesignLabel(std::string(kDesignLabelChars + 1, 'A')));
  EXPECT_FALSE(IsDesignLabel("Květ"));
  EXPECT_FALSE(IsDesignLabel("a\tb"));
}

}  // namespace

namespace {

// The photo's way is the request's: the plain way refuses the gradient and advises the options
// that fit; with them the same request converts to that size in at most the needles asked for,
// the same bytes twice, and the largest design within a hoop to fit stays inside it.
TEST(ConvertPhoto, RequestSizesChoosesColoursAndAdvises) {
  const std::vector<uint8_t> rgba = GradientRgba(200, 150);
  const auto run = [&](const PhotoRequest& photo) {
    MemoryFileSystem files;
    SilentTerminal terminal;
    ConversionRequest request;
    request.input = PictureInput::Pixels;
    request.picture = "foto.png";
    request.bytes = rgba.data();
    request.width = 200;
    request.height = 150;
    request.photo = photo;
    request.advise = true;
    FixedAnswers answers;
    answers.crossSize = 1;
    answers.needleCount = 6;
    return Convert(request, answers, terminal, files);
  };
  const ConversionResult plain = run({});
  EXPECT_FALSE(plain.written);
  EXPECT_NE(plain.advice.find("--quantize"), std::string::npos) << plain.advice;

  PhotoRequest sized;
  sized.widthMm = 120;
  sized.quantize = true;
  const ConversionResult photo = run(sized);
  ASSERT_TRUE(photo.written) << MessageTexts(photo.messages, MessageKind::Failure, false, " ");
  EXPECT_TRUE(photo.advice.empty());
  EXPECT_EQ(photo.figures.widthMm, 120);
  EXPECT_LE(photo.figures.needles, 6);
  EXPECT_GT(photo.stitchedCells, 0);
  EXPECT_EQ(run(sized).dst, photo.dst);

  PhotoRequest fit;
  fit.fit = HoopSize{100, 100};
  fit.quantize = true;
  const ConversionResult fitted = run(fit);
  ASSERT_TRUE(fitted.written);
  EXPECT_LE(fitted.figures.widthMm, 100);
  EXPECT_LE(fitted.figures.heightMm, 100);
  EXPECT_GE(fitted.figures.widthMm, 80);  // not much smaller than the hoop allows
}

}  // namespace
