/*
 * Checks how a typed name becomes the run's file names, which picture is then opened, and how
 * temporaries beside a target are made and tracked. MakeFileNames fills global texts and file
 * paths, so the first tests read those globals straight after the call. Later ones build files in
 * a temporary folder, pass a name and keys to RunProgram, and judge the lookup by the exit code,
 * the messages in colour 12 and the paths the run leaves behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files_posix.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/run_helper.h"

namespace {

std::string Str(const Text& text) { return std::string(text.bytes, text.size); }

// The folder part up to the last slash is kept as typed; in the rest, everything from the first
// dot on is dropped and ASCII letters become upper case. So "/tmp/Slozka.v1/pes.bmp" keeps the dot
// in its folder, "a.b.c" becomes "A", and ".bmp" leaves an empty base name.
TEST(FileNames, FromTheTypedLine) {
  const struct {
    std::string typed;
    std::string baseName;
  } cases[] = {
      {"obrazek.jpg", "OBRAZEK"},
      {"obrazek", "OBRAZEK"},
      {"Kocka.Bmp", "KOCKA"},
      {"a.b.c", "A"},
      {".bmp", ""},
      {".", ""},
      {"./kocka.bmp", "./KOCKA"},
      {"../obr/kocka.bmp", "../obr/KOCKA"},
      {"/tmp/Slozka.v1/pes.bmp", "/tmp/Slozka.v1/PES"},
      {"dir.x/a.b", "dir.x/A"},
      {"obr/", "obr/"},
      {"a/b/.skryty", "a/b/"},
      {"žluťoučký kůň.bmp", "žLUťOUčKý Kůň"},  // only ASCII letters change
      {"x1_z-9.BMP", "X1_Z-9"},
      {"ABC", "ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    MakeFileNames(c.typed.c_str());
    EXPECT_EQ(Str(baseName), c.baseName);
    EXPECT_EQ(Str(pictureName), c.baseName + ".BMP");
    EXPECT_EQ(Str(PictureFile.path), c.baseName + ".BMP");
    EXPECT_EQ(Str(DstFile.path), c.baseName + ".DST");
    EXPECT_EQ(Str(ColourListFile.path), c.baseName + ".TXT");
    // Naming sets the paths without opening anything.
    EXPECT_FALSE(PictureFile.IsOpen());
    EXPECT_FALSE(DstFile.IsOpen());
    EXPECT_FALSE(ColourListFile.IsOpen());
  }
}

// With ".BMP" the name would have 257 characters, so the last two are lost and ".B" remains; the
// base name itself fits.
TEST(FileNames, CutAt255Characters) {
  MakeFileNames(std::string(253, 'a').c_str());
  EXPECT_EQ(Str(baseName), std::string(253, 'A'));
  EXPECT_EQ(Str(pictureName), std::string(253, 'A') + ".B");
  EXPECT_EQ(Str(DstFile.path), std::string(253, 'A') + ".D");
}

std::string SizeLine(int width, int height) {
  return "> Rozměry výšivky budou " + std::to_string(width) + "x" + std::to_string(height) +
         " mm. Zmenšit? [1=NE,2x,4x,8x] (Esc=Konec): ";
}

// Which file a run opens, told by the width that question 5 shows (cross size 1).
TEST(FileNames, PictureLookupIgnoresCaseOnlyWhenTheNameIsMissing) {
  // The upper-case name comes first, and another case is used when it is absent. Of three
  // candidates "Kocka.bmp" is expected although it was created last: it is first in byte order,
  // while a folder listing has no fixed order to rely on.
  const struct {
    std::vector<std::pair<std::string, int>> files;  // name, width
    std::string typed;
    std::string opened;  // "" when none
  } cases[] = {
      {{{"KOCKA.BMP", 3}}, "kocka", "KOCKA.BMP"},
      {{{"kocka.bmp", 4}}, "kocka.jpg", "kocka.bmp"},
      {{{"kocka.bmp", 4}, {"KOCKA.BMP", 5}}, "Kocka", "KOCKA.BMP"},
      {{{"kOCKA.bmp", 6}, {"kocka.BMP", 7}, {"Kocka.bmp", 8}}, "kocka", "Kocka.bmp"},
      {{{"kocka.bmp.bak", 2}, {"kockax.bmp", 2}}, "kocka", ""},
      {{{"KOCKA.BMP", 3}}, "kocka.bmp", "KOCKA.BMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TempDir dir;
    for (const auto& [name, width] : c.files) {
      WriteFileBytes(dir.File(name), EncodeBmp(TestPicture(width, 2)));
    }
    // The three keys answer the questions before the one about size. There the input ends, which
    // cancels the run with code 0, so the transcript closes with the size line.
    RunOutcome run = RunProgram(dir.File(c.typed) + "\n" + "12N");
    std::string expectedName = dir.File("KOCKA.BMP");
    if (c.opened.empty()) {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.terminal.TextsIn(12),
                std::vector<std::string>{"Obrazek " + expectedName + " nelze otevřít!"});
      continue;
    }
    EXPECT_EQ(run.exitCode, 0);
    int width = 0;
    for (const auto& [name, w] : c.files) {
      if (name == c.opened) width = w;
    }
    // Guards the unsigned subtraction below, which would wrap on a shorter transcript.
    ASSERT_GE(run.transcript().size(), SizeLine(width, 2).size() + 1);
    EXPECT_EQ(run.transcript().substr(run.transcript().size() - SizeLine(width, 2).size() - 1),
              SizeLine(width, 2) + "\n");
    // The file found is the one the run works on; the names of the run stay upper case.
    EXPECT_EQ(Str(PictureFile.path), dir.File(c.opened));
    EXPECT_EQ(Str(::pictureName), expectedName);
    EXPECT_EQ(Str(DstFile.path), dir.File("KOCKA.DST"));
    EXPECT_EQ(Str(ColourListFile.path), dir.File("KOCKA.TXT"));
  }
}

TEST(FileNames, ADirectoryOfThePictureNameIsNotOpened) {
  const struct {
    std::string directory;
    std::string file;  // "" for none
  } cases[] = {
      {"KOCKA.BMP", "kocka.bmp"},  // the exact name is a directory: no other case is tried
      {"KOCKA.BMP", ""},
      {"kocka.bmp", ""},  // the entry found in another case is a directory
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory + " " + c.file);
    TempDir dir;
    std::filesystem::create_directory(dir.File(c.directory));
    if (!c.file.empty()) WriteFileBytes(dir.File(c.file), EncodeBmp(TestPicture(2, 2)));
    RunOutcome run = RunProgram(dir.File("kocka") + "\n11N");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.terminal.TextsIn(12),
              std::vector<std::string>{"Obrazek " + dir.File("KOCKA.BMP") + " nelze otevřít!"});
  }
}

// A named pipe or a device under the picture's name is no picture, and opening it must not
// wait for a writer.
TEST(FileNames, OnlyRegularFilesOpen) {
  TempDir dir;
  // Checked because a missing file gives the same message, and the test would then pass without
  // any pipe.
  ASSERT_EQ(mkfifo(dir.File("ROURA.BMP").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir.File("NIC.BMP"));
  for (const char* name : {"ROURA", "NIC"}) {
    SCOPED_TRACE(name);
    RunOutcome run = RunProgram(dir.File(name) + "\n11N");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.terminal.TextsIn(12),
              std::vector<std::string>{"Obrazek " + dir.File(std::string(name) + ".BMP") +
                                       " nelze otevřít!"});
  }
}

TEST(FileNames, MessagesShowThePictureName) {
  TempDir dir;
  // Four bytes are enough to open the file but end inside the header, so the read message appears
  // instead of the open one. It shows the upper-case name although the file on disk is
  // "kratky.bmp".
  WriteFileBytes(dir.File("kratky.bmp"), {'B', 'M', 0, 0});
  RunOutcome run = RunProgram(dir.File("kratky") + "\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.terminal.TextsIn(12),
            std::vector<std::string>{"Chyba při čtení z disku. Soubor " + dir.File("KRATKY.BMP") +
                                     " je poškozen?"});
}

TEST(FileNames, ANameWithAZeroByteOpensNothing) {
  TempDir dir;
  // A name taken as a C string would stop at the zero byte and reach "OBR", or "OBR.BMP" once the
  // extension was added. Both exist here, so either shortcut would open a picture and fail the
  // test.
  WriteFileBytes(dir.File("OBR"), EncodeBmp(TestPicture(2, 2)));
  WriteFileBytes(dir.File("OBR.BMP"), EncodeBmp(TestPicture(2, 2)));
  std::string typed = dir.File("obr") + std::string(1, '\0') + "x";
  RunOutcome run = RunProgram(typed + "\n11N");
  EXPECT_EQ(run.exitCode, 1);
  std::string name = dir.File("OBR") + std::string(1, '\0') + "X.BMP";
  EXPECT_EQ(run.terminal.TextsIn(12),
            std::vector<std::string>{"Obrazek " + name + " nelze otevřít!"});
}

// Returns a copy of the static list, so a later call cannot change a result already held.
std::vector<std::string> Tracked() {
  static std::vector<std::string> paths;
  paths.clear();
  ForEachTemporary([](const char* path) { paths.push_back(path); });
  return paths;
}

// The run's temporaries: a new file in the target's folder under the shared short name,
// tracked until forgotten; where none can be made, the file is left unbound.
TEST(TemporaryBeside, InTheTargetsFolderUntilForgotten) {
  TempDir dir;
  PosixFileSystem posix;
  UseFiles(&posix);
  FileObject file;
  ASSERT_TRUE(CreateTemporaryBeside(dir.File("KOCKA.DST").c_str(), file));
  const std::string path = Str(file.path);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(path.rfind(dir.File(".nitovka-"), 0), 0u) << path;
  EXPECT_EQ(path.size(), dir.File(".nitovka-").size() + 6);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(Tracked(), std::vector<std::string>{path});
  CloseFile(file);
  ForgetTemporary(file.path);
  EXPECT_TRUE(Tracked().empty());

  // In the second case the folder with its slash has 251 characters; the prefix of 9 and six more
  // bring the temporary's name to 266, over the limit of 255.
  const struct {
    const char* name;
    std::string target;
  } refused[] = {
      {"missing folder", dir.File("nic/KOCKA.DST")},
      // The folder fits a text, the temporary's name beside it does not.
      {"name over the text limit", std::string(250, 'a') + "/KOCKA.DST"},
      {"zero byte", dir.File("a") + std::string(1, '\0') + "b/KOCKA.DST"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Text target;
    // Appended with its length, since a C string would lose everything from the zero byte on.
    target.Append(c.target.data(), static_cast<int>(c.target.size()));
    FileObject none;
    EXPECT_FALSE(CreateTemporaryBeside(target, none));
    EXPECT_TRUE(none.path.empty());
    EXPECT_FALSE(none.IsOpen());
    EXPECT_TRUE(Tracked().empty());
  }
  // Nothing tracks this file any more, so the test removes it itself.
  std::filesystem::remove(path);
}

}  // namespace
