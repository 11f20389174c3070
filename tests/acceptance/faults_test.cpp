// Faults from outside, with the real program: the files around it misbehave, the input ends
// early, a signal arrives. Each must end with its message and exit code, and must never
// leave a truncated DST file or spoil an older one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/child_process.h"
#include "support/bmp_builder.h"

namespace fs = std::filesystem;

namespace {

const std::string kSourceDir = NITOVKA_SOURCE_DIR;
// A PROFI run of the bundled example: 2 mm crosses, 5 needles, compensation 0.3 mm, then the
// key that ends the run.
const std::string kProfiKeys = "kvet.bmp\n21A43 ";
constexpr int kNobody = 65534;

struct Folder : TempDir {
  Folder() {
    fs::copy_file(kSourceDir + "/examples/kvet.bmp", File("KVET.BMP"));
    chmod(path().c_str(), 0755);  // an unprivileged child can enter it
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

ChildOutcome RunIn(const Folder& folder, const std::string& keys, long fileSizeLimit = -1,
                   int dropToId = -1) {
  ChildRun run;
  run.binary = NITOVKA_BINARY;
  run.workDir = folder.path();
  run.input = keys;
  run.fileSizeLimit = fileSizeLimit;
  run.dropToId = dropToId;
  return RunChild(run);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<uint8_t> Example() { return ReadFileBytes(kSourceDir + "/examples/kvet.bmp"); }

}  // namespace

TEST(Faults, PictureNameTakenByADirectory) {
  TempDir folder;
  fs::create_directory(folder.File("KVET.BMP"));
  ChildRun run{NITOVKA_BINARY, folder.path(), kProfiKeys};
  ChildOutcome out = RunChild(run);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_TRUE(EndsWith(out.out, "Obrazek KVET.BMP nelze otevřít!\n")) << out.out;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_empty(folder.File("KVET.BMP")));
}

TEST(Faults, DstNameTakenByADirectory) {
  Folder folder;
  fs::create_directory(folder.File("KVET.DST"));
  ChildOutcome out = RunIn(folder, kProfiKeys);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_TRUE(EndsWith(out.out, "Ukládám vyšívací program...\nChyba při zápisu na disk!\n"))
      << out.out;
  EXPECT_TRUE(fs::is_directory(folder.File("KVET.DST")));
  EXPECT_TRUE(fs::is_empty(folder.File("KVET.DST")));
  // The colour list is written during stitching, before the DST file.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "KVET.DST", "KVET.TXT"}));
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.BMP")), Example());
}

// Root ignores file permissions, so as root the program runs as the unprivileged user nobody,
// for whom the folder's permissions hold.
TEST(Faults, FolderNotWritable) {
  Folder folder;
  const std::vector<uint8_t> older(200, 'o');
  WriteFileBytes(folder.File("KVET.DST"), older);
  chmod(folder.path().c_str(), 0555);
  if (geteuid() != 0 && access(folder.path().c_str(), W_OK) == 0)
    GTEST_SKIP() << "this user can write into a read-only folder";
  ChildOutcome out = RunIn(folder, kProfiKeys, -1, kNobody);
  chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_TRUE(EndsWith(out.out, "Vytvářím vyšívací program...\nChyba při zápisu na disk!\n"))
      << out.out;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "KVET.DST"}));
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), older);
}

// A 3 x 3 picture with two thread colours, and the keys of a PROFI run of it: 1 mm crosses,
// one needle, no compensation, then the key that ends the run.
std::vector<uint8_t> SmallPicture() {
  return EncodeBmp(
      PictureFromRows({"WRW", "RBR", "WRW"},
                      {{'W', Rgb(255, 255, 255)}, {'R', Rgb(200, 0, 0)}, {'B', Rgb(0, 0, 200)}}));
}
const std::string kSmallKeys = "\n11A00 ";

// Names right below the limit of 255 bytes on one file name, in letters of two bytes: the
// outputs fit, and so must whatever the DST is written through.
TEST(Faults, OutputNamesNearTheByteLimitOfAName) {
  std::string cs;
  for (int i = 0; i < 125; ++i) cs += "č";
  const struct {
    const char* what;
    std::string typed;  // the stem as typed
    std::string stem;   // as the files are named
  } cases[] = {
      {"125 two-byte letters", cs, cs},
      {"one two-byte letter and 248 others", "č" + std::string(248, 'a'),
       "č" + std::string(248, 'A')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ((c.stem + ".BMP").size(), 254u);
    TempDir folder;
    WriteFileBytes(folder.File(c.stem + ".BMP"), SmallPicture());
    WriteFileBytes(folder.File(c.stem + ".DST"), std::vector<uint8_t>(200, 'o'));
    ChildOutcome out = RunChild({NITOVKA_BINARY, folder.path(), c.typed + kSmallKeys});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(
        EndsWith(out.out, "Ukládám vyšívací program...\nStiskněte jakoukoliv klávesu ...\nOK\n"))
        << out.out;
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{c.stem + ".BMP", c.stem + ".DST", c.stem + ".TXT"}));
    std::vector<uint8_t> dst = ReadFileBytes(folder.File(c.stem + ".DST"));
    ASSERT_GT(dst.size(), 512u);
    EXPECT_EQ(std::string(dst.begin(), dst.begin() + 9), "LA:ZADIZA");
  }
}

// A folder that takes no new files, holding outputs its user may write: the DST is replaced in
// place, as a plain create would; a write that then fails leaves it empty, never a part of a
// design. (As root, the program runs as nobody, as above.)
TEST(Faults, LockedFolderWithWritableOutputs) {
  const struct {
    const char* what;
    long fileSizeLimit;
    std::string ending;
  } cases[] = {
      {"the write succeeds", -1,
       "Ukládám vyšívací program...\nStiskněte jakoukoliv klávesu ...\nOK\n"},
      {"the header is cut", 300,
       "Ukládám vyšívací program...\nChyba při zápisu hlavičky na disk!\n"},
      {"the records are cut", 520, "Ukládám vyšívací program...\nChyba při zápisu dat na disk!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    WriteFileBytes(folder.File("P.BMP"), SmallPicture());
    WriteFileBytes(folder.File("P.DST"), std::vector<uint8_t>(200, 'o'));
    WriteFileBytes(folder.File("P.TXT"), std::vector<uint8_t>(50, 'o'));
    chmod(folder.File("P.DST").c_str(), 0666);
    chmod(folder.File("P.TXT").c_str(), 0666);
    chmod(folder.path().c_str(), 0555);
    if (geteuid() != 0 && access(folder.path().c_str(), W_OK) == 0)
      GTEST_SKIP() << "this user can write into a read-only folder";
    ChildOutcome out = RunIn(folder, "p" + kSmallKeys, c.fileSizeLimit, kNobody);
    chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(out.exitCode, c.fileSizeLimit < 0 ? 0 : 1);
    EXPECT_TRUE(EndsWith(out.out, c.ending)) << out.out;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "P.BMP", "P.DST", "P.TXT"}));
    // The colour list of the one needle, replaced in place as before.
    const std::vector<uint8_t> list = ReadFileBytes(folder.File("P.TXT"));
    EXPECT_EQ(std::string(list.begin(), list.end()), "R=000 G=000 B=200  0000C8\r\n");
    std::vector<uint8_t> dst = ReadFileBytes(folder.File("P.DST"));
    if (c.fileSizeLimit < 0) {
      ASSERT_GT(dst.size(), 520u);
      EXPECT_EQ(std::string(dst.begin(), dst.begin() + 9), "LA:ZADIZA");
    } else {
      EXPECT_TRUE(dst.empty()) << dst.size() << " bytes left";
    }
  }
}

// A picture file that may not be written: each preview says so, the run goes on to the end,
// and the picture stays as it was. (As root, the program runs as nobody, as above.)
TEST(Faults, PictureFileNotWritableForPreviews) {
  Folder folder;
  chmod(folder.File("KVET.BMP").c_str(), 0444);
  chmod(folder.path().c_str(), 0777);
  if (geteuid() != 0 && access(folder.File("KVET.BMP").c_str(), W_OK) == 0)
    GTEST_SKIP() << "this user can write into a read-only file";
  // Shade reduction with the image preview, accepted; then the colour preview.
  ChildOutcome out = RunIn(folder, "kvet.bmp\n21NN1NAAANF2A31 ", -1, kNobody);
  EXPECT_EQ(out.exitCode, 0);
  const std::string failed =
      "Ukládám náhled obrázku do KVET.BMP...\nNáhled se nepodařilo uložit do KVET.BMP!\n";
  size_t first = out.out.find(failed);
  ASSERT_NE(first, std::string::npos) << out.out;
  EXPECT_NE(out.out.find(failed, first + failed.size()), std::string::npos) << out.out;
  EXPECT_TRUE(EndsWith(out.out, "Stiskněte jakoukoliv klávesu ...\nOK\n")) << out.out;
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.BMP")), Example());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "KVET.DST", "KVET.TXT"}));
}

// The limit on file size stops the DST file in its header or in its records; the older DST
// file of the same name stays as it was, and no partial file is left beside it.
struct SizeLimitCase {
  long limit;
  const char* message;
};

class FileSizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

TEST_P(FileSizeLimit, StopsTheDstWithoutSpoilingTheOlderOne) {
  Folder folder;
  std::vector<uint8_t> older(200, 'o');
  WriteFileBytes(folder.File("KVET.DST"), older);
  ChildOutcome out = RunIn(folder, kProfiKeys, GetParam().limit);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_FALSE(out.signalled);
  EXPECT_TRUE(
      EndsWith(out.out, std::string("Ukládám vyšívací program...\n") + GetParam().message + "\n"))
      << out.out;
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), older);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "KVET.DST", "KVET.TXT"}));
}

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimit,
                         ::testing::Values(SizeLimitCase{300, "Chyba při zápisu hlavičky na disk!"},
                                           SizeLimitCase{512, "Chyba při zápisu dat na disk!"},
                                           SizeLimitCase{2000, "Chyba při zápisu dat na disk!"}),
                         [](const auto& testInfo) {
                           return "Bytes" + std::to_string(testInfo.param.limit);
                         });

// Every question of a run that asks them all (crosses, no PROFI, shades with an accepted
// preview, full tracing, locks at both ends); the input ends after each answer in turn.
TEST(Faults, EndOfInputAtEveryQuestion) {
  struct Step {
    std::string typed;     // what is typed before the input ends
    const char* question;  // the question then waiting
  };
  const std::vector<Step> steps = {
      {"", "> Zadejte jmeno obrazku BMP: "},
      // A name line cut short by the end of input still names the picture.
      {"kvet.bmp", "Zadejte velikost křížku v mm [1-4]"},
      {"\n", "Zadejte velikost křížku v mm [1-4]"},
      {"2", "Typ stehů pro vyšívku?"},
      {"1", "Použít PROFI režim?"},
      {"N", "Použít úsporné křížky?"},
      {"N", "Zmenšit? [1=NE,2x,4x,8x]"},
      {"1", "Použít plný režim trasování?"},
      {"A", "Snížit 32x počet odstínů?"},
      {"A", "Uložit náhled obrázku pro kontrolu?"},
      {"A", "Je náhled v pořádku?"},
      {"A", "Operace s osamocenými body:"},
      {"N", "Zadejte max. počet jehel"},
      {"4", "Zadejte kompenzaci v 0.1 mm"},
      {"3", "Uložit náhled barev?"},
      {"N", "Zapošívat?"},
      {"0", "Použít plné koncové zapošití?"},
      {"A", "Hledat optimalní trasu?"},
      {"A", "Stříhat vždy po zapošití?"},
  };
  const std::vector<uint8_t> older(200, 'o');
  std::string keys;
  for (size_t i = 0; i < steps.size(); ++i) {
    keys += steps[i].typed;
    SCOPED_TRACE("input ends at: " + std::string(steps[i].question));
    Folder folder;
    WriteFileBytes(folder.File("KVET.DST"), older);
    ChildOutcome out = RunIn(folder, keys);
    EXPECT_EQ(out.exitCode, 0);
    std::string lastLine = out.out.substr(out.out.rfind('\n', out.out.size() - 2) + 1);
    EXPECT_NE(lastLine.find(steps[i].question), std::string::npos) << out.out;
    EXPECT_TRUE(i == 0 ? EndsWith(out.out, "BMP: \n") : EndsWith(out.out, " (Esc=Konec): \n"))
        << out.out;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "KVET.DST"}));
    EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), older);
    // The preview was written once its question was answered "A".
    EXPECT_EQ(ReadFileBytes(folder.File("KVET.BMP")) == Example(), i <= 9);
  }
  // With every answer given, the run ends normally at the final key wait.
  keys += "1";
  Folder folder;
  ChildOutcome out = RunIn(folder, keys);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(EndsWith(out.out, "Stiskněte jakoukoliv klávesu ...\nOK\n")) << out.out;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP", "KVET.DST", "KVET.TXT"}));
}

// A signal while a question waits ends the run with 128 + the signal's number, writing nothing.
class Signals : public ::testing::TestWithParam<int> {};

TEST_P(Signals, EndTheRunWithTheirExitCode) {
  Folder folder;
  ChildRun run{NITOVKA_BINARY, folder.path(), "kvet.bmp\n2"};
  run.keepInputOpen = true;
  run.signal = GetParam();
  run.signalAfterMs = 300;
  ChildOutcome out = RunChild(run);
  EXPECT_EQ(out.exitCode, 128 + GetParam());
  EXPECT_FALSE(out.signalled);  // the program ends itself after putting the terminal back
  EXPECT_TRUE(EndsWith(
      out.out, "Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V] (Esc=Konec): \n"))
      << out.out;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET.BMP"}));
}

INSTANTIATE_TEST_SUITE_P(InterruptAndTerminate, Signals, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& testInfo) {
                           return std::string(sigabbrev_np(testInfo.param));
                         });
