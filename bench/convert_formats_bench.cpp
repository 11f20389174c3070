// The command line's run function on the largest scenario design (fewer-needles-than-colours:
// ODSTINY.BMP in satin with 3 needles), writing the DST and colour list alone (argument 0) or
// also all four home formats (argument 1): the difference is the cost of making, checking,
// reading back and writing PES, JEF, EXP and VP3.
#include <benchmark/benchmark.h>

#include <string>

#include "app/convert_command.h"
#include "command_line_runs.h"
#include "support/bmp_builder.h"

namespace {

void BM_CommandLineHomeFormats(benchmark::State& state) {
  const bool formats = state.range(0) != 0;
  TempDir dir;
  const std::string picture = dir.File("odstiny.bmp");
  WriteFileBytes(picture, ReadFileBytes(std::string(NITOVKA_SOURCE_DIR) +
                                        "/tests/scenarios/fewer-needles-than-colours/input/"
                                        "ODSTINY.BMP"));
  ConvertOptions options;
  options.pictures = {picture};
  options.quiet = true;
  options.answers.stitch = StitchType::Satin;
  options.answers.needleCount = 3;
  for (size_t i = 0; i < kHomeFormatCount; ++i) options.home.asked[i] = formats;
  TimeCommandLine(state, options);
  state.SetLabel(formats ? "DST + PES JEF EXP VP3" : "DST only");
}
BENCHMARK(BM_CommandLineHomeFormats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
