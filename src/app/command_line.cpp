/*
 * Walks the arguments once from left to right and sorts them into options and operands, keeping
 * their order. The caller's shapeOf decides which names exist and how each takes a value, so no
 * option is named here. The first fault ends the walk with a message, and ok is set only after the
 * last argument.
 */
#include "app/command_line.h"

namespace {

// Does `arg` end in "." and the option's name without its dashes ("--pes": ".pes"), in any case?
// (`option` may be the extension itself with a dash before: "-.pdf" for ".pdf".)
bool EndsInOwnExtension(const std::string& arg, const std::string& option) {
  const size_t length = option.size() - 1;  // ".pes" is as long as "--pes" less one
  // An argument that is nothing but the extension, such as ".pes", is refused too: a name must
  // stand before it.
  if (option.size() < 3 || arg.size() <= length) return false;
  const size_t start = arg.size() - length;
  if (arg[start] != '.') return false;
  for (size_t i = 1; i < length; ++i) {
    char c = arg[start + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only the argument is lowered, so the option must be in lower case. For "--pes" and
    // "kvet.PES", 'P' at i = 1 meets option[2], 'p'.
    if (c != option[i + 1]) return false;
  }
  return true;
}

}  // namespace

SplitCommandLine SplitArguments(const std::vector<std::string>& args, const ShortNames& shortNames,
                                const std::function<OptionShape(const std::string&)>& shapeOf,
                                const std::string& program) {
  SplitCommandLine split;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      split.items.push_back({true, "", arg});
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    // Short names match the whole argument, so "-x=1" is not mapped and goes to shapeOf uncut.
    for (const auto& [shortName, longName] : shortNames) {
      if (arg == shortName) name = longName;
    }
    std::string value;
    bool inlineValue = false;
    const size_t eq = name.find('=');
    // The first '=' cuts, so "--name=a=b" gives the value "a=b".
    if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const OptionShape shape = shapeOf(name);
    if (!shape.known) {
      split.error = "neznámá volba " + name + " (" + program + " --help vypíše volby)";
      return split;
    }
    if (shape.optionalFile) {
      if (inlineValue && value.empty()) {
        split.error = "volba " + name + " potřebuje jméno souboru";
        return split;
      }
      if (!inlineValue && i + 1 < args.size() && args[i + 1][0] != '-' &&
          EndsInOwnExtension(args[i + 1], shape.pdfFile ? "-.pdf" : name))
        value = args[++i];
      split.items.push_back({false, name, value});
      continue;
    }
    if (!shape.takesValue && inlineValue) {
      split.error = "volba " + name + " nemá hodnotu";
      return split;
    }
    if (shape.takesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        split.error = "volbě " + name + " chybí hodnota";
        return split;
      }
      // The next argument is taken whatever it looks like, even "--" or another option's name.
      value = args[++i];
    }
    split.items.push_back({false, name, value});
  }
  split.ok = true;
  return split;
}
