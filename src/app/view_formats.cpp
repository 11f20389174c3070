/*
 * Checks a design against a machine and prepares its output files in the formats asked for. Both
 * jobs derive their hoop, force and janome settings from the view options through one helper, so a
 * report and a written file are judged alike. Results go back through the reference parameters and
 * the returned string, and nothing is written to disk here.
 */
#include "app/view_formats.h"

#include <utility>

#include "design/formats/design_formats.h"
#include "design/formats/jef_writer.h"
#include "design/home_files.h"
#include "design/machine_check.h"
#include "design/text_bytes.h"

namespace {

MachineCheckOptions CheckOptions(const ViewOptions& o) {
  MachineCheckOptions check;
  check.force = o.force;
  // A known machine name wins over o.hoops, of which only the first entry counts; with neither,
  // check.hoop keeps its default.
  if (auto machine = MachineByName(o.machine)) {
    check.hoop = machine->hoop;
    check.janome = machine->name.starts_with("janome-");
  } else if (!o.hoops.empty()) {
    check.hoop = HoopSize{o.hoops.front().widthMm, o.hoops.front().heightMm};
  }
  return check;
}

}  // namespace

std::string CheckReport(const Design& design, const ViewOptions& o, bool& refused) {
  // There is no fallback here: o.check must already name a known format.
  const DesignFormat format = *FormatByName(o.check);
  const std::vector<CheckMessage> messages = CheckForMachine(design, format, CheckOptions(o));
  refused = Refused(messages);
  const std::string name(FormatName(format));
  if (o.json) {
    std::string j = "{\"format\": " + JsonString(name) +
                    ", \"refused\": " + (refused ? "true" : "false") + ", \"messages\": [";
    for (size_t i = 0; i < messages.size(); ++i)
      j += std::string(i ? ", " : "") + CheckMessageJson(messages[i]);
    return j + "]}\n";
  }
  std::string text;
  for (const CheckMessage& m : messages)
    text += CheckLevelText(m.level) + ": " + PrintableText(m.text) + "\n";
  if (messages.empty()) text = name + ": vzor projde všemi kontrolami.\n";
  return text;
}

std::string AddFormatOutputs(const Design& design, const ViewOptions& o,
                             std::vector<OutputFile>& files, std::vector<std::string>& messages) {
  const std::pair<DesignFormat, const std::string*> asked[] = {{DesignFormat::Pes, &o.pes},
                                                               {DesignFormat::Jef, &o.jef},
                                                               {DesignFormat::Exp, &o.exp},
                                                               {DesignFormat::Vp3, &o.vp3},
                                                               {DesignFormat::Dst, &o.dst}};
  std::vector<HomeFileRequest> requests;
  // Empty paths are skipped, so indices follow the requests, not this table: with only o.jef and
  // o.dst set, Jef is 0 and Dst is 1, in home.bytes too.
  for (const auto& [format, path] : asked) {
    if (!path->empty()) requests.push_back({format, *path});
  }
  const HomeFiles home = PrepareHomeFiles(design, requests, CheckOptions(o), JefDateNow());
  // Findings are handed over before the fault is tested, so the caller gets them even when files
  // stays unchanged.
  for (const HomeFileFinding& finding : home.findings) messages.push_back(FindingLine(finding));
  if (!home.fault.empty()) return home.fault;
  for (size_t i = 0; i < requests.size(); ++i)
    files.push_back({requests[i].path, std::string(home.bytes[i].begin(), home.bytes[i].end())});
  return "";
}
