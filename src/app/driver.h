// The conversion driver: one run converts one picture, stage after stage.
#pragma once

class FileSystem;
class Terminal;

// Runs the whole dialogue and conversion on `terminal` and `files`; returns the exit code:
// 0 for the normal end and every cancelled run, 1 after a failure.
int RunConversion(Terminal& terminal, FileSystem& files);
