// Writes the browser page's copy of a chart font: chart_font_subset IN.ttf OUT.ttf keeps the
// glyphs of the characters that ChartFontRanges names (scripts/build-web.sh runs it natively).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "draw/chart_fonts.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: chart_font_subset IN.ttf OUT.ttf\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), {});
  const std::string subset = ChartFontSubset(font);
  if (subset.empty()) {
    std::cerr << "chart_font_subset: " << argv[1] << ": not a TrueType font this reads\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << subset;
  return out ? 0 : 1;
}
