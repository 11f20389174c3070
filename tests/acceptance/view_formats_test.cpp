// nitovka-view and the home-machine formats through the real binary: --check in text and JSON,
// --pes/--jef/--exp/--vp3 written and read back the same as the DST, each format drawn as its
// DST, damaged files of each format, and refusals that write nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_builder.h"
#include "design/formats/damaged_files.h"
#include "design/formats/design_formats.h"
#include "design/formats/dst_design.h"
#include "design/formats/format_moves.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A --json summary without what a format's own records change: the name (JEF and EXP hold
// none), the count of records and jumps (VP3 starts each block with a jump, EXP has no end
// record) and with the jumps the sewing time; the size, the stitches, the trims, each colour's
// stitches, thread and nearest thread stay.
std::string Figures(const std::string& json) {
  const std::string unnamed =
      std::regex_replace(json, std::regex("^\\{\"name\": \"([^\"\\\\]|\\\\.)*\", "), "{");
  return std::regex_replace(unnamed, std::regex("\"(records|jumps|time_min)\": [^,]*, "), "");
}

// The figures without the thread's metres.
std::string WithoutThread(const std::string& figures) {
  return std::regex_replace(figures, std::regex("\"thread_m\": [^,}]*"), "");
}

// A colour list of the colours in a --json summary, in their order.
std::string ColourListOfJson(const std::string& json) {
  std::string list;
  const std::regex rgb("\"rgb\": \"#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), rgb); it != std::sregex_iterator();
       ++it) {
    char line[64];
    std::snprintf(line, sizeof line, "R=%03ld G=%03ld B=%03ld  %s%s%s\n",
                  std::stol((*it)[1], nullptr, 16), std::stol((*it)[2], nullptr, 16),
                  std::stol((*it)[3], nullptr, 16), (*it)[1].str().c_str(), (*it)[2].str().c_str(),
                  (*it)[3].str().c_str());
    list += line;
  }
  return list;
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

// Every scenario design written in each format is drawn and counted exactly as its DST: with one
// colour list for all, the same PNG and SVG bytes, the same figures and threads, the same
// machine check; with each file's own colours, the DST drawn in those colours (EXP has none: the
// fixed palette's, as a DST without a list).
TEST_F(ViewFormats, EachFormatIsDrawnAsItsDst) {
  int checked = 0;
  for (const fs::directory_entry& scenario :
       fs::directory_iterator(fs::path(NITOVKA_SOURCE_DIR) / "tests/scenarios")) {
    const fs::path expected = scenario.path() / "expected";
    if (!fs::is_directory(expected)) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(expected)) {
      if (file.path().extension() != ".DST") continue;
      SCOPED_TRACE(file.path().string());
      fs::path list = file.path();
      list.replace_extension(".TXT");
      fs::copy_file(file.path(), dir_ / "D.DST", fs::copy_options::overwrite_existing);
      fs::copy_file(list, dir_ / "D.TXT", fs::copy_options::overwrite_existing);
      Outcome o = Run("--pes F.PES --jef F.JEF --exp F.EXP --vp3 F.VP3 --force D.DST");
      ASSERT_EQ(o.exitCode, 0) << o.err;
      o = Run("--png d.png --svg d.svg --json --threads brother D.DST");
      ASSERT_EQ(o.exitCode, 0) << o.err;
      const std::string png = ReadText(dir_ / "d.png");
      const std::string svg = ReadText(dir_ / "d.svg");
      const std::string figures = Figures(o.out);
      o = Run("--check pes D.DST");
      const std::string check = o.out;
      fs::rename(dir_ / "D.TXT", dir_ / "list.txt");
      o = Run("--png bare.png D.DST");
      ASSERT_EQ(o.exitCode, 0) << o.err;
      const std::string bare = ReadText(dir_ / "bare.png");
      for (const char* name : {"F.PES", "F.JEF", "F.EXP", "F.VP3"}) {
        SCOPED_TRACE(name);
        o = Run("--colours list.txt --png f.png --svg f.svg --json --threads brother " +
                std::string(name));
        ASSERT_EQ(o.exitCode, 0) << o.err;
        // A VP3 travel lands on the stitch after it (VP3 has no jump, and a move's end is
        // sewn), so that stitch starts where the travel ends, not at the DST's last jump: the
        // drawing and the thread differ there, the stitches and every count do not.
        const bool landsOnStitch = std::string(name) == "F.VP3";
        if (!landsOnStitch) {
          EXPECT_TRUE(ReadText(dir_ / "f.png") == png);
          EXPECT_EQ(ReadText(dir_ / "f.svg"), svg);
          EXPECT_EQ(Figures(o.out), figures);
        } else {
          EXPECT_EQ(WithoutThread(Figures(o.out)), WithoutThread(figures));
        }
        EXPECT_EQ(Run("--check pes " + std::string(name)).out, check);
        o = Run("--json --png own.png " + std::string(name));
        ASSERT_EQ(o.exitCode, 0) << o.err;
        if (std::string(name) == "F.EXP") {
          EXPECT_TRUE(ReadText(dir_ / "own.png") == bare);
          continue;
        }
        if (landsOnStitch) continue;
        WriteBytes(dir_ / "own.txt", ColourListOfJson(o.out));
        o = Run("--colours own.txt --png as-own.png D.DST");
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_TRUE(ReadText(dir_ / "own.png") == ReadText(dir_ / "as-own.png"));
      }
      for (const char* name :
           {"D.DST", "list.txt", "d.png", "d.svg", "bare.png", "F.PES", "F.JEF", "F.EXP", "F.VP3",
            "f.png", "f.svg", "own.png", "own.txt", "as-own.png"}) {
        fs::remove(dir_ / name);
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
}

// A damaged file of any format is refused with a message naming it (exit 1, nothing written)
// or drawn with a warning (exit 3).
TEST_F(ViewFormats, DamagedFilesOfEachFormat) {
  for (const design_test::Damage& damage : design_test::kDamages) {
    SCOPED_TRACE(damage.title);
    EncodedFile file = EncodeChecked(design_test::SmallDesign(), damage.format, "20261224153000");
    ASSERT_TRUE(file.ok);
    const bool readable = damage.apply(file.bytes);
    WriteBytes(dir_ / "damaged", std::string(file.bytes.begin(), file.bytes.end()));
    Outcome o = Run("--png d.png damaged");
    if (readable) {
      EXPECT_EQ(o.exitCode, 3) << o.err;
      EXPECT_NE(o.err.find("nitovka-view: damaged: varování: "), std::string::npos) << o.err;
      EXPECT_TRUE(fs::exists(dir_ / "d.png"));
    } else {
      EXPECT_EQ(o.exitCode, 1) << o.err;
      EXPECT_EQ(o.err.rfind("nitovka-view: damaged: ", 0), 0u) << o.err;
      EXPECT_FALSE(fs::exists(dir_ / "d.png"));
    }
    fs::remove(dir_ / "d.png");
  }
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

// With several --hoop options the first is the machine's hoop the checks use.
TEST_F(ViewFormats, TheFirstHoopIsChecked) {
  EXPECT_EQ(Run("--check pes --hoop 50x50 --hoop 200x200 KVET.DST").exitCode, 1);
  EXPECT_EQ(Run("--check pes --hoop 200x200 --hoop 50x50 KVET.DST").exitCode, 0);
}

// An output through a symbolic link in a subfolder whose target is absolute: the target gets the
// file, the link stays, and nothing is left beside either.
TEST_F(ViewFormats, OutputThroughALinkWithAnAbsoluteTarget) {
  fs::create_directories(dir_ / "sub");
  fs::create_directories(dir_ / "real");
  WriteBytes(dir_ / "real/t.pes", "old");
  fs::create_symlink(fs::absolute(dir_ / "real/t.pes"), dir_ / "sub/link.pes");
  const Outcome o = Run("--pes sub/link.pes KVET.DST");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "sub/link.pes"));
  EXPECT_EQ(ReadText(dir_ / "real/t.pes").substr(0, 8), "#PES0001");
  std::vector<std::string> sub, real;
  for (const auto& e : fs::directory_iterator(dir_ / "sub")) sub.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(dir_ / "real")) real.push_back(e.path().filename());
  EXPECT_EQ(sub, std::vector<std::string>{"link.pes"});
  EXPECT_EQ(real, std::vector<std::string>{"t.pes"});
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
