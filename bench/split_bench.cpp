// A design larger than the hoop converted whole (argument 0: checked for a 100 x 100 mm hoop
// with --force) and cut into parts for that hoop (argument 1: --split, marks included): the
// parts, each converted again from the prepared picture, should cost at most twice the whole.
// The picture, 150 x 120 cells of four colours in blocks, stays within the stitch limit.
#include <benchmark/benchmark.h>

#include <string>

#include "app/convert_command.h"
#include "command_line_runs.h"
#include "support/bmp_builder.h"

namespace {

TestPicture Blocks() {
  TestPicture picture(150, 120, Rgb(255, 255, 255));
  const Pixel colours[] = {Rgb(200, 0, 0), Rgb(0, 150, 0), Rgb(0, 0, 200), Rgb(230, 200, 0)};
  for (int y = 1; y < 119; ++y)
    for (int x = 1; x < 149; ++x)
      if ((x * 7 + y * 3) % 11 != 0) picture.at(x, y) = colours[(x / 13 + y / 17) % 4];
  return picture;
}

void BM_SplitForHoop(benchmark::State& state) {
  const bool split = state.range(0) != 0;
  TempDir dir;
  const std::string picture = dir.File("bloky.bmp");
  WriteFileBytes(picture, EncodeBmp(Blocks()));
  ConvertOptions options;
  options.pictures = {picture};
  options.quiet = true;
  options.home.hoop = HoopSize{100, 100};
  options.home.force = !split;
  options.split = split;
  TimeCommandLine(state, options);
  state.SetLabel(split ? "in parts for 100x100" : "whole");
}
BENCHMARK(BM_SplitForHoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
