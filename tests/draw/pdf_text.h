// The text of a PDF with its positions, as pdftotext -bbox reads it (a chart reader's view),
// and the chart's fonts from the system for the chart's own PDF writer.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "draw/pdf_writer.h"
#include "draw/picture_probe.h"

// A word of pdftotext -bbox: its box in pt from the page's top left, and its text.
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

struct PdfPage {
  double width = 0, height = 0;
  std::vector<Word> words;
};

inline std::string Unescaped(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  }
  return s;
}

// The PDF's text with its positions, as a chart reader takes it.
inline std::vector<PdfPage> ReadPdfText(const std::string& pdf) {
  ScratchDir dir;
  const std::string path = dir.File("chart.pdf");
  WriteText(path, pdf);
  const CommandOutput out = RunCommand("pdftotext -bbox '" + path + "' -");
  EXPECT_TRUE(out.ok);
  static const std::regex kPage(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  static const std::regex kWord(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
  std::vector<PdfPage> pages;
  std::istringstream lines(out.out);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, kPage)) {
      pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (std::regex_search(line, m, kWord) && !pages.empty()) {
      pages.back().words.push_back(
          {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), Unescaped(m[5])});
    }
  }
  return pages;
}

// The UTF-8 characters of a word.
inline std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

// DejaVu Sans and Bold as Debian's fonts-dejavu-core installs them; empty where it does not.
struct SystemChartFonts {
  SystemChartFonts() {
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    regular = ReadText(folder + "DejaVuSans.ttf");
    bold = ReadText(folder + "DejaVuSans-Bold.ttf");
  }
  bool found() const { return !regular.empty() && !bold.empty(); }
  ChartFonts fonts() const { return {regular, bold}; }
  std::string regular, bold;
};

// The system's chart fonts, read once for the whole test program.
inline const SystemChartFonts& Fonts() {
  static const SystemChartFonts fonts;
  return fonts;
}
