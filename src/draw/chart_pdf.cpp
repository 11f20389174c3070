/*
 * Turns the chart layout's drawing calls into a PDF held in memory. CrossStitchChartPdf takes the
 * page size from ChartPageGeometry, lets DrawCrossStitchChart draw on a Cairo-backed canvas, and
 * ends the canvas with Finish. The calls share one Cairo context, so a colour, line width or path
 * set by one holds for those after it, while the output gathers in a string that the canvas only
 * refers to.
 */
#include "draw/chart_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "draw/cell_image.h"
#include "draw/design_painter.h"

namespace {

// The chart's surface in Cairo: a PDF surface of the chart's paper written into a string.
class CairoChartCanvas final : public ChartCanvas {
 public:
  // Cairo keeps the address of `pdf` for its writes, so the string must outlive the canvas and not
  // move.
  CairoChartCanvas(std::string& pdf, double width, double height)
      : surface_(cairo_pdf_surface_create_for_stream(AppendToString, &pdf, width, height)),
        cr_(cairo_create(surface_)),
        pdf_(pdf) {}

  // The file's bytes, "" after a drawing error: Cairo stops drawing at one, and a chart with
  // pages missing is no chart.
  std::string Finish() {
    // Read before FinishStream destroys the context: an error held there need not show in the
    // surface's status, which is all FinishStream checks. Both objects are gone afterwards, so
    // Finish is called once, as the last call.
    const bool drawn = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    std::string bytes = FinishStream(cr_, surface_, pdf_);
    return drawn ? bytes : std::string();
  }

  void Title(const std::string& title) override {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Nitovka");
  }
  void Colour(double r, double g, double b, double alpha) override {
    if (alpha >= 1) {
      cairo_set_source_rgb(cr_, r, g, b);
    } else {
      cairo_set_source_rgba(cr_, r, g, b, alpha);
    }
  }
  void LineWidth(double width) override { cairo_set_line_width(cr_, width); }
  void MoveTo(double x, double y) override { cairo_move_to(cr_, x, y); }
  void LineTo(double x, double y) override { cairo_line_to(cr_, x, y); }
  void ClosePath() override { cairo_close_path(cr_); }
  void Rectangle(double x, double y, double width, double height) override {
    cairo_rectangle(cr_, x, y, width, height);
  }
  void Fill() override { cairo_fill(cr_); }
  // The path survives, so a Stroke after it outlines the same shape.
  void FillKeeping() override { cairo_fill_preserve(cr_); }
  void Stroke() override { cairo_stroke(cr_); }

  double TextWidth(const std::string& text, double size, bool bold) override {
    SelectTextFont(cr_, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, text.c_str(), &e);
    // The advance, not the ink's width, so spaces at the ends count too.
    return e.x_advance;
  }
  void Text(double x, double y, const std::string& text, double size, bool bold) override {
    SelectTextFont(cr_, size, bold);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
  }

  // Shapes the symbol once and repeats its glyph at each corner in a single call, instead of
  // laying out text for every cell. A symbol that does not map to exactly one glyph is not drawn.
  void Symbols(const std::string& symbol, double size, double cell,
               const std::vector<std::pair<double, double>>& corners) override {
    SelectTextFont(cr_, size, false);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr_);
    cairo_glyph_t* one = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, symbol.c_str(),
                                         static_cast<int>(symbol.size()), &one, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
        count != 1) {
      cairo_glyph_free(one);
      return;
    }
    cairo_text_extents_t e;
    cairo_glyph_extents(cr_, one, 1, &e);
    // Centres the ink, not the advance box. With a cell of 7, a glyph 5 wide and a bearing of 1,
    // dx is (7 - 5) / 2 - 1 = 0, and the ink runs from 1 to 6.
    const double dx = (cell - e.width) / 2 - e.x_bearing, dy = (cell - e.height) / 2 - e.y_bearing;
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;
    for (const auto& [x, y] : corners) {
      glyphs.push_back({one[0].index, x + dx, y + dy});
      text += symbol;
      // Ties the symbol's bytes to its glyph so that the PDF's text can be read back: a three-byte
      // symbol in 10 cells gives 30 bytes, 10 glyphs and 10 clusters of {3, 1}.
      clusters.push_back({static_cast<int>(symbol.size()), 1});
    }
    cairo_glyph_free(one);
    cairo_show_text_glyphs(cr_, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
  }

  void Cells(const PreparedPicture& picture, const std::vector<ThreadColour>& colours, double x,
             double y, double scale) override {
    PaintCells(cr_, picture, colours, x, y, scale);
  }

  void ShowPage() override { cairo_show_page(cr_); }

 private:
  // Declared before cr_, which the constructor creates from it: members are initialised in this
  // order.
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::string& pdf_;
};

}  // namespace

std::string CrossStitchChartPdf(const PreparedPicture& picture, const CrossStitchKey& key,
                                const CrossStitchOptions& options) {
  const ChartGeometry g = ChartPageGeometry(options.paper);
  std::string pdf;
  CairoChartCanvas canvas(pdf, g.pageWidth, g.pageHeight);
  DrawCrossStitchChart(canvas, picture, key, options);
  return canvas.Finish();
}
