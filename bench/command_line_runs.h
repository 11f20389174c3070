// The command line's run function timed on given options: every iteration converts the
// pictures again, writing the outputs; a failed run ends the benchmark with its message.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>

#include "app/convert_command.h"
#include "platform/files_posix.h"

inline void TimeCommandLine(benchmark::State& state, const ConvertOptions& options) {
  PosixFileSystem files;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (RunConvertCommand(options, files, {out, err, false}) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
}
