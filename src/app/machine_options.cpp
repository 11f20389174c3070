/*
 * Looks up the value of --machine and parses that of --hoop, with a Czech fault text for a value
 * that does not fit.
 */
#include "app/machine_options.h"

std::string MachineNamesText(size_t indent, size_t width) {
  std::string names, line;
  for (const MachineHoop& m : MachineHoops()) {
    std::string name = std::string(m.name);
    // With width 58, a line of 50 characters takes a name of 6 (50 + 2 + 6 = 58) but not one of 7.
    // A name longer than the width gets a line of its own, as an empty line is not wrapped.
    if (width != 0 && !line.empty() && line.size() + 2 + name.size() > width) {
      names += line + ",\n" + std::string(indent, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + name;
  }
  return names + line;
}

std::string MachineFault(const std::string& value) {
  if (MachineByName(value)) return "";
  return "volba --machine: \"" + value + "\" neznám (znám: " + MachineNamesText() + ")";
}

std::optional<HoopSize> HoopOption(const std::string& value, std::string& fault) {
  std::optional<HoopSize> hoop = ParseHoopSize(value);
  // The fault is written only on failure, so callers test the result and not the text.
  if (!hoop) fault = "volba --hoop: \"" + value + "\" není rámeček ŠxV v mm (např. 180x130)";
  return hoop;
}
