// The conversion driver: one run converts one picture, stage after stage.
#pragma once

class FileSystem;
class Terminal;

// Runs the whole dialogue and conversion on `terminal` and `files`; returns the exit code:
// 0 for the normal end and every cancelled run, 1 after a failure.
int RunConversion(Terminal& terminal, FileSystem& files);

// Every store of the converter as before a run: the picture and its header, the answers, the
// names and file objects (forgotten, not closed), the census and the needle palette, the stitch
// records with the needle position, extents and trims, the tracer's state and the start index,
// the DST header. A run begins with it; tests call it to start from a clean state.
void ResetStores();
