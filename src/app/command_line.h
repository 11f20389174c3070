// The arguments of the programs' command lines split into options and operands, the same way for
// every program: "--name value" or "--name=value", short names mapped to long ones, "--" ends
// the options, and a lone "-" or anything not starting with "-" is an operand. An option with
// an optional file takes the next argument only when its name ends in the option's extension.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct CommandLineItem {
  bool operand = false;  // an operand: `value` holds it
  std::string name;      // the option's long name
  std::string value;     // its value ("" for an option without one)
};

// Whether an option is known, and whether a value follows it.
struct OptionShape {
  bool known = false;
  bool takesValue = false;
  // A file name only where it is plainly one: "--pes=FILE", or "--pes FILE" when FILE ends in
  // the option's own extension (".pes" for --pes, in any case) and does not start with "-";
  // else the option stands alone.
  bool optionalFile = false;
  bool pdfFile = false;  // with optionalFile: the file's extension is ".pdf", not the name's
};

struct SplitCommandLine {
  bool ok = false;
  std::string error;  // one Czech line, when not ok: an unknown option, a value missing or extra
  std::vector<CommandLineItem> items;  // in the order given
};

using ShortNames = std::vector<std::pair<std::string, std::string>>;

// `program` names the program in the hint of an unknown option's error.
SplitCommandLine SplitArguments(const std::vector<std::string>& args, const ShortNames& shortNames,
                                const std::function<OptionShape(const std::string&)>& shapeOf,
                                const std::string& program);

// Whether an option takes a value, in a program's table of options (OptionalFile: see
// OptionShape; OptionalPdf: the same with a file ending in ".pdf").
enum class Takes { Nothing, Value, OptionalFile, OptionalPdf };

// Splits `args` by `rules` (a table of entries with a `name` and a `takes`), puts the operands
// into `operands` and gives each option with its value to `apply` in the order given, which
// returns its fault or "". Returns the first fault, or "" when every argument is good.
template <typename Rule, size_t N, typename Apply>
std::string ReadArguments(const std::vector<std::string>& args, const ShortNames& shortNames,
                          const Rule (&rules)[N], const std::string& program,
                          std::vector<std::string>& operands, Apply apply) {
  const SplitCommandLine split = SplitArguments(
      args, shortNames,
      [&rules](const std::string& name) {
        for (const Rule& rule : rules) {
          if (name == rule.name)
            return OptionShape{
                true, rule.takes == Takes::Value,
                rule.takes == Takes::OptionalFile || rule.takes == Takes::OptionalPdf,
                rule.takes == Takes::OptionalPdf};
        }
        return OptionShape{};
      },
      program);
  if (!split.ok) return split.error;
  for (const CommandLineItem& item : split.items) {
    if (item.operand) {
      operands.push_back(item.value);
      continue;
    }
    std::string fault = apply(item.name, item.value);
    if (!fault.empty()) return fault;
  }
  return "";
}
