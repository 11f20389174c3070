/*
 * Turns a converted design into what can be shown or downloaded: a player page, a JSON summary and
 * one file per home machine format. ResultPagesOf summarises the design once and feeds that
 * summary to both the JSON and the page. HomeDownloadsOf works apart from it, on a renamed copy,
 * and records a refused format as a fault beside an empty file, so both lists keep equal length.
 */
#include "web/result_pages.h"

#include "design/design.h"
#include "design/design_report.h"
#include "design/design_summary.h"
#include "design/home_files.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "draw/player_page.h"

ResultPages ResultPagesOf(const Design& design, const std::string& fileName,
                          const ConversionFacts& facts) {
  ResultPages pages;
  DesignSummary summary = SummariseDesign(design, kDefaultSpeed);
  ReportInput report;
  report.fileName = fileName;
  // The report points at the caller's design and the local summary, so it must not outlive this
  // call.
  report.design = &design;
  report.summary = &summary;
  for (const DesignWarning& w : design.warnings) report.warnings.push_back(WarningText(w));
  // The viewer's object without its closing brace and line end, then the conversion's members.
  pages.json = SummaryJson(report);
  // The last brace is the outer object's; without one, rfind gives npos and resize throws.
  pages.json.resize(pages.json.rfind('}'));
  pages.json +=
      ", \"picture\": {\"file\": " + JsonString(PrintableText(facts.picture)) +
      ", \"width\": " + std::to_string(facts.width) +
      ", \"height\": " + std::to_string(facts.height) +
      "}, \"needles\": " + std::to_string(facts.needles) + ", \"outputs\": [" +
      JsonString(PrintableText(fileName)) + ", " + JsonString(PrintableText(facts.colourList)) +
      (facts.preview.empty() ? "" : ", " + JsonString(PrintableText(facts.preview))) + "]}";

  PlayerOptions options;
  options.fileName = fileName;
  pages.playerPage = PlayerPageHtml(design, summary, options);

  pages.ok = true;
  return pages;
}

// "KVET.DST" has the stem "KVET"; ".DST" alone and "kvet.dst" stay whole, as the match needs a
// longer name and capitals.
HomeDownloads HomeDownloadsOf(const Design& design, const std::string& fileName,
                              const std::string& pictureName,
                              const std::string& jefDate) {
  // The command line's own making of the files, with no machine named.
  const std::string stem =
      fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".DST") == 0
          ? fileName.substr(0, fileName.size() - 4)
          : fileName;
  // Named by the picture on the machine's screen, as the command line does without --label.
  Design named = design;
  NameByPicture(named, pictureName);
  HomeDownloads downloads;
  for (DesignFormat format : kHomeFormats) {
    const HomeFileRequest request{format, HomeFileName(stem, format)};
    HomeFiles home = PrepareHomeFiles(named, {request}, MachineCheckOptions{}, jefDate);
    for (const HomeFileFinding& finding : home.findings)
      downloads.notes.push_back(FindingLine(finding));
    // One request per call, so its bytes are at index 0, read only when there is no fault.
    downloads.files.push_back(
        {request.path, home.fault.empty() ? std::move(home.bytes[0]) : std::vector<uint8_t>{}});
    downloads.faults.push_back(home.fault);
  }
  return downloads;
}
