// A picture brought to a design of a given size, with its colours chosen by eye or from a
// thread chart and its background as asked: the stages that run before the conversion's own,
// so that those see at most the chosen colours and change nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "convert/photo_colours.h"
#include "convert/conversion.h"
#include "convert/fixed_answers.h"
#include "image/cell_resample.h"

struct ThreadChart;

struct PhotoOptions {
  int32_t widthMm = 0;           // --width; 0: not given
  int32_t heightMm = 0;          // --height; 0: not given
  std::optional<CellGrid> grid;  // the cells themselves, as the fit to a hoop found them
  bool backgroundGiven = false;  // --background
  BackgroundChoice background;
  bool quantize = false;               // --quantize: the colours chosen for the needles
  int32_t needles = 16;                // how many (the needle count the conversion is given)
  const ThreadChart* chart = nullptr;  // --quantize with --threads: the needles are its threads
  // Any of these options: the picture takes this way in.
  bool Active() const {
    return widthMm > 0 || heightMm > 0 || grid.has_value() || backgroundGiven || quantize;
  }
};

// The picture's pixels, from a file's bytes or decoded elsewhere (R G B A).
struct PhotoPicture {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  const uint8_t* rgba = nullptr;
  int32_t width = 0, height = 0;  // of the decoded pixels
};

// Loads the picture resampled to its cells (image/cell_resample.h), then its background and
// colours (convert/photo_colours.h). Without a size the cells are the pixels of the picture
// shrunk by the shrink asked for (averaged, not picked). Faults end the run with their line.
class PhotoSource final : public PictureSource {
 public:
  PhotoSource(const PhotoPicture& picture, const PhotoOptions& options)
      : picture_(picture), options_(options) {}
  void ReadHeader() override;
  void Load(int32_t reduceFactor) override;
  // After Load: the cells, and the colours chosen (with --quantize).
  CellGrid grid() const { return grid_; }
  const PhotoColours& colours() const { return colours_; }

 private:
  PhotoPicture picture_;
  const PhotoOptions& options_;
  int32_t width_ = 0, height_ = 0;
  CellGrid grid_;
  PhotoColours colours_;
};
