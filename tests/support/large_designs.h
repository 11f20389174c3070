// Design files of a given size (64 MB, the viewer's largest) shaped to cost a reader and the
// viewer the most, in each of the five formats: the fuzz targets' seeds and the benchmark's
// inputs, made here rather than kept as files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class LargeShape {
  ColourChanges,    // nothing but colour changes
  BadRecords,       // records no writer makes (an EXP: every other one, so that it stays one)
  OneStitchBlocks,  // a colour change and a stitch, over and over
  Stitches,         // short stitches there and back: the most records
  FarWalk,          // the longest stitches one way, past the 10 m limit
};

constexpr LargeShape kLargeShapes[] = {LargeShape::ColourChanges, LargeShape::BadRecords,
                                       LargeShape::OneStitchBlocks, LargeShape::Stitches,
                                       LargeShape::FarWalk};
constexpr const char* kLargeFormats[] = {"DST", "PES", "JEF", "EXP", "VP3"};

// "colour_changes", "bad_records", ...
const char* ShapeName(LargeShape shape);

// A file of `format` ("DST", "PES" (a bare PEC), "JEF", "EXP" or "VP3") of about `bytes` bytes
// in `shape`. A VP3 holds at most 65,535 colour blocks: its colour shapes are that many blocks,
// the rest one block's stitches.
std::vector<uint8_t> LargeDesign(LargeShape shape, const std::string& format, size_t bytes);
