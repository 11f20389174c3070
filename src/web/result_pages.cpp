#include "web/result_pages.h"

#include "design/design.h"
#include "design/design_report.h"
#include "design/design_summary.h"
#include "design/dst_reader.h"
#include "design/home_files.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "draw/player_page.h"

ResultPages ResultPagesOf(const std::vector<uint8_t>& dst, const std::vector<uint8_t>& colourList,
                          const std::string& fileName, const ConversionFacts& facts) {
  ResultPages pages;
  const DstDesign read = ReadDst(dst);
  if (!read.ok) return pages;
  ColourListRead list =
      ParseColourList(std::string(colourList.begin(), colourList.end()), fileName);
  Design design = DesignFromDst(read, list.ok ? list.colours : std::vector<ThreadColour>{});
  // Threads a chart named in the list (colours chosen from a chart) go with their blocks.
  if (list.ok && !list.threads.empty()) SetListedColours(design, list.colours, list.threads);
  DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  ReportInput report;
  report.fileName = fileName;
  report.design = &design;
  report.summary = &summary;
  for (const DesignWarning& w : design.warnings) report.warnings.push_back(WarningText(w));
  // The viewer's object without its closing brace and line end, then the conversion's members.
  pages.json = SummaryJson(report);
  pages.json.resize(pages.json.rfind('}'));
  pages.json += ", \"picture\": {\"file\": " + JsonString(PrintableText(facts.picture)) +
                ", \"width\": " + std::to_string(facts.width) +
                ", \"height\": " + std::to_string(facts.height) +
                "}, \"needles\": " + std::to_string(facts.needles) + ", \"outputs\": [" +
                JsonString(PrintableText(fileName)) + ", " +
                JsonString(PrintableText(facts.colourList)) + "]}";

  PlayerOptions options;
  options.fileName = fileName;
  pages.playerPage = PlayerPageHtml(design, summary, options);

  pages.ok = true;
  return pages;
}

HomeDownloads HomeDownloadsOf(const uint8_t* dst, size_t dstSize, const std::string& colourList,
                              const std::string& fileName, const std::string& jefDate) {
  // The command line's own making of the files, with no machine named.
  const std::string stem =
      fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".DST") == 0
          ? fileName.substr(0, fileName.size() - 4)
          : fileName;
  std::vector<HomeFileRequest> requests;
  for (DesignFormat format : kHomeFormats) requests.push_back({format, HomeFileName(stem, format)});
  HomeFiles home =
      ConvertedHomeFiles(dst, dstSize, colourList, requests, MachineCheckOptions{}, jefDate);
  HomeDownloads downloads;
  downloads.fault = home.fault;
  if (home.fault.empty()) {
    for (size_t i = 0; i < requests.size(); ++i)
      downloads.files.push_back({requests[i].path, std::move(home.bytes[i])});
  }
  return downloads;
}
