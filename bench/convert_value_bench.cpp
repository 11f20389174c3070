// One conversion through the entry point, in memory, on the largest scenario design
// (ODSTINY.BMP in satin with 3 needles): the run with everything it returns, with the design
// model read back from the records (argument 1) or without it (argument 0). No file system, so
// the figure is the converter's own work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/fixed_answers.h"
#include "convert/silent_terminal.h"
#include "platform/memory_files.h"
#include "support/bmp_builder.h"

namespace {

void BM_ConvertInMemory(benchmark::State& state) {
  const std::vector<uint8_t> picture =
      ReadFileBytes(std::string(NITOVKA_SOURCE_DIR) +
                    "/tests/scenarios/fewer-needles-than-colours/input/ODSTINY.BMP");
  ConversionRequest request;
  request.input = PictureInput::Bytes;
  request.picture = "odstiny.bmp";
  request.bytes = picture.data();
  request.size = picture.size();
  request.design = state.range(0) != 0;
  for (auto _ : state) {
    MemoryFileSystem files;
    SilentTerminal terminal;
    FixedAnswers answers;
    answers.stitch = StitchType::Satin;
    answers.needleCount = 3;
    const ConversionResult result = Convert(request, answers, terminal, files);
    if (!result.written) {
      state.SkipWithError("the conversion failed");
      break;
    }
    benchmark::DoNotOptimize(result.dst.data());
  }
  state.SetLabel(request.design ? "with the design" : "without the design");
}
BENCHMARK(BM_ConvertInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
