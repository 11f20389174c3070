/*
 * Runs one conversion from the first question to the last key press. The terminal, the files and
 * the stores are set up before anything asks or writes; the dialogue then runs inside RunUntilEnd,
 * whose result becomes the exit code.
 */
#include "app/driver.h"

#include "convert/console_answers.h"
#include "convert/conversion.h"
#include "convert/stores.h"
#include "run/console.h"
#include "run/run_files.h"

namespace {

void AskNameAndOpenPicture() {
  WriteColoured(kColourQuestion, "> Zadejte jmeno obrazku BMP: ");
  Text typed = ReadLine();
  // An empty name is the user's way out and counts as a cancelled run, not a failure.
  if (typed.empty()) CancelRun();
  MakeFileNames(typed);
  if (!OpenPictureFile()) FatalExit("Obrazek " + pictureName + " nelze otevřít!");
}

void WaitForTheEnd() {
  WriteColoured(kColourQuestion, "Stiskněte jakoukoliv klávesu ...");
  LineEnd();
  WaitAnyKey();
  WriteColoured(kColourEcho, "OK");
  Pause(1000);
  ClearWindow();
}

}  // namespace

int RunConversion(Terminal& terminal, FileSystem& files) {
  ConsoleAnswers answers;
  return RunConversion(terminal, files, answers);
}

int RunConversion(Terminal& terminal, FileSystem& files, Answers& answers) {
  UseTerminal(&terminal);
  UseFiles(&files);
  ResetStores();
  BmpFileSource picture;
  const int exitCode = RunUntilEnd([&] {
    StartConsole();
    AskNameAndOpenPicture();
    ConvertPicture(answers, picture);
    WaitForTheEnd();
  });
  // Reached after a cancelled or failed run too, so the files are closed and the window restored
  // however the dialogue ended.
  CloseRunFiles();
  RestoreWindow();
  FinishLastLine();
  return exitCode;
}
