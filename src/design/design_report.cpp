#include "design/design_report.h"

#include <cstdio>

#include "design/summary_json.h"
#include "design/text_bytes.h"

namespace {

std::string Channel(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string SummaryText(const ReportInput& in) {
  const DesignSummary& s = *in.summary;
  std::string t;
  t += "Vzor: " + PrintableText(s.name) + " (" + PrintableText(in.fileName) + ")\n";
  t += "Velikost: " + DecimalText(s.widthMm, 1, ',') + " x " + DecimalText(s.heightMm, 1, ',') +
       " mm\n";
  t += "Počet stehů: " + std::to_string(s.records) + " st. (všechny záznamy)\n";
  t += "  stehů: " + std::to_string(s.stitches) + ", skoků: " + std::to_string(s.jumps) +
       ", výměn barvy: " + std::to_string(s.colourChanges) + "\n";
  t += "Odstřihů: " + std::to_string(s.trims) + "\n";
  t += "Odhad času šití: " + DecimalText(s.timeMin, 1, ',') + " min při " +
       std::to_string(in.speed) + " st./min\n";
  std::string fits;
  std::string misses;
  for (const Hoop& h : in.hoops) {
    std::string& list = FitsHoop(s.bounds, h) ? fits : misses;
    list += (list.empty() ? "" : ", ") + h.label;
  }
  t += "Vejde se do rámečku (mm): " + (fits.empty() ? std::string("žádného") : fits) + "\n";
  if (!misses.empty()) t += "Nevejde se do: " + misses + "\n";
  t += "Seznam barev: " +
       (in.colourList.empty() ? std::string("žádný") : PrintableText(in.colourList)) + "\n";
  t += "Barvy v pořadí šití:\n";
  for (size_t i = 0; i < s.blocks.size() && i < in.colours.size(); ++i) {
    ThreadColour c = in.colours[i];
    t += "  " + std::to_string(i + 1) + ". " + HexColour(c) + "  R=" + Channel(c.r) +
         " G=" + Channel(c.g) + " B=" + Channel(c.b) + "  " + std::to_string(s.blocks[i].stitches) +
         " stehů, nit " + DecimalText(s.blocks[i].threadM, 2, ',') + " m" +
         (i >= in.listedColours ? " (z palety)" : "") + "\n";
  }
  for (const std::string& file : in.written) t += "Zapsáno: " + PrintableText(file) + "\n";
  return t;
}

std::string SummaryJson(const ReportInput& in) {
  std::string j = "{";
  j += SummaryJsonMembers(*in.summary, in.colours, in.warnings);
  return j + "}\n";
}
