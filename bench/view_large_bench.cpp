// The viewer on files of 64 MB shaped to cost the most (support/large_designs.h): every shape
// in every format, through each kind of output. Each case runs the built nitovka-view once
// and reports its time, its peak memory (the child's maximum resident set) and its exit code
// (0 or 3: drawn; 1: refused, as SVG, PDF and the player page refuse past their record limit,
// and the formats that hold fewer colour blocks).
// Goals: no abort (exit below 128) and at most 2 GB for every file and option, the time linear
// in the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "measured_run.h"
#include "support/bmp_builder.h"
#include "support/large_designs.h"

namespace {

constexpr size_t kFileBytes = size_t{64} << 20;

const TempDir& Folder() {
  static const TempDir dir;
  return dir;
}

// The file of the shape and format, made once.
std::string ShapeFile(LargeShape shape, const std::string& format) {
  const std::string path = Folder().File(std::string(ShapeName(shape)) + "." + format);
  if (access(path.c_str(), F_OK) != 0) {
    WriteFileBytes(path, LargeDesign(shape, format, kFileBytes));
  }
  return path;
}

void ViewLarge(benchmark::State& state, LargeShape shape, std::string format,
               std::vector<std::string> options) {
  const std::string design = ShapeFile(shape, format);
  const std::string out = Folder().File("out");
  double seconds = 0, peakMb = 0;
  int exitCode = -1;
  for (auto _ : state) {
    std::vector<std::string> args = {NITOVKA_VIEW_BINARY};
    for (const std::string& o : options) args.push_back(o == "OUT" ? out : o);
    args.push_back(design);
    const MeasuredRun run = RunMeasured(args);
    if (!run.ran) {
      state.SkipWithError("wait4");
      return;
    }
    seconds = run.seconds;
    peakMb = run.peakMb;
    exitCode = run.exitCode;
    unlink(out.c_str());
  }
  state.counters["run_ms"] = seconds * 1e3;
  state.counters["peak_mb"] = peakMb;
  state.counters["exit"] = exitCode;
  if (exitCode >= 128) state.SkipWithError("nitovka-view was killed by a signal");
}

const struct {
  const char* name;
  std::vector<std::string> options;
} kOutputs[] = {
    {"json_threads", {"--json", "--threads", "brother"}},
    {"png", {"--scale", "1", "--png", "OUT"}},
    {"svg", {"--svg", "OUT"}},
    {"pdf_threads", {"--threads", "brother", "--pdf", "OUT"}},
    {"html", {"--html", "OUT"}},
    {"jef", {"--jef", "OUT"}},
    {"dst", {"--dst", "OUT"}},
};

const bool kRegistered = [] {
  for (LargeShape shape : kLargeShapes) {
    for (const char* format : kLargeFormats) {
      for (const auto& output : kOutputs) {
        benchmark::RegisterBenchmark(
            (std::string(ShapeName(shape)) + "/" + format + "/" + output.name).c_str(), ViewLarge,
            shape, std::string(format), output.options)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
      }
    }
  }
  return true;
}();

}  // namespace
