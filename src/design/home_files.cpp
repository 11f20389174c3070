/*
 * Prepares the files for a home machine in memory: the design is checked against every requested
 * format first, and encoded only if none refuses it. The other functions word a finding and fill
 * in the file name, design name and thread brand that a design may lack.
 */
#include "design/home_files.h"

#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/design_summary.h"
#include "design/formats/pes_writer.h"
#include "design/thread_colours.h"
#include "design/threads/thread_chart.h"

HomeFiles PrepareHomeFiles(const Design& design, const std::vector<HomeFileRequest>& requests,
                           const MachineCheckOptions& check, const std::string& jefDate) {
  HomeFiles files;
  for (const HomeFileRequest& request : requests) {
    std::vector<CheckMessage> messages = CheckForMachine(design, request.format, check);
    if (request.format != DesignFormat::Dst) {
      const std::string risk = FileNameRisk(request.path, request.format, check.janome);
      if (!risk.empty()) messages.push_back({CheckLevel::Warn, CheckKind::FileName, risk});
    }
    for (const CheckMessage& m : messages) files.findings.push_back({request.path, m});
    // The first refusal is the one reported, but the loop goes on so that findings cover every
    // request.
    if (Refused(messages) && files.fault.empty())
      files.fault = request.path + ": nezapsáno, stroj by soubor odmítl";
  }
  if (!files.fault.empty()) return files;
  for (const HomeFileRequest& request : requests) {
    if (request.checkOnly) {
      // An empty entry keeps bytes in step with requests, index for index.
      files.bytes.emplace_back();
      continue;
    }
    EncodedFile file = EncodeChecked(design, request.format, jefDate);
    if (!file.ok) {
      files.fault = request.path + ": " + file.error;
      // All or nothing: files already encoded are dropped too, while the findings stay.
      files.bytes.clear();
      return files;
    }
    files.bytes.push_back(std::move(file.bytes));
  }
  return files;
}

std::string FindingLine(const HomeFileFinding& finding) {
  return finding.path + ": " + CheckLevelText(finding.check.level) + ": " + finding.check.text;
}

std::string HomeFileName(const std::string& stem, DesignFormat format) {
  return stem + "." + std::string(FormatName(format));
}

std::string HomeDesignName(const std::string& picturePath) {
  const size_t slash = picturePath.find_last_of('/');
  std::string name = slash == std::string::npos ? picturePath : picturePath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last extension goes, and a leading dot is kept: "a/rose.v2.png" gives "rose.v2",
  // ".png" stays ".png".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return PecLabel(name);
}

void NameByPicture(Design& design, const std::string& picturePath) {
  // Any other name is left as it is.
  if (design.name == kConverterPlaceholderName) design.name = HomeDesignName(picturePath);
}

void SetThreadBrand(Design& design, const std::string& brand) {
  for (DesignThread& t : design.threads) {
    // A brand belongs to a catalogue number, so threads without one, or with a chart already, are
    // left alone.
    if (t.known && !t.code.empty() && t.chart.empty()) t.chart = brand;
  }
}

void SetChartBrand(Design& design, const ThreadChart& chart) {
  const std::string_view title = BuiltInChartTitle(chart.name);
  // Cuts the title at its first " (": "Name (40)" gives "Name". Without one, find returns npos and
  // the whole title is kept.
  SetThreadBrand(design,
                 title.empty() ? chart.name : std::string(title.substr(0, title.find(" ("))));
}
