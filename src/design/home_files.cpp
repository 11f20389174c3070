#include "design/home_files.h"

#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/thread_colours.h"

HomeFiles PrepareHomeFiles(const Design& design, const std::vector<HomeFileRequest>& requests,
                           const MachineCheckOptions& check, const std::string& jefDate) {
  HomeFiles files;
  for (const HomeFileRequest& request : requests) {
    const std::vector<CheckMessage> messages = CheckForMachine(design, request.format, check);
    for (const CheckMessage& m : messages) files.findings.push_back({request.path, m});
    if (Refused(messages) && files.fault.empty())
      files.fault = request.path + ": nezapsáno, stroj by soubor odmítl";
  }
  if (!files.fault.empty()) return files;
  for (const HomeFileRequest& request : requests) {
    if (request.checkOnly) {
      files.bytes.emplace_back();
      continue;
    }
    EncodedFile file = EncodeChecked(design, request.format, jefDate);
    if (!file.ok) {
      files.fault = request.path + ": " + file.error;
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
