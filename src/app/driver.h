// The dialogue: one run converts one picture, asking the user at every step.
#pragma once

class Answers;
class FileSystem;
class Terminal;

// Runs the whole dialogue and conversion on `terminal` and `files`; returns the exit code:
// 0 for the normal end and every cancelled run, 1 after a failure.
int RunConversion(Terminal& terminal, FileSystem& files);
// The same run with the one-key answers taken from `answers` instead of the console's own.
int RunConversion(Terminal& terminal, FileSystem& files, Answers& answers);
