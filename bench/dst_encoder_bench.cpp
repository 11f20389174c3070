// Cost of turning moves into records: the encoder alone and whole rows of cells.
#include <benchmark/benchmark.h>

#include "run/job_options.h"
#include "stitch/cell_patterns.h"
#include "stitch/dst_encoder.h"

namespace {

constexpr int kMovesPerRound = 100000;

void BM_EmitMove(benchmark::State& state) {
  ResetStitchEncoder();
  for (auto _ : state) {
    for (int i = 0; i < kMovesPerRound; ++i) {
      EmitMove(i % 119 - kMaxMove, (i * 7) % 119 - kMaxMove, false, false);
    }
    state.PauseTiming();
    ResetStitchEncoder();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMovesPerRound);
}
BENCHMARK(BM_EmitMove);

// Rows of cells of each stitch type (cross, satin, mini, chair, V) at the largest pitch.
void BM_StitchCells(benchmark::State& state) {
  JobOptions = {};
  JobOptions.stitchType = static_cast<StitchType>(state.range(0));
  JobOptions.crossSize = 4;
  JobOptions.compensation = 9;
  constexpr int kCellsPerRound = 2048;
  ResetStitchEncoder();
  for (auto _ : state) {
    StitchCells(true, kCellsPerRound);
    StitchCells(false, kCellsPerRound);
    state.PauseTiming();
    ResetStitchEncoder();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCellsPerRound);
}
BENCHMARK(BM_StitchCells)->DenseRange(0, 4);

}  // namespace
