// Machine palettes for the formats that store a palette index per colour block (PES, JEF).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "design/design.h"

// The thread a file's palette index stands for in the built-in chart `chart` ("brother",
// "janome"), known and named; a fallback colour, not known, for an index the chart lacks.
DesignThread PaletteThread(std::string_view chart, int index, size_t block);

// One palette index per thread: the nearest thread of `chart` by CIEDE2000, never one of
// `never`, and never the index of the block before (two needles that map to one thread take
// the next nearest for the second, so that the machine still stops between them).
std::vector<int> PaletteIndices(std::string_view chart, const std::vector<DesignThread>& threads,
                                std::span<const int> never);
// The same for each colour block of `design` (ThreadOf), without a list of its threads.
std::vector<int> PaletteIndices(std::string_view chart, const Design& design,
                                std::span<const int> never);
