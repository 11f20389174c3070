// What the cross-stitch chart draws on: pages of paths, text in DejaVu Sans, a picture of cells
// and the file's title, in pt from the page's top left. The chart's layout (chart_layout) decides
// what goes where; a surface (Cairo's for the command line, the page's own PDF writer where
// there is no Cairo) puts it into a file, so that both files hold the same chart.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "design/prepared_picture.h"
#include "design/thread_colours.h"

class ChartCanvas {
 public:
  virtual ~ChartCanvas() = default;

  // The file's title (its creator is "Nitovka").
  virtual void Title(const std::string& title) = 0;

  // The colour of what is filled, stroked or written next; components 0 to 1.
  virtual void Colour(double r, double g, double b, double alpha = 1) = 0;
  virtual void LineWidth(double width) = 0;

  // The path: lines, a closed polygon, rectangles. Fill and Stroke end it; FillKeeping keeps it
  // for a stroke after the fill.
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void ClosePath() = 0;
  virtual void Rectangle(double x, double y, double width, double height) = 0;
  virtual void Fill() = 0;
  virtual void FillKeeping() = 0;
  virtual void Stroke() = 0;

  // UTF-8 text at `size` pt (bold or not), advancing by the font's own widths without kerning.
  virtual double TextWidth(const std::string& text, double size, bool bold) = 0;
  // `text` in the current colour, its baseline starting at (x, y).
  virtual void Text(double x, double y, const std::string& text, double size, bool bold) = 0;
  // One character (a symbol) in the current colour, its ink centred in each square of side
  // `cell` whose top-left corner is given: all of them one run of text. Nothing when `symbol`
  // is not one glyph.
  virtual void Symbols(const std::string& symbol, double size, double cell,
                       const std::vector<std::pair<double, double>>& corners) = 0;

  // The picture's cells with its top-left corner at (x, y), `scale` pt a cell, each without
  // smoothing in colours[needle]; background cells stay unpainted.
  virtual void Cells(const PreparedPicture& picture, const std::vector<ThreadColour>& colours,
                     double x, double y, double scale) = 0;

  // Ends the page; the next drawing starts a new one.
  virtual void ShowPage() = 0;
};
