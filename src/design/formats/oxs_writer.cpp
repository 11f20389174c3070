/*
 * Writes a cross-stitch chart as XML by appending to one string: the properties, the palette, the
 * stitches row by row, then the sections left empty. Palette items and stitches are tied by the
 * same shift of one, as index 0 is the cloth. Titles, names, numbers and symbols are escaped on
 * their way into an attribute.
 */
#include "design/formats/oxs_writer.h"

#include <cstdio>

#include "design/formats/oxs_format.h"
#include "design/text_bytes.h"

namespace {

// `text` (made printable) as an XML attribute's value.
std::string Attribute(const std::string& text) {
  std::string out;
  // The result goes to a new string, so the & of an escape is not escaped again. Apostrophes can
  // stay, as the attributes here stand in double quotes.
  for (char c : PrintableText(text)) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// Two digits for each byte and the closing zero fill the seven characters exactly: (255, 128, 0)
// gives FF8000.
std::string Hex(uint8_t r, uint8_t g, uint8_t b) {
  char hex[7];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", r, g, b);
  return hex;
}

// Without a brand the code stands alone, or the name when there is no code. A brand too long for
// the padding is not cut and keeps one space before the code.
std::string Number(const std::string& brand, const Thread& floss) {
  if (brand.empty()) return floss.code.empty() ? floss.name : floss.code;
  std::string number = brand + " ";
  if (number.size() < oxs_format::kBrandWidth) number.resize(oxs_format::kBrandWidth, ' ');
  return number + floss.code;
}

}  // namespace

std::string OxsFile(const PreparedPicture& picture, const CrossStitchKey& key,
                    const CrossStitchOptions& options) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n";
  x += "  <format comments01=\"Cross-stitch chart written by Nitovka\"/>\n";
  x += "  <properties oxsversion=\"1.0\" software=\"" + std::string(oxs_format::kSoftware) +
       "\" chartwidth=\"" + std::to_string(picture.width) + "\" chartheight=\"" +
       std::to_string(picture.height) + "\" charttitle=\"" + Attribute(options.title) +
       "\" author=\"\" copyright=\"\" stitchesperinch=\"" + std::to_string(options.fabricCount) +
       "\" palettecount=\"" + std::to_string(key.colours.size()) + "\"/>\n";
  x += "  <palette>\n";
  x += "    <palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>\n";
  for (size_t i = 0; i < key.colours.size(); ++i) {
    const ChartColour& c = key.colours[i];
    const std::string colour = Hex(c.floss.r, c.floss.g, c.floss.b);
    x += "    <palette_item index=\"" + std::to_string(i + 1) + "\" number=\"" +
         Attribute(Number(key.brand, c.floss)) + "\" name=\"" + Attribute(c.floss.name) +
         "\" color=\"" + colour + "\" strands=\"" + std::to_string(options.strands) +
         "\" symbol=\"" + Attribute(c.symbol) + "\" bscolor=\"" + colour + "\" bsstrands=\"1\"/>\n";
  }
  x += "  </palette>\n  <fullstitches>\n";
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t col = 0; col < picture.width; ++col) {
      const int8_t needle = picture.At(col, y);
      // A cell is left out when its needle is negative, is not in the key's table or has no entry
      // there. Entry 0 is written as palindex 1.
      if (needle < 0 || static_cast<size_t>(needle) >= key.entryOfNeedle.size()) continue;
      const int entry = key.entryOfNeedle[static_cast<size_t>(needle)];
      if (entry < 0) continue;
      x += "    <stitch x=\"" + std::to_string(col) + "\" y=\"" + std::to_string(y) +
           "\" palindex=\"" + std::to_string(entry + 1) + "\"/>\n";
    }
  }
  x += "  </fullstitches>\n  <partstitches/>\n  <backstitches/>\n"
       "  <ornaments_inc_knots_and_beads/>\n  <commentboxes/>\n</chart>\n";
  return x;
}
