// A picture resampled to the cells of a design of a given size: each cell the area average of
// the pixels it covers.
//
// The average is taken in linear light (the sRGB curve undone, averaged, put back): a cell is
// then as bright as its pixels look from a distance, where averaging the stored values would
// darken fine light detail (a white line on black becomes too dark a grey). Along a side where
// the picture has fewer pixels than the grid has cells, each cell takes the pixel under its
// centre instead, so that pixel art is enlarged by repeating its pixels and stays sharp.
// All arithmetic is on integers: the same picture gives the same cells everywhere.
#pragma once

#include <cstdint>

#include "image/picture_reader.h"
#include "image/raster.h"

struct CellGrid {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

// The grid of cells of `cellMm` for a design at most widthMm wide and heightMm high (0: not
// given; at least one is), keeping the picture's proportions: one side given sets the other,
// both make the design fit inside. Each side of the grid is at least 1 cell; it may exceed
// the Raster, which the caller refuses.
CellGrid GridForSize(int32_t pictureWidth, int32_t pictureHeight, int32_t widthMm, int32_t heightMm,
                     int32_t cellMm);

// The grid `grid` shrunk by the factor num / den on both sides (rounded down, at least 1).
CellGrid ScaledGrid(CellGrid grid, int64_t num, int64_t den);

// The 8-bit sRGB value as 16-bit linear light, and back (the nearest).
uint16_t SrgbToLinear16(uint8_t value);
uint8_t Linear16ToSrgb(uint32_t linear);

// Which cells of the last resampling are background: less than half of their area opaque.
// [y][x], like the Raster.
extern uint8_t CellTransparent[kRasterSize][kRasterSize];

// Receives a picture's rows and leaves the cells in the Raster's top-left grid.width x
// grid.height corner (the other pixels untouched) and CellTransparent; a transparent cell's
// Raster pixel is black. The grid must fit the Raster. Works in fixed stores: one resampler
// at a time.
class CellResampler final : public PictureRowVisitor {
 public:
  explicit CellResampler(CellGrid grid) : grid_(grid) {}
  void Begin(int32_t width, int32_t height) override;
  void Row(int32_t y, const uint8_t* bgr, const uint8_t* transparent) override;
  // After the last row: a cell was background for its transparent pixels.
  bool anyTransparent() const { return anyTransparent_; }

 private:
  void FinishRow(int32_t row, int slot);

  CellGrid grid_;
  int32_t width_ = 0, height_ = 0;
  bool repeatX_ = false, repeatY_ = false;
  int32_t nextRow_ = 0;  // the next cell row to finish
  uint64_t total_ = 0;   // the weight of a whole cell
  bool anyTransparent_ = false;
};
