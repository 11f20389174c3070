// The console dialogue: coloured messages, one-key questions, progress, pauses and the ends of
// the run. Every stage talks to the user through these operations only.
#pragma once

#include <cstdint>

#include "base/key_set.h"
#include "base/text.h"

class Terminal;

// Console colours used by the program.
enum ConsoleColour : int {
  kColourEcho = 2,   // an accepted key; the final "OK"
  kColourStage = 7,  // stage messages; the resting colour
  kColourBanner = 9,
  kColourAdvice = 10,
  kColourFailure = 12,
  kColourQuestion = 14,
  kColourResult = 15,
};

// The console that the dialogue uses from now on (set by the driver at the start of a run).
void UseTerminal(Terminal* terminal);
Terminal& ActiveTerminal();

// Clears the screen, shows the banner, makes rows 3 to 25 the text window.
void StartConsole();
// End-of-run hook: the whole screen becomes the window again; nothing is cleared.
void RestoreWindow();

void WriteColoured(int colour, const Text& text);
void LineEnd();
Text ReadLine();
char AskKey(const Text& message, const KeySet& allowed);
void DiscardPendingKeys();
void WaitAnyKey();
// The progress of a stage over `rows` picture rows after row `row`, in place.
void ShowProgress(int32_t row, int32_t rows);
void Pause(int milliseconds);
void ClearWindow();

// How a run ended; thrown by the two operations below, caught by the driver only.
struct RunEnd {
  int exitCode;
};

// Shows `message` in colour 12, pauses 2000 ms and ends the run with exit code 1.
[[noreturn]] void FatalExit(const Text& message);
// Clears the text window and ends the run with exit code 0, without a message.
[[noreturn]] void CancelRun();
// Ends the run with `exitCode`.
[[noreturn]] void EndRun(int exitCode);

// After the run: a final line end when the last character shown was not one.
void FinishLastLine();
