// The characters that the browser page's copy of the chart's fonts keeps: Latin (Czech and the
// rest of Europe), Greek, Cyrillic, punctuation and the shapes and signs of the chart's symbols.
// The page carries these glyphs of DejaVu Sans and Bold, not the whole fonts; a character of a
// title outside them shows as the missing glyph.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ranges of characters, first and last.
const std::vector<std::pair<char32_t, char32_t>>& ChartFontRanges();

// The TrueType font `font` with only the glyphs of ChartFontRanges (and what they are made of),
// with their cmap and without hinting; "" when `font` cannot be read.
std::string ChartFontSubset(std::string_view font);
