#include "app/view_formats.h"

#include <utility>

#include "design/formats/design_formats.h"
#include "design/formats/jef_writer.h"
#include "design/machine_check.h"
#include "design/text_bytes.h"

namespace {

MachineCheckOptions CheckOptions(const ViewOptions& o) {
  MachineCheckOptions check;
  check.force = o.force;
  if (auto machine = MachineByName(o.machine)) {
    check.hoop = machine->hoop;
  } else if (!o.hoops.empty()) {
    check.hoop = HoopSize{o.hoops.front().widthMm, o.hoops.front().heightMm};
  }
  return check;
}

const char* KindName(CheckKind kind) {
  switch (kind) {
    case CheckKind::TooBig: return "too_big";
    case CheckKind::FitsTurned: return "fits_turned";
    case CheckKind::TooManyBlocks: return "too_many_blocks";
    case CheckKind::FarOrigin: return "far_origin";
    case CheckKind::ShortStitches: return "short_stitches";
    case CheckKind::NameChanged: return "name_changed";
  }
  return "";
}

std::string LevelText(CheckLevel level) {
  return level == CheckLevel::Refuse ? "odmítnuto" : "varování";
}

}  // namespace

std::string CheckReport(const Design& design, const ViewOptions& o, bool& refused) {
  const DesignFormat format = *FormatByName(o.check);
  const std::vector<CheckMessage> messages = CheckForMachine(design, format, CheckOptions(o));
  refused = Refused(messages);
  const std::string name(FormatName(format));
  if (o.json) {
    std::string j = "{\"format\": " + JsonString(name) +
                    ", \"refused\": " + (refused ? "true" : "false") + ", \"messages\": [";
    for (size_t i = 0; i < messages.size(); ++i) {
      const CheckMessage& m = messages[i];
      j += std::string(i ? ", " : "") +
           "{\"level\": " + (m.level == CheckLevel::Refuse ? "\"refuse\"" : "\"warn\"") +
           ", \"kind\": " + JsonString(KindName(m.kind)) +
           ", \"text\": " + JsonString(PrintableText(m.text)) + "}";
    }
    return j + "]}\n";
  }
  std::string text;
  for (const CheckMessage& m : messages)
    text += LevelText(m.level) + ": " + PrintableText(m.text) + "\n";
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
  const std::string date = JefDateNow();
  std::string refusal;
  for (const auto& [format, path] : asked) {
    if (path->empty()) continue;
    const std::vector<CheckMessage> checks = CheckForMachine(design, format, CheckOptions(o));
    for (const CheckMessage& m : checks)
      messages.push_back(*path + ": " + LevelText(m.level) + ": " + m.text);
    if (Refused(checks)) {
      if (refusal.empty()) refusal = *path + ": nezapsáno, stroj by soubor odmítl";
      continue;
    }
    EncodedFile file = EncodeChecked(design, format, date);
    if (!file.ok) return *path + ": " + file.error;
    files.push_back({*path, std::string(file.bytes.begin(), file.bytes.end())});
  }
  return refusal;
}
