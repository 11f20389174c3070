#include "web/result_pages.h"

#include "design/design_report.h"
#include "design/design_summary.h"
#include "design/dst_reader.h"
#include "design/thread_colours.h"
#include "draw/player_page.h"

ResultPages ResultPagesOf(const std::vector<uint8_t>& dst, const std::vector<uint8_t>& colourList,
                          const std::string& fileName) {
  ResultPages pages;
  DstDesign design = ReadDst(dst);
  if (!design.ok) return pages;
  DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  ColourListRead list =
      ParseColourList(std::string(colourList.begin(), colourList.end()), fileName);
  std::vector<ThreadColour> listed = list.ok ? list.colours : std::vector<ThreadColour>{};

  ReportInput report;
  report.fileName = fileName;
  report.summary = &summary;
  report.colours = BlockColours(listed, summary.blocks.size());
  report.listedColours = listed.size();
  report.hoops = CommonHoops();
  for (const DstWarning& warning : design.warnings) report.warnings.push_back(WarningText(warning));
  pages.json = SummaryJson(report);

  PlayerOptions options;
  options.fileName = fileName;
  pages.playerPage = PlayerPageHtml(design, summary, report.colours, options);
  pages.ok = true;
  return pages;
}
