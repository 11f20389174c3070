// The home-machine formats on a design of 300,000 records (16 colour blocks, a jump every 200
// stitches, moves up to 12 mm as the converter's DSTs have): writing each format with its
// read-back check (EncodeChecked), and reading the file alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/formats/design_formats.h"

namespace {

const Design& LargeDesign() {
  static const Design design = [] {
    Design d;
    std::mt19937 random(300);
    std::uniform_int_distribution<int> step(-60, 60), far(-121, 121);
    int32_t x = 0, y = 0;
    constexpr int kRecords = 300000, kBlocks = 16;
    for (int i = 0; i < kRecords; ++i) {
      DesignRecordKind kind = DesignRecordKind::Stitch;
      if (i % (kRecords / kBlocks) == kRecords / kBlocks - 1) {
        kind = DesignRecordKind::ColourChange;
      } else if (i % 200 == 199) {
        kind = DesignRecordKind::Jump;
      }
      const bool moves = kind != DesignRecordKind::ColourChange;
      // Kept within 10 cm of the origin: the largest hoop a JEF names, 200 x 200 mm.
      x = std::clamp(
          x + (moves ? (kind == DesignRecordKind::Jump ? far(random) : step(random)) : 0), -1000,
          1000);
      y = std::clamp(y + (moves ? step(random) : 0), -1000, 1000);
      d.records.push_back({kind, x, y});
    }
    d.records.push_back({DesignRecordKind::End, x, y});
    d.name = "BENCH";
    FitThreads(d);
    return d;
  }();
  return design;
}

void EncodeAndCheck(benchmark::State& state, DesignFormat format) {
  // Fetched before the loop, so building the design is not timed.
  const Design& d = LargeDesign();
  size_t bytes = 0;
  for (auto _ : state) {
    EncodedFile f = EncodeChecked(d, format, "20261224120000");
    if (!f.ok) state.SkipWithError(f.error.c_str());
    bytes = f.bytes.size();
    benchmark::DoNotOptimize(f.bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.counters["records"] = static_cast<double>(d.records.size());
}

void Read(benchmark::State& state, DesignFormat format) {
  // Encoded once outside the loop, leaving only the reading in the timing.
  const EncodedFile f = EncodeChecked(LargeDesign(), format, "20261224120000");
  for (auto _ : state) {
    DesignRead r = ReadDesignAs(format, f.bytes.data(), f.bytes.size());
    benchmark::DoNotOptimize(r.design.records.data());
  }
}

BENCHMARK_CAPTURE(EncodeAndCheck, pes, DesignFormat::Pes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeAndCheck, jef, DesignFormat::Jef)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeAndCheck, exp, DesignFormat::Exp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeAndCheck, vp3, DesignFormat::Vp3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, pes, DesignFormat::Pes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, vp3, DesignFormat::Vp3)->Unit(benchmark::kMillisecond);

}  // namespace
