// nitovka-view and the home-machine formats through the real binary: --check in text and JSON,
// --pes/--jef/--exp/--vp3 written and read back the same as the DST, and refusals that write
// nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/dst_reader.h"
#include "design/formats/design_formats.h"
#include "design/formats/format_moves.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A folder with the example design and its colour list; nitovka-view runs in it.
class ViewFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("nitovka-formats-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    const fs::path scenario = NITOVKA_SOURCE_DIR "/tests/scenarios/example-profi/expected";
    fs::copy_file(scenario / "KVET.DST", dir_ / "KVET.DST");
    fs::copy_file(scenario / "KVET.TXT", dir_ / "KVET.TXT");
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome Run(const std::string& args) {
    const std::string command =
        "cd '" + dir_.string() + "' && '" NITOVKA_VIEW_BINARY "' " + args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadText(dir_ / "out.txt");
    o.err = ReadText(dir_ / "err.txt");
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "err.txt");
    return o;
  }

  fs::path dir_;
};

TEST_F(ViewFormats, WritesEachFormatReadBackAsTheDst) {
  Outcome o = Run("--pes K.PES --jef K.JEF --exp K.EXP --vp3 K.VP3 KVET.DST");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const std::string dstBytes = ReadText(dir_ / "KVET.DST");
  const Design dst = DesignFromDst(
      ReadDst(reinterpret_cast<const uint8_t*>(dstBytes.data()), dstBytes.size()), {});
  for (const char* name : {"K.PES", "K.JEF", "K.EXP", "K.VP3"}) {
    const std::string bytes = ReadText(dir_ / name);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const DesignRead back = ReadDesign(data, bytes.size());
    ASSERT_TRUE(back.ok) << name;
    EXPECT_EQ(std::string(FormatName(DetectFormat(data, bytes.size()))),
              fs::path(name).extension().string().substr(1));
    EXPECT_TRUE(back.design.warnings.empty()) << name;
    EXPECT_EQ(SewnPoints(back.design, kPositionLimit), SewnPoints(dst, kPositionLimit)) << name;
    EXPECT_EQ(BlockCount(back.design), BlockCount(dst)) << name;
  }
  // Only what was asked for: no picture beside the design.
  EXPECT_FALSE(fs::exists(dir_ / "KVET.png"));
}

TEST_F(ViewFormats, RefusedForTheHoopWritesNothingUnlessForced) {
  Outcome o = Run("--pes K.PES --png k.png --hoop 50x50 KVET.DST");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("K.PES: odmítnuto: Vzor 30,6 × 58,6 mm"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "K.PES"));
  EXPECT_FALSE(fs::exists(dir_ / "k.png"));
  o = Run("--pes K.PES --hoop 50x50 --force KVET.DST");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.err.find("K.PES: varování: Vzor"), std::string::npos) << o.err;
  EXPECT_TRUE(fs::exists(dir_ / "K.PES"));
}

TEST_F(ViewFormats, CheckAnswersWithoutWriting) {
  Outcome o = Run("--check pes KVET.DST");
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.out, "PES: vzor projde všemi kontrolami.\n");
  o = Run("--check JEF --machine brother-se600 KVET.DST");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  o = Run("--check vp3 --hoop 61x33 --json KVET.DST");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out.rfind("{\"format\": \"VP3\", \"refused\": true, \"messages\": [{\"level\": "
                        "\"refuse\", \"kind\": \"fits_turned\", \"text\": \"Vzor 30,6",
                        0),
            0u)
      << o.out;
  EXPECT_EQ(
      std::vector<std::string>({"KVET.DST", "KVET.TXT"}).size(),
      static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())));
}

TEST_F(ViewFormats, UsageErrors) {
  for (const char* args : {"--check XYZ KVET.DST", "--check pes --png k.png KVET.DST",
                           "--machine sewing-robot --pes K.PES KVET.DST", "--pes= KVET.DST"}) {
    Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 2) << args;
    EXPECT_FALSE(o.err.empty()) << args;
  }
}

}  // namespace
