// A temporary folder that a test runs nitovka in: the names of the files the run left there,
// their text, and the run itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/child_process.h"
#include "support/bmp_builder.h"

// The scenarios' flower picture, which command-line tests convert.
inline const std::string kKvet =
    std::string(NITOVKA_SOURCE_DIR) + "/tests/scenarios/example-profi/input/KVET.BMP";

struct CliFolder : TempDir {
  // The names of the folder's files, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Text(const std::string& name) const {
    const std::vector<uint8_t> bytes = ReadFileBytes(File(name));
    return {bytes.begin(), bytes.end()};
  }
};

// nitovka with `args`, run in `folder`.
inline ChildOutcome Cli(const TempDir& folder, const std::vector<std::string>& args) {
  ChildRun run;
  run.binary = NITOVKA_BINARY;
  run.arguments = args;
  run.workDir = folder.path();
  return RunChild(run);
}
