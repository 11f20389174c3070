// Pixels that another decoder made (a browser's), 4 bytes a pixel in R G B A order, rows
// top-down with no gaps: placed as the PNG decoder places an RGBA picture's rows, alpha below 128
// transparent.
#include "image/rgba_picture.h"

#include "image/bmp_format.h"
#include "image/picture_rows.h"

namespace {

// Row y of the pixels into RowBuffers: its colours in BMP byte order, and which are transparent.
void TakeRow(const uint8_t* rgba, int32_t width, int32_t y) {
  const uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
  for (int32_t x = 0; x < width; ++x) {
    RowBuffers.bgr[3 * x] = row[4 * x + 2];
    RowBuffers.bgr[3 * x + 1] = row[4 * x + 1];
    RowBuffers.bgr[3 * x + 2] = row[4 * x];
    RowBuffers.transparent[x] = row[4 * x + 3] < 128;
  }
}

}  // namespace

DecodedPicture LoadRgba(const uint8_t* rgba, int32_t width, int32_t height, int32_t shrink) {
  DecodedPicture out{false, width, height, "", {}};
  if (!AcceptPictureSize(width, height, shrink, out.error)) return out;
  RowPlacement plan = PlanRows(width, height, shrink, true);
  const int32_t padding = RowLength(width) - 3 * width;
  for (int32_t i = 0; i < padding; ++i) RowBuffers.bgr[3 * width + i] = 0;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t k = RasterRowOf(plan, y);
    if (k < 0) continue;
    TakeRow(rgba, width, y);
    PlaceRow(plan, k, RowBuffers.bgr, RowBuffers.transparent);
  }
  FinishTransparency(plan);
  out.header = PlainBmpHeader(width, height);
  out.ok = true;
  return out;
}

DecodedPicture ScanRgba(const uint8_t* rgba, int32_t width, int32_t height,
                        PictureRowVisitor& visitor) {
  DecodedPicture out{false, width, height, "", {}};
  if (!AcceptScanSize(width, height, out.error)) return out;
  visitor.Begin(width, height);
  for (int32_t y = 0; y < height; ++y) {
    TakeRow(rgba, width, y);
    visitor.Row(y, RowBuffers.bgr, RowBuffers.transparent);
  }
  out.ok = true;
  return out;
}
