// Any picture file survived: every file of the BMP Suite (tests/data/bmpsuite, listed in its
// INDEX.tsv) runs through the whole program. The three files that hold the same 24-bit
// picture convert; every other one ends with its message, exit code 1 and no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/run_helper.h"

namespace fs = std::filesystem;

namespace {

const std::string kSuite = std::string(NITOVKA_SOURCE_DIR) + "/tests/data/bmpsuite/";

struct SuiteFile {
  std::string path;  // as listed, e.g. "g/rgb24.bmp"
  long size;
  std::string accept;
};

std::vector<SuiteFile> ListedFiles() {
  std::vector<SuiteFile> files;
  std::ifstream index(kSuite + "INDEX.tsv");
  std::string line;
  std::getline(index, line);  // column names
  while (std::getline(index, line)) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    if (cells.size() >= 13) files.push_back({cells[0], std::stol(cells[1]), cells[12]});
  }
  return files;
}

bool IsTheSharedPicture(const std::string& path) {
  return path == "g/rgb24.bmp" || path == "g/rgb24pal.bmp" || path == "q/rgb24largepal.bmp";
}

std::vector<SuiteFile> RejectedFiles() {
  std::vector<SuiteFile> rejected;
  for (auto& f : ListedFiles()) {
    if (!IsTheSharedPicture(f.path)) rejected.push_back(f);
  }
  return rejected;
}

std::string TestName(const SuiteFile& f) {
  std::string name;
  for (char c : f.path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Answers for every question a run of the shared picture can ask: 2 mm crosses, no PROFI,
// plain crosses, no shrinking, no full tracing, shade reduction as given, no image preview,
// isolated pixels kept, 16 needles, compensation 2, no colour preview, locks at both ends
// with the short end lock, a trim after more than 3 cells; then the final key.
std::string Answers(bool reduceShades) {
  return std::string("21NN1N") + (reduceShades ? "AN" : "N") + "NF2N0N3 ";
}

}  // namespace

TEST(BmpSuite, IndexIsReadable) {
  // The tables below are built from the index; an unreadable one would leave them empty.
  int named = 0;
  for (auto& f : ListedFiles()) named += IsTheSharedPicture(f.path) || f.path == "b/reallybig.bmp";
  EXPECT_EQ(named, 4);
}

class RejectedFile : public ::testing::TestWithParam<SuiteFile> {};

TEST_P(RejectedFile, EndsWithItsMessageAndWritesNothing) {
  const SuiteFile& f = GetParam();
  TempDir dir;
  const std::string name = fs::path(f.path).filename().string();
  fs::copy_file(kSuite + f.path, dir.File(name));
  const std::string picture = dir.File(fs::path(name).stem().string());
  // The program upper-cases the name it was given; the file is found in any case.
  std::string upper = fs::path(name).stem().string();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string pictureName = dir.File(upper + ".BMP");
  std::string message;
  if (f.path == "b/reallybig.bmp") {
    message = "Příliš velké rozměry obrázku (max. 2048x2048)";
  } else if (f.size < 54) {
    message = "Chyba při čtení z disku. Soubor " + pictureName + " je poškozen?";
  } else {
    ASSERT_EQ(f.accept, "no") << "a file that the header check accepts";
    message = "Soubor " + pictureName + " není platný 24 bitový BMP verze Microsoft!";
  }
  RunOutcome run = RunProgram(picture + "\n" + Answers(true));
  EXPECT_EQ(run.exitCode, 1);
  const std::string& t = run.transcript();
  ASSERT_GE(t.size(), message.size() + 1);
  EXPECT_EQ(t.substr(t.size() - message.size() - 1), message + "\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFileBytes(dir.File(name)), ReadFileBytes(kSuite + f.path));
}

INSTANTIATE_TEST_SUITE_P(Suite, RejectedFile, ::testing::ValuesIn(RejectedFiles()),
                         [](const auto& testInfo) { return TestName(testInfo.param); });

// g/rgb24.bmp, g/rgb24pal.bmp and q/rgb24largepal.bmp hold one picture of 6,835 colours (the
// last two behind a colour table that a 24-bit picture does not use); with shade reduction it
// has 171, one of them the background colour of pixel (0, 0), which the census leaves out.
class SharedPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedPicture, HasTooManyColoursWithoutShadeReduction) {
  TempDir dir;
  fs::copy_file(kSuite + GetParam(), dir.File("P.BMP"));
  RunOutcome run = RunProgram(dir.File("p") + "\n" + Answers(false));
  EXPECT_EQ(run.exitCode, 1);
  const std::string message = "V obrázku je více než 4096 barev!\n";
  const std::string& t = run.transcript();
  ASSERT_GE(t.size(), message.size());
  EXPECT_EQ(t.substr(t.size() - message.size()), message);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Suite, SharedPicture,
                         ::testing::Values("g/rgb24.bmp", "g/rgb24pal.bmp", "q/rgb24largepal.bmp"),
                         [](const auto& testInfo) {
                           return TestName({testInfo.param, 0, ""});
                         });

TEST(BmpSuite, SharedPictureConvertsAlikeFromAllThreeFilesWithShadeReduction) {
  std::vector<std::vector<uint8_t>> dsts, lists;
  for (const char* path : {"g/rgb24.bmp", "g/rgb24pal.bmp", "q/rgb24largepal.bmp"}) {
    SCOPED_TRACE(path);
    TempDir dir;
    fs::copy_file(kSuite + path, dir.File("P.BMP"));
    RunOutcome run = RunProgram(dir.File("p") + "\n" + Answers(true));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.transcript().find("Počet různých odstínů: 170 ("), std::string::npos)
        << run.transcript();
    EXPECT_NE(run.transcript().find("Použ.jehel: 16;"), std::string::npos);
    dsts.push_back(ReadFileBytes(dir.File("P.DST")));
    lists.push_back(ReadFileBytes(dir.File("P.TXT")));
    EXPECT_EQ(ReadFileBytes(dir.File("P.BMP")), ReadFileBytes(kSuite + path));
  }
  ASSERT_GT(dsts[0].size(), 512u + 3 + 1);
  EXPECT_EQ(lists[0].size(), 16u * 27);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(dsts[i], dsts[0]);
    EXPECT_EQ(lists[i], lists[0]);
  }
}
