/*
 * Walks the arguments once from left to right, asking the caller's shapeOf about each option, and
 * stops at the first fault with ok still false.
 */
#include "app/command_line.h"

SplitCommandLine SplitArguments(const std::vector<std::string>& args, const ShortNames& shortNames,
                                const std::function<OptionShape(const std::string&)>& shapeOf,
                                const std::string& program) {
  SplitCommandLine split;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The size test also keeps arg[0] from being read on an empty argument, which counts as an
    // operand.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      split.items.push_back({true, "", arg});
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    // Only a whole argument matches a short name, so -o=x is not mapped or split and reaches
    // shapeOf as it stands.
    for (const auto& [shortName, longName] : shortNames) {
      if (arg == shortName) name = longName;
    }
    std::string value;
    bool inlineValue = false;
    // The first equals sign splits, so --name=a=b gives the value a=b.
    const size_t eq = name.find('=');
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
    if (!shape.takesValue && inlineValue) {
      split.error = "volba " + name + " nemá hodnotu";
      return split;
    }
    if (shape.takesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        split.error = "volbě " + name + " chybí hodnota";
        return split;
      }
      // The next argument is taken whatever it looks like, even "--", which then does not end the
      // options.
      value = args[++i];
    }
    split.items.push_back({false, name, value});
  }
  split.ok = true;
  return split;
}
