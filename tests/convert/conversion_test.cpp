// The conversion seam: answers given up front convert a picture exactly as the dialogue does.
//
// Every scenario folder is run in process through the dialogue, whose answers are recorded on
// their way from the console, and then through the seam alone with those answers in
// FixedAnswers, once on the picture file and once on its bytes through the picture reader. Both
// runs must ask the same questions in the same order, end with the scenario's exit code and leave
// the scenario's expected files byte for byte: the DST file, the colour list and the picture file,
// which holds the previews.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/driver.h"
#include "convert/console_answers.h"
#include "convert/fixed_answers.h"
#include "convert/silent_terminal.h"
#include "convert/stores.h"
#include "platform/files_posix.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"

namespace fs = std::filesystem;

namespace {

const fs::path kScenarios = fs::path(NITOVKA_SOURCE_DIR) / "tests" / "scenarios";

// Passes each question to `inner`, keeping the answer in `answers` and the question's name in
// `asked`; a run that `inner` ends at a question is noted in `endedAt`.
class RecordingAnswers final : public Answers {
 public:
  explicit RecordingAnswers(Answers& inner) : inner_(inner) {}

  FixedAnswers answers;
  std::vector<std::string> asked;
  std::string endedAt;

  int32_t CrossSize() override { return Keep("cell", &Answers::CrossSize, answers.crossSize); }
  StitchType Stitch() override { return Keep("stitch", &Answers::Stitch, answers.stitch); }
  bool Profi() override { return Keep("profi", &Answers::Profi, answers.profi); }
  bool EconomicalCrosses() override {
    return Keep("economical", &Answers::EconomicalCrosses, answers.economicalCrosses);
  }
  int32_t ReduceFactor() override {
    return Keep("shrink", &Answers::ReduceFactor, answers.reduceFactor);
  }
  bool FullTracing() override {
    return Keep("tracing", &Answers::FullTracing, answers.fullTracing);
  }
  bool ReduceShades() override {
    return Keep("shades", &Answers::ReduceShades, answers.reduceShades);
  }
  bool ImagePreview() override {
    return Keep("image preview", &Answers::ImagePreview, answers.imagePreview);
  }
  bool PreviewAccepted() override {
    return Keep("preview ok", &Answers::PreviewAccepted, answers.previewAccepted);
  }
  IsolatedPixelMode IsolatedPixels() override {
    return Keep("isolated", &Answers::IsolatedPixels, answers.isolatedPixels);
  }
  int32_t NeedleCount() override {
    return Keep("needles", &Answers::NeedleCount, answers.needleCount);
  }
  int32_t Compensation() override {
    return Keep("compensation", &Answers::Compensation, answers.compensation);
  }
  bool ColourPreview() override {
    return Keep("colour preview", &Answers::ColourPreview, answers.colourPreview);
  }
  LockMode Lock() override { return Keep("lock", &Answers::Lock, answers.lock); }
  bool FullEndLock() override {
    return Keep("full end lock", &Answers::FullEndLock, answers.fullEndLock);
  }
  bool OptimalRoute() override {
    return Keep("route", &Answers::OptimalRoute, answers.optimalRoute);
  }
  int32_t TrimAfter() override { return Keep("trim", &Answers::TrimAfter, answers.trimAfter); }

 private:
  template <typename Value>
  Value Keep(const char* name, Value (Answers::*ask)(), Value& kept) {
    asked.push_back(name);
    try {
      kept = (inner_.*ask)();
    } catch (const RunEnd&) {
      endedAt = name;
      throw;
    }
    return kept;
  }

  Answers& inner_;
};

// FixedAnswers that end the run quietly at one question, as Esc does in the dialogue.
class EndingAnswers final : public Answers {
 public:
  EndingAnswers(Answers& inner, std::string endAt) : inner_(inner), endAt_(std::move(endAt)) {}
  std::vector<std::string> asked;

  int32_t CrossSize() override { return Pass("cell", &Answers::CrossSize); }
  StitchType Stitch() override { return Pass("stitch", &Answers::Stitch); }
  bool Profi() override { return Pass("profi", &Answers::Profi); }
  bool EconomicalCrosses() override { return Pass("economical", &Answers::EconomicalCrosses); }
  int32_t ReduceFactor() override { return Pass("shrink", &Answers::ReduceFactor); }
  bool FullTracing() override { return Pass("tracing", &Answers::FullTracing); }
  bool ReduceShades() override { return Pass("shades", &Answers::ReduceShades); }
  bool ImagePreview() override { return Pass("image preview", &Answers::ImagePreview); }
  bool PreviewAccepted() override { return Pass("preview ok", &Answers::PreviewAccepted); }
  IsolatedPixelMode IsolatedPixels() override { return Pass("isolated", &Answers::IsolatedPixels); }
  int32_t NeedleCount() override { return Pass("needles", &Answers::NeedleCount); }
  int32_t Compensation() override { return Pass("compensation", &Answers::Compensation); }
  bool ColourPreview() override { return Pass("colour preview", &Answers::ColourPreview); }
  LockMode Lock() override { return Pass("lock", &Answers::Lock); }
  bool FullEndLock() override { return Pass("full end lock", &Answers::FullEndLock); }
  bool OptimalRoute() override { return Pass("route", &Answers::OptimalRoute); }
  int32_t TrimAfter() override { return Pass("trim", &Answers::TrimAfter); }

 private:
  template <typename Value>
  Value Pass(const char* name, Value (Answers::*ask)()) {
    asked.push_back(name);
    if (endAt_ == name) CancelRun();
    return (inner_.*ask)();
  }

  Answers& inner_;
  std::string endAt_;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder holding the scenario's input files, made the working folder while it lives.
class RunFolder {
 public:
  explicit RunFolder(const fs::path& scenario) : previous_(fs::current_path()) {
    if (fs::exists(scenario / "input")) {
      for (const auto& entry : fs::directory_iterator(scenario / "input"))
        fs::copy(entry.path(), fs::path(dir_.path()) / entry.path().filename());
    }
    fs::current_path(dir_.path());
  }
  ~RunFolder() { fs::current_path(previous_); }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  fs::path path() const { return dir_.path(); }

 private:
  TempDir dir_;
  fs::path previous_;
};

// Every file that the run left must be the scenario's expected file, and no other.
void ExpectScenarioFiles(const fs::path& scenario, const RunFolder& folder, const char* run) {
  std::set<std::string> expected;
  if (fs::exists(scenario / "expected")) {
    for (const auto& entry : fs::directory_iterator(scenario / "expected"))
      expected.insert(entry.path().filename().string());
  }
  EXPECT_EQ(folder.Files(), expected) << run;
  for (const std::string& name : expected) {
    EXPECT_TRUE(ReadText(folder.path() / name) == ReadText(scenario / "expected" / name))
        << run << ": " << name << " differs from the scenario's";
  }
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kScenarios)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SeamEquivalence : public testing::TestWithParam<std::string> {};

TEST_P(SeamEquivalence, FixedAnswersWriteTheDialoguesFiles) {
  const fs::path scenario = kScenarios / GetParam();
  const std::string keys = ReadText(scenario / "keys");
  const int exitCode = std::stoi(ReadText(scenario / "exit_code"));
  PosixFileSystem files(false);

  ConsoleAnswers console;
  RecordingAnswers recorded(console);
  {
    RunFolder folder(scenario);
    ScriptedTerminal terminal(keys);
    EXPECT_EQ(RunConversion(terminal, files, recorded), exitCode);
    ExpectScenarioFiles(scenario, folder, "dialogue");
  }

  // The seam on the picture file as the dialogue reads it, and on its bytes in memory.
  for (const bool fromBytes : {false, true}) {
    SCOPED_TRACE(fromBytes ? "picture from bytes" : "picture file");
    RunFolder folder(scenario);
    SilentTerminal quiet;
    UseTerminal(&quiet);
    UseFiles(&files);
    ResetStores();
    const std::string typed = keys.substr(0, keys.find('\n'));
    int seamExit = 0;
    if (typed.empty()) {
      ASSERT_TRUE(recorded.asked.empty());  // the dialogue ended before the seam
    } else {
      MakeFileNames(typed.c_str());
      if (!OpenPictureFile()) {
        EXPECT_TRUE(recorded.asked.empty());
        seamExit = 1;
      } else {
        EndingAnswers replay(recorded.answers, recorded.endedAt);
        const std::string bytes = ReadText(PictureFile.path.c_str());
        BmpFileSource file;
        PictureBytesSource memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        PictureSource& picture = fromBytes ? static_cast<PictureSource&>(memory) : file;
        seamExit = RunUntilEnd([&] { ConvertPicture(replay, picture); });
        // The reader refuses a picture too large only once the shrink is known, after the
        // questions that the dialogue's header check comes before.
        if (!fromBytes || !recorded.asked.empty()) {
          EXPECT_EQ(replay.asked, recorded.asked);
        }
      }
    }
    CloseRunFiles();
    EXPECT_EQ(seamExit, exitCode);
    ExpectScenarioFiles(scenario, folder, "seam");
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SeamEquivalence, testing::ValuesIn(ScenarioNames()),
                         [](const testing::TestParamInfo<std::string>& testInfo) {
                           std::string name = testInfo.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
