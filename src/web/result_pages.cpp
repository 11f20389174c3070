#include "web/result_pages.h"

#include "design/design_summary.h"
#include "design/dst_reader.h"
#include "design/summary_json.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "draw/player_page.h"

ResultPages ResultPagesOf(const std::vector<uint8_t>& dst, const std::vector<uint8_t>& colourList,
                          const std::string& fileName, const ConversionFacts& facts) {
  ResultPages pages;
  DstDesign design = ReadDst(dst);
  if (!design.ok) return pages;
  DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  ColourListRead list =
      ParseColourList(std::string(colourList.begin(), colourList.end()), fileName);
  std::vector<ThreadColour> listed = list.ok ? list.colours : std::vector<ThreadColour>{};

  const std::vector<ThreadColour> colours = BlockColours(listed, summary.blocks.size());
  std::vector<std::string> warnings;
  for (const DstWarning& warning : design.warnings) warnings.push_back(WarningText(warning));
  pages.json = "{" + SummaryJsonMembers(summary, colours, warnings) +
               ", \"picture\": {\"file\": " + JsonString(PrintableText(facts.picture)) +
               ", \"width\": " + std::to_string(facts.width) +
               ", \"height\": " + std::to_string(facts.height) +
               "}, \"needles\": " + std::to_string(facts.needles) + ", \"outputs\": [" +
               JsonString(PrintableText(fileName)) + ", " +
               JsonString(PrintableText(facts.colourList)) + "]}";

  PlayerOptions options;
  options.fileName = fileName;
  pages.playerPage = PlayerPageHtml(design, summary, colours, options);
  pages.ok = true;
  return pages;
}
