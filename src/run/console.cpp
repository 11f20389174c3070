#include "run/console.h"

#include "platform/terminal.h"

namespace {

Terminal* terminal = nullptr;
bool wroteAnything = false;
bool lastWasLineEnd = false;

constexpr int kEsc = 27;

void NoteWritten(const Text& text) {
  if (text.size == 0) return;
  wroteAnything = true;
  lastWasLineEnd = text.bytes[text.size - 1] == '\n';
}

// One key code from the terminal, or -1 at the end of input. Keys without a character
// (arrows, function keys) arrive as escape sequences; they are read whole and reported as 0,
// which no question accepts, so they are never taken for Esc.
int ReadKey() {
  int byte = terminal->ReadByte();
  if (byte != kEsc) return byte;
  int next = terminal->PeekByte(50);
  if (next == '[') {
    terminal->ReadByte();
    int b;
    do {
      b = terminal->ReadByte();
    } while (b >= 0x20 && b <= 0x3F);
    return 0;
  }
  if (next == 'O') {
    terminal->ReadByte();
    terminal->ReadByte();
    return 0;
  }
  return kEsc;
}

}  // namespace

void UseTerminal(Terminal* t) {
  terminal = t;
  wroteAnything = false;
  lastWasLineEnd = false;
}

Terminal& ActiveTerminal() { return *terminal; }

void StartConsole() {
  terminal->StartScreen("Nitovka (generátor křížkových stehů)", kColourBanner);
  terminal->SetColour(kColourStage);
  wroteAnything = true;
  lastWasLineEnd = true;
}

void RestoreWindow() { terminal->RestoreScreen(); }

void WriteColoured(int colour, const Text& text) {
  terminal->SetColour(colour);
  terminal->Write(text);
  terminal->SetColour(kColourStage);
  terminal->Flush();
  NoteWritten(text);
}

void LineEnd() {
  terminal->LineEnd();
  terminal->Flush();
  wroteAnything = true;
  lastWasLineEnd = true;
}

Text ReadLine() {
  Text line;
  terminal->ReadLine(line);
  wroteAnything = true;
  lastWasLineEnd = true;  // the echo ends with the line end
  return line;
}

char AskKey(const Text& message, const KeySet& allowed) {
  WriteColoured(kColourQuestion, "> " + message + " (Esc=Konec): ");
  DiscardPendingKeys();
  for (;;) {
    int key = ReadKey();
    if (key < 0 || key == kEsc) CancelRun();
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (!allowed.Contains(key)) continue;
    char answer[2] = {static_cast<char>(key), 0};
    WriteColoured(kColourEcho, answer);
    return answer[0];
  }
}

void DiscardPendingKeys() { terminal->DiscardPendingKeys(); }

void WaitAnyKey() {
  DiscardPendingKeys();
  ReadKey();  // any key, Esc and the end of input included
  DiscardPendingKeys();
}

void ShowProgress(int32_t row, int32_t rows) {
  int32_t percentage = rows <= 1 ? 100 : row * 100 / (rows - 1);
  terminal->ColumnOne();
  WriteColoured(kColourResult, IntToText(percentage) + " %");
}

void Pause(int milliseconds) {
  terminal->Flush();
  terminal->Sleep(milliseconds);
}

void ClearWindow() {
  terminal->ClearWindow();
  terminal->Flush();
}

void FatalExit(const Text& message) {
  WriteColoured(kColourFailure, message);
  Pause(2000);
  EndRun(1);
}

void CancelRun() {
  ClearWindow();
  EndRun(0);
}

void EndRun(int exitCode) { throw RunEnd{exitCode}; }

void FinishLastLine() {
  if (wroteAnything && !lastWasLineEnd) LineEnd();
}
