// The built program with its standard input and output on pipes: plain mode, exact output.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "acceptance/child_process.h"
#include "support/bmp_builder.h"

namespace {

// The name prompt carries no "(Esc=Konec)" tail, so it is spelled out here and not built with
// Asked. It ends without a line end, and the echoed name follows straight after it in the expected
// outputs.
const std::string kStart = "Nitovka (generátor křížkových stehů)\n\n> Zadejte jmeno obrazku BMP: ";

std::string Asked(const std::string& message) { return "> " + message + " (Esc=Konec): "; }

struct PipeRun {
  int exitCode;
  std::string output;
};

// Sends the whole input at once, closes the pipe and only then waits. A child that reads past the
// last answer therefore meets end of input and does not block, and output() is read after the
// exit.
PipeRun RunWithInput(const TempDir& dir, const std::string& input,
                     const std::string& locale = "LC_ALL=C", const std::string& localePath = "") {
  std::vector<std::string> environment = {locale, "PATH=/usr/bin:/bin"};
  if (!localePath.empty()) environment.push_back("LOCPATH=" + localePath);
  ChildProgram child(
      StartOn(ChildProgram::Console::Pipes, NITOVKA_BINARY, dir.path(), environment));
  child.Send(input);
  child.CloseInput();
  int status = child.Wait();
  return {ExitCodeOf(status), child.output()};
}

TEST(PipeRun, DialogueUpToEscIsExact) {
  TempDir dir;
  // Stored in upper case and typed in lower case, so the lookup must ignore case. The picture is 3
  // pixels wide, less than one 4x block, which brings up the "too small" message after the answer
  // 4.
  WriteFileBytes(dir.File("OBR.BMP"), EncodeBmp(TestPicture(3, 10, Rgb(1, 2, 3))));
  for (const char* nameLine : {"./obr.bmp\n", "./obr.bmp\r\n"}) {
    SCOPED_TRACE(nameLine);
    // The lower-case n and a are expected back as N and A. Esc leaves the last question
    // unanswered, with just a line end after it.
    PipeRun run = RunWithInput(dir, std::string(nameLine) + "1\n4\nn\n4\na\n\x1b");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              kStart + "./obr.bmp\n" + Asked("Zadejte velikost křížku v mm [1-4]") + "1\n" +
                  Asked("Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V]") + "4\n" +
                  "Doporurčuje se pouzít slabou nit..\n" + Asked("Použít PROFI režim? [A/N]") +
                  "N\n" + Asked("Rozměry výšivky budou 3x10 mm. Zmenšit? [1=NE,2x,4x,8x]") + "4\n" +
                  "Obrázek je příliš malý pro zmenšení!\n" +
                  Asked("Použít plný režim trasování? [A/N]") + "A\n" +
                  "Nahrávám obrázek z disku...\n" + Asked("Snížit 32x počet odstínů? [A/N]") +
                  "\n");
  }
}

TEST(PipeRun, EndsOfTheRun) {
  TempDir dir;
  // Of the 300 letters 255 are echoed. The message is cut to 255 characters as well: "Obrazek "
  // takes 8 and leaves room for 247 letters, so the rest of its text is lost.
  const std::string longName(300, 'a');
  const struct {
    const char* name;
    std::string input;
    const char* locale;
    int exitCode;
    std::string output;
  } cases[] = {
      {"no input", "", "LC_ALL=C", 0, kStart + "\n"},
      {"empty name", "\n21A", "LC_ALL=C", 0, kStart + "\n"},
      {"missing picture", "nic.jpg\n21A", "LC_ALL=C", 1,
       kStart + "nic.jpg\nObrazek NIC.BMP nelze otevřít!\n"},
      {"missing picture, UTF-8 locale", "nic.jpg\n", "LC_ALL=C.UTF-8", 1,
       kStart + "nic.jpg\nObrazek NIC.BMP nelze otevřít!\n"},
      {"name cut at 255 characters", longName + "\n", "LC_ALL=C", 1,
       kStart + std::string(255, 'a') + "\nObrazek " + std::string(247, 'A') + "\n"},
      {"name without a line end", "nic", "LC_ALL=C", 1,
       kStart + "nic\nObrazek NIC.BMP nelze otevřít!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PipeRun run = RunWithInput(dir, c.input, c.locale);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
  }
}

TEST(PipeRun, WholeDialogueToTheNormalEnd) {
  TempDir dir;
  TestPicture picture =
      PictureFromRows({"WWWW", "WRRW", "WBBW", "WWWW"},
                      {{'W', Rgb(255, 255, 255)}, {'R', Rgb(200, 0, 0)}, {'B', Rgb(0, 0, 200)}});
  WriteFileBytes(dir.File("kvetina.bmp"), EncodeBmp(picture));
  // The first set accepts PROFI with its third answer and so meets fewer questions; the second
  // declines it and answers them one by one.
  for (const char* answers : {"2\n1\nA\n5\n3\n", "2\n2\nN\n1\nA\nN\nN\n3\n0\nN\n0\nA\nA\n1\n"}) {
    SCOPED_TRACE(answers);
    PipeRun run = RunWithInput(dir, std::string("Kvetina.BMP\n") + answers);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.output.rfind(kStart + "Kvetina.BMP\n", 0), 0u);
    const std::string end = "Stiskněte jakoukoliv klávesu ...\nOK\n";
    // A fatal check, because with a shorter output the subtraction below would wrap and substr
    // would throw.
    ASSERT_GE(run.output.size(), end.size());
    EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end);
  }
}

TEST(PipeRun, SignalsEndWithTheirExitCodes) {
  TempDir dir;
  WriteFileBytes(dir.File("OBR.BMP"), EncodeBmp(TestPicture(4, 4)));
  const std::string question = Asked("Zadejte velikost křížku v mm [1-4]");
  // The expected codes are 128 plus the signal number: 143 for SIGTERM and 130 for SIGINT.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ChildProgram child(
        StartOn(ChildProgram::Console::Pipes, NITOVKA_BINARY, dir.path(), {"LC_ALL=C"}));
    child.Send("obr\n");
    // The signal may go out only once the question is on screen, or the exact output below would
    // depend on timing. The input stays open, so end of input cannot end the run first.
    ASSERT_TRUE(child.ReadUntil(question));
    child.Signal(signal);
    EXPECT_EQ(ExitCodeOf(child.Wait()), 128 + signal);
    // Plain mode: no escape sequence, and a line end after the open question line.
    EXPECT_EQ(child.output(), kStart + "obr\n" + question + "\n");
  }
}

// In a code page 852 locale the typed name is read in that code page: the echo and the
// messages show its letters, the 255-character cut counts them, and the files opened and
// written are named with the typed bytes.
TEST(PipeRun, TypedNameInCodePage852) {
  TempDir localeDir;
  const std::string missing = MakeCp852Locale(localeDir);
  // A non-empty result is the reason why the locale could not be made, and the test is skipped
  // with it.
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string locale = "LC_ALL=cs_CZ.IBM852";
  // The literal is split after \xec because a hex escape takes in every hex digit that follows,
  // and the c of "ch" is one.
  const std::string start =
      "Nitovka (gener\xa0tor k\xfd\xa1\xa7kov\xec"
      "ch steh\x85)\n\n> Zadejte jmeno obrazku BMP: ";
  const std::string cannotOpen = " nelze otev\xfd\xa1t!\n";
  const std::string cap = "\x9f\xa0p";  // "čáp"

  TempDir dir;
  PipeRun missingPicture = RunWithInput(dir, cap + "\n", locale, localeDir.path());
  EXPECT_EQ(missingPicture.exitCode, 1);
  // In the upper-cased name the two accented bytes are unchanged and only p becomes P.
  EXPECT_EQ(missingPicture.output, start + cap + "\nObrazek \x9f\xa0P.BMP" + cannotOpen);

  PipeRun longName = RunWithInput(dir, std::string(300, '\x9f') + "\n", locale, localeDir.path());
  EXPECT_EQ(longName.exitCode, 1);
  EXPECT_EQ(longName.output,
            start + std::string(255, '\x9f') + "\nObrazek " + std::string(247, '\x9f') + "\n");

  // The picture in another letter case is found; the outputs take the typed bytes.
  TestPicture picture =
      PictureFromRows({"WR", "RW"}, {{'W', Rgb(255, 255, 255)}, {'R', Rgb(200, 0, 0)}});
  WriteFileBytes(dir.File(cap + ".bmp"), EncodeBmp(picture));
  // These answers have no line ends between them: each character is one key, and the final space
  // answers the closing "press any key" prompt.
  PipeRun run = RunWithInput(dir, cap + "\n11A00 ", locale, localeDir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.rfind(start + cap + "\n", 0), 0u) << run.output;
  EXPECT_EQ(run.output.substr(run.output.size() - 3), "OK\n");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  // Comparing whole sets also catches any additional file left in the directory, not just a
  // missing output.
  EXPECT_EQ(names, (std::set<std::string>{cap + ".bmp", "\x9f\xa0P.DST", "\x9f\xa0P.TXT"}));
}

}  // namespace
