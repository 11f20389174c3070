// The options of both programs that name the machine a design is checked against: --machine
// NAME (the table's largest hoop) and --hoop WxH, their faults, and the machines for the help.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "design/machine_check.h"

// The machines --machine knows, comma-separated; with `width`, in lines of at most `width`
// characters, each after `indent` spaces but the first.
std::string MachineNamesText(size_t indent = 0, size_t width = 0);

// "" when `value` names a machine of the table; else the fault of --machine.
std::string MachineFault(const std::string& value);

// The hoop `value` gives (ParseHoopSize), or none and the fault of --hoop.
std::optional<HoopSize> HoopOption(const std::string& value, std::string& fault);
