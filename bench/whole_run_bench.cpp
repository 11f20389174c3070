// The whole run on 2048 x 2048 pictures, every stage, pauses off (a scripted console that
// records pauses instead of sleeping), files in a temporary folder.
//
// Each stage's time is taken from the moments at which the run shows its stage messages, and
// reported beside the floor: one pass over the raster comparing each pixel with the
// background. Goals: the whole run within 30 x the floor, peak memory within 32 MB
// (peak_rss_mb: the real program's peak resident size in one run of the same picture and
// answers, from getrusage of the child process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "acceptance/child_process.h"
#include "app/driver.h"
#include "image/raster.h"
#include "platform/files_posix.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

// The stages, each named by the message that opens it.
struct Stage {
  const char* counter;
  const char* message;
};
constexpr Stage kStages[] = {
    {"load_ms", "Nahrávám obrázek z disku..."},
    {"shades_ms", "Snižuji počet odstínů barev..."},
    {"preview_ms", "Ukládám náhled obrázku do "},
    {"cleanup_ms", "Odstraňuji/nahrazuji 1 pixelové segmenty..."},
    {"census_ms", "Zjišťuji počet různých barev..."},
    {"palette_ms", "Redukuji počet barev v tabulce..."},
    {"remap_ms", "Redukuji počet barev v obrázku..."},
    {"stitch_ms", "Vytvářím vyšívací program..."},
    {"dst_ms", "Ukládám vyšívací program..."},
};
constexpr int kStageCount = sizeof kStages / sizeof kStages[0];

// A scripted console that notes when each stage message appears and when a question is asked
// (the time between a question and its answer is no stage's).
class TimingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  void Write(const Text& text) override {
    Clock::time_point now = Clock::now();
    std::string s(text.bytes, text.size);
    if (current_ >= 0) seconds[current_] += std::chrono::duration<double>(now - since_).count();
    int next = -1;
    for (int i = 0; i < kStageCount; ++i) {
      if (s.rfind(kStages[i].message, 0) == 0) next = i;
    }
    // A stage lasts until the next message that is not a stage's own result or progress.
    if (next >= 0 || s.rfind("> ", 0) == 0 || s.rfind("Stiskněte", 0) == 0) current_ = next;
    since_ = Clock::now();
    ScriptedTerminal::Write(text);
  }
  double seconds[kStageCount] = {};

 private:
  int current_ = -1;
  Clock::time_point since_;
};

// The floor: one pass over the raster comparing each pixel with the background.
double FloorSeconds() {
  double best = 1e9;
  for (int rep = 0; rep < 5; ++rep) {
    auto start = Clock::now();
    const Pixel background = Raster[0][0];
    int64_t count = 0;
    for (int y = 0; y < kRasterSize; ++y)
      for (int x = 0; x < kRasterSize; ++x) count += Raster[y][x] == background;
    benchmark::DoNotOptimize(count);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

constexpr int kSize = 2048;
const Pixel kWhite = Rgb(255, 255, 255);

// A few large flat regions on a white picture, together as large as the stitch limit allows
// for crosses.
TestPicture FlatRegions() {
  TestPicture p(kSize, kSize, kWhite);
  const int boxes[][4] = {{100, 100, 200, 200}, {900, 700, 1020, 790}, {1500, 1500, 1590, 1600}};
  for (int b = 0; b < 3; ++b)
    for (int y = boxes[b][1]; y < boxes[b][3]; ++y)
      for (int x = boxes[b][0]; x < boxes[b][2]; ++x) p.at(x, y) = Palette16(b);
  return p;
}

// 16-colour noise in a square at the centre, `side` cells wide.
TestPicture Noise16(int side) {
  TestPicture p(kSize, kSize, kWhite);
  std::mt19937 random(16);
  int from = (kSize - side) / 2;
  for (int y = from; y < from + side; ++y)
    for (int x = from; x < from + side; ++x)
      p.at(x, y) = Palette16(static_cast<int>(random() % 16));
  return p;
}

// 4096 different colours in a square of flat 3 x 3 patches, to be reduced to 16 needles.
TestPicture Colours4096() {
  TestPicture p(kSize, kSize, kWhite);
  int from = 832;
  for (int i = 0; i < 4096; ++i) {
    int px = from + (i % 64) * 6, py = from + (i / 64) * 6;
    Pixel c = Rgb(static_cast<uint8_t>((i & 15) * 16), static_cast<uint8_t>(((i >> 4) & 15) * 16),
                  static_cast<uint8_t>((i >> 8) * 16));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) p.at(px + x, py + y) = c;
  }
  return p;
}

// Many small islands: 2 x 2 squares on a grid over the whole picture, in 8 bands of one colour
// each, as many as the stitch limit allows. The rows of islands lie an odd number of rows
// apart, so that the search for the next island, which scans alternate rows in alternate
// directions, zigzags from row to row.
TestPicture Islands() {
  TestPicture p(kSize, kSize, kWhite);
  for (int y = 1; y + 2 < kSize; y += 33)
    for (int x = 1; x + 2 < kSize; x += 24)
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) p.at(x + dx, y + dy) = Palette16(y / 256);
  return p;
}

// Answers after the picture name (no shrinking: the pictures stay 2048 x 2048), then the final
// key. Economical crosses with shade reduction, both previews and isolated pixels replaced:
const char* kEveryStageCrosses =
    "21NA1A"
    "AAA"
    "B"
    "F2"
    "A"
    "0A"
    "A"
    "1"
    " ";
// V cells, full tracing, no shade reduction (the colours stay), isolated pixels replaced,
// 16 needles, no colour preview, no locks, optimal route, trims after 2 cells:
const char* kVCellsNoLocks =
    "25N1AN"
    "B"
    "F2N"
    "3A2"
    " ";

void RunWhole(benchmark::State& state, TestPicture (*make)(), const char* answers) {
  TempDir dir;
  WriteFileBytes(dir.File("P.BMP"), EncodeBmp(make()));
  const std::string keys = dir.File("p") + "\n" + answers;
  double floor = 0, total = 0, stage[kStageCount] = {};
  int exitCode = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    TimingTerminal terminal(keys);
    PosixFileSystem files;
    auto start = Clock::now();
    exitCode = RunConversion(terminal, files);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    for (int i = 0; i < kStageCount; ++i) stage[i] += terminal.seconds[i];
    ++runs;
    state.PauseTiming();
    floor = FloorSeconds();  // the raster is all background again after stitching; same cost
    state.ResumeTiming();
  }
  for (int i = 0; i < kStageCount; ++i) state.counters[kStages[i].counter] = stage[i] / runs * 1e3;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["whole_ms"] = total / runs * 1e3;
  state.counters["whole_x_floor"] = total / runs / floor;
  ChildRun child;
  child.binary = NITOVKA_BINARY;
  child.workDir = dir.path();
  child.input = std::string("p\n") + answers;
  ChildOutcome real = RunChild(child);
  state.counters["peak_rss_mb"] = real.peakRssKb / 1024.0;
  state.counters["real_exit_code"] = real.exitCode;
  state.counters["exit_code"] = exitCode;
  auto dst = ReadFileBytes(dir.File("P.DST"));
  state.counters["records"] = dst.size() > 513 ? static_cast<double>(dst.size() - 513) / 3 : 0;
}

TestPicture NoiseNearTheLimit() { return Noise16(235); }

}  // namespace

BENCHMARK_CAPTURE(RunWhole, FlatRegionsEveryStage, FlatRegions, kEveryStageCrosses)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RunWhole, Noise16NearStitchLimit, NoiseNearTheLimit, kVCellsNoLocks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RunWhole, Colours4096To16, Colours4096, kVCellsNoLocks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RunWhole, ManyIslands, Islands, kVCellsNoLocks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
