/*
 * Paints a picture as a small ARGB image with one pixel per cell, then lets cairo scale it up onto
 * the target. The pixels are written straight into the image's memory, and the nearest-neighbour
 * filter keeps each cell a hard-edged square.
 */
#include "draw/cell_image.h"

#include <cstddef>
#include <cstdint>

void PaintCells(cairo_t* cr, const PreparedPicture& picture,
                const std::vector<ThreadColour>& colours, double x, double y, double scale) {
  if (picture.width <= 0 || picture.height <= 0) return;
  cairo_surface_t* cells =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_surface_flush(cells);
  unsigned char* data = cairo_image_surface_get_data(cells);
  const int stride = cairo_image_surface_get_stride(cells);
  for (int32_t row = 0; data != nullptr && row < picture.height; ++row) {
    // Rows are stride bytes apart, which may be more than width x 4.
    auto* line = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
    for (int32_t column = 0; column < picture.width; ++column) {
      const int8_t needle = picture.At(column, row);
      if (needle == PreparedPicture::kBackground) {
        line[column] = 0;
        continue;
      }
      const ThreadColour& c = colours[static_cast<size_t>(needle)];
      // ARGB32 holds premultiplied colour; with alpha 255 the components go in unchanged.
      line[column] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
  }
  cairo_surface_mark_dirty(cells);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, cells, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, picture.width, picture.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(cells);
}
