/*
 * Writes the PDF sheet for a pattern split into hoop-sized parts: a heading, a scaled picture of
 * the layout, and the list of parts in hooping order. PartSheetPdf works out the scale and passes
 * it to DrawLayout, then runs one `y` down the page for the list. The numbers drawn on the parts
 * and those in the list both come from the order of `in.parts`, so they must stay in step. The
 * input's picture pointer is dereferenced unchecked and must not be null.
 */
#include "draw/part_sheet.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "design/text_bytes.h"
#include "draw/cell_image.h"
#include "draw/design_painter.h"
#include "draw/paper.h"

namespace {

constexpr double kBorder = 42.52;  // 15 mm
constexpr double kLine = 13;       // the list's line height

// Draws in the current source colour with the baseline at y, or, when centred, with the middle of
// the text at (x, y).
void Write(cairo_t* cr, double x, double y, double size, const std::string& text, bool bold,
           bool centred = false) {
  SelectTextFont(cr, size, bold);
  if (centred) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    x -= e.x_advance / 2;
    // Digits stand on the baseline, so lowering it by half their height centres them: a number 12
    // high gets its baseline 6 below the centre.
    y += e.height / 2;
  }
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// A length in mm with one decimal comma.
std::string Mm(double mm) { return DecimalText(mm, 1, ','); }

// The design's cells in their needles' colours, the parts' rectangles, marks and numbers, in
// the box at (x, y) of `scale` pt per cell.
void DrawLayout(cairo_t* cr, const PartSheetInput& in, double x, double y, double scale) {
  const PreparedPicture& p = *in.picture;
  PaintCells(cr, p, p.needles, x, y, scale);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, x, y, p.width * scale, p.height * scale);
  cairo_stroke(cr);
  for (const SheetPart& part : in.parts) {
    const PartRect& r = part.rect;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, x + r.x * scale, y + r.y * scale, r.width * scale, r.height * scale);
    cairo_stroke(cr);
  }
  // The marks as crosses, black on a white edge, so that they show on every colour.
  const double arm = std::max(3.0, std::min(6.0, 3 * scale));
  // All the white edges are stroked before any black line, so the edge of one mark cannot cover a
  // neighbouring cross. Widths of 3 and 1 leave 1 pt of white on each side.
  for (const double width : {3.0, 1.0}) {
    for (const SheetPart& part : in.parts) {
      for (const GridPoint& m : part.marks) {
        const double mx = x + m.x * scale, my = y + m.y * scale;
        cairo_move_to(cr, mx - arm, my);
        cairo_line_to(cr, mx + arm, my);
        cairo_move_to(cr, mx, my - arm);
        cairo_line_to(cr, mx, my + arm);
      }
    }
    cairo_set_line_width(cr, width);
    if (width > 1) {
      cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_stroke(cr);
  }
  for (size_t i = 0; i < in.parts.size(); ++i) {
    const PartRect& r = in.parts[i].rect;
    // Dividing by 2.0 keeps the half cell: a part 25 cells wide has its centre at 12.5.
    const double cx = x + (r.x + r.width / 2.0) * scale, cy = y + (r.y + r.height / 2.0) * scale;
    // A third of the shorter side, from 8 to 36 pt. A part of 90 × 60 cells at 2 pt gives 40, cut
    // to 36, on a disc of radius 27.
    const double size = std::clamp(std::min(r.width, r.height) * scale / 3, 8.0, 36.0);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Showing the previous number left a current point, from which the arc would otherwise begin
    // with a connecting line.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, size * 0.75, 0, 6.2832);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Write(cr, cx, cy, size, std::to_string(i + 1), true, true);
  }
}

}  // namespace

std::string PartSheetPdf(const PartSheetInput& in) {
  std::string pdf;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, kA4Width, kA4Height);
  cairo_t* cr = cairo_create(surface);
  const PreparedPicture& p = *in.picture;
  // The cell size comes in tenths of a millimetre: 8 is 0.8 mm, so 200 cells measure 160 mm.
  const double cellMm = in.cellTenths / 10.0;

  cairo_set_source_rgb(cr, 0, 0, 0);
  Write(cr, kBorder, kBorder + 14, 16, "Díly vzoru " + in.title, true);
  Write(cr, kBorder, kBorder + 32, 10,
        CountText(static_cast<long>(in.parts.size()), "díl", "díly", "dílů") + " pro rámeček " +
            std::to_string(in.hoop.widthMm) + " × " + std::to_string(in.hoop.heightMm) +
            " mm; vzor " + std::to_string(p.width) + " × " + std::to_string(p.height) +
            " buněk po " + Mm(cellMm) + " mm (" + Mm(p.width * cellMm) + " × " +
            Mm(p.height * cellMm) + " mm)",
        false);

  // The layout in the upper part of the page, as large as it fits.
  const double top = kBorder + 48, boxW = kA4Width - 2 * kBorder, boxH = kA4Height * 0.5;
  // The tighter side decides. The box is about 510 × 421 pt, so 200 × 100 cells get 2.55 pt each,
  // limited by the width. The floor of 1 avoids dividing by zero for an empty picture.
  const double scale = std::min(boxW / std::max(p.width, 1), boxH / std::max(p.height, 1));
  const double left = kBorder + (boxW - p.width * scale) / 2;
  DrawLayout(cr, in, left, top, scale);

  // The order of hooping, continued on further pages where it is long.
  double y = top + p.height * scale + 28;
  cairo_set_source_rgb(cr, 0, 0, 0);
  Write(cr, kBorder, y, 11, "Pořadí vypínání", true);
  y += kLine + 2;
  Write(cr, kBorder, y, 8.5, "Každý díl šije nejdřív značky (křížky ve vlastní barvě).", false);
  y += kLine;
  Write(cr, kBorder, y, 8.5,
        "Nový díl vypněte tak, aby jeho značky ležely na značkách ušitého dílu.", false);
  y += kLine + 2;
  for (size_t i = 0; i < in.parts.size(); ++i) {
    // Checked before a line is written, so a new page starts only when there is a part left to put
    // on it. Even under a picture of full height the first page takes 17 parts.
    if (y > kA4Height - kBorder) {
      cairo_show_page(cr);
      y = kBorder + 12;
    }
    const SheetPart& part = in.parts[i];
    const PartRect& r = part.rect;
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Cells count from 0 in the rectangle and from 1 on paper: x = 10 with a width of 20 reads as
    // columns 11–30.
    Write(cr, kBorder, y, 9,
          std::to_string(i + 1) + ". " + part.file + " (" + part.name + "): sloupce " +
              std::to_string(r.x + 1) + "–" + std::to_string(r.x + r.width) + ", řádky " +
              std::to_string(r.y + 1) + "–" + std::to_string(r.y + r.height) + "; " +
              Mm(part.widthMm) + " × " + Mm(part.heightMm) + " mm, " +
              std::to_string(part.stitches) + " stehů, " + std::to_string(part.marks.size()) +
              " značek",
          false);
    y += kLine;
  }
  // The last page needs no cairo_show_page, because finishing the surface writes it out.
  return FinishStream(cr, surface, pdf);
}
