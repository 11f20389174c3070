#include "draw/thread_drawing.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "draw/design_painter.h"

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

DrawFrame PictureFrame(const DstBounds& b, const DrawOptions& o) {
  DrawFrame f;
  f.k = o.scale / 10;
  f.ox = o.marginMm * o.scale - b.minX * f.k;
  f.oy = o.marginMm * o.scale + b.maxY * f.k;
  return f;
}

// The whole drawing in px: fabric, stitches, jumps when asked, the origin cross.
void PaintPicture(cairo_t* cr, const DstDesign& design, const std::vector<ThreadColour>& colours,
                  const DrawOptions& o, PictureSize size) {
  if (!o.transparentFabric) {
    SetSourceColour(cr, o.fabric);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
  }
  const DrawFrame frame = PictureFrame(BoundsOf(design.positions), o);
  PaintStitches(cr, design, colours, frame, o.threadMm * o.scale);
  if (o.jumps) PaintJumps(cr, design, frame, std::max(1.0, 0.1 * o.scale));
  PaintOriginCross(cr, frame.ox, frame.oy, std::max(6.0, 2.5 * o.scale),
                   std::max(1.0, 0.15 * o.scale));
}

bool Drawable(PictureSize size) {
  return size.width > 0 && size.height > 0 && size.width <= kMaxPictureSide &&
         size.height <= kMaxPictureSide;
}

}  // namespace

PictureSize PictureSizeOf(const DstBounds& b, const DrawOptions& o) {
  auto side = [&](int units) {
    double px = std::round((units / 10.0 + 2 * o.marginMm) * o.scale);
    return px > kMaxPictureSide ? kMaxPictureSide + 1 : static_cast<int>(std::max(px, 0.0));
  };
  return {side(b.maxX - b.minX), side(b.maxY - b.minY)};
}

std::string DesignPng(const DstDesign& design, const std::vector<ThreadColour>& blockColours,
                      const DrawOptions& options) {
  const PictureSize size = PictureSizeOf(BoundsOf(design.positions), options);
  if (!Drawable(size)) return {};
  cairo_surface_t* surface = cairo_image_surface_create(
      options.transparentFabric ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, size.width,
      size.height);
  cairo_t* cr = cairo_create(surface);
  PaintPicture(cr, design, blockColours, options, size);
  cairo_destroy(cr);
  std::string png;
  if (cairo_surface_write_to_png_stream(surface, AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
    png.clear();
  }
  cairo_surface_destroy(surface);
  return png;
}

std::string DesignSvg(const DstDesign& design, const std::vector<ThreadColour>& blockColours,
                      const DrawOptions& options) {
  const PictureSize size = PictureSizeOf(BoundsOf(design.positions), options);
  if (!Drawable(size)) return {};
  std::string svg;
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(AppendBytes, &svg, size.width, size.height);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  PaintPicture(cr, design, blockColours, options, size);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) svg.clear();
  return svg;
}
