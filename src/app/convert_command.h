// nitovka on the command line: every picture converted with the same answers, one after another.
#pragma once

#include <ostream>

#include "app/convert_options.h"

class FileSystem;

struct CommandStreams {
  std::ostream& out;        // the summary line or the JSON object of each picture
  std::ostream& err;        // one line for each picture that fails
  bool progress;            // show the long stages' progress on `err` (a terminal)
  bool cp852Names = false;  // the file system names files in code page 852 bytes
};

// Converts each picture of `options`; returns 0 when all were converted, 1 when any failed.
// A picture's outputs are written under temporary names beside them and renamed only once all
// are complete; a failure removes them, so nothing is left of it and older files stay. SIGINT,
// SIGTERM and SIGHUP remove them too and end the program with 128 + the signal.
int RunConvertCommand(const ConvertOptions& options, FileSystem& files, CommandStreams streams);

// The picture formats the command line reads, for the help text ("BMP, PNG a JPEG").
std::string ReadableFormats();
