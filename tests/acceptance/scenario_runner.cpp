// Runs the scenarios of tests/scenarios against the built program.
//
// A scenario is a folder:
//   README.txt      what the scenario shows
//   keys            the bytes typed: the picture name, a line end, then the one-key answers
//   input/          files put into a fresh working folder before the run (the picture, ...)
//   expected/       every file of the working folder after the run, byte for byte
//   transcript.txt  everything the program shows in plain mode (standard output)
//   exit_code       the exit code, in decimal
//
// Usage: nitovka_scenarios PROGRAM SCENARIOS_DIR [NAME...]
// Every scenario (or the named ones) runs in its own temporary folder with the keys on
// standard input; the outputs are compared with the expected ones and the expected files are
// checked by meaning as well (decoded DST against the picture). Prints "N passed, M failed".
//
// With NITOVKA_UPDATE_SCENARIOS=1 the outputs of each run are written as the new expected
// files instead, and the meaning report is printed for review before they are committed.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acceptance/child_process.h"
#include "acceptance/scenario_check.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every regular file below `dir`, by path relative to it.
std::map<std::string, std::string> FilesBelow(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = ReadAll(entry.path());
  }
  return files;
}

std::string Printable(const std::string& line) {
  std::string shown;
  for (unsigned char c : line) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c < 32 || c == 127) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Where two texts differ first, line by line.
std::string TextDiff(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string el, al;
  for (int line = 1;; ++line) {
    bool moreE = static_cast<bool>(std::getline(e, el));
    bool moreA = static_cast<bool>(std::getline(a, al));
    if (!moreE && !moreA) return "    (the texts differ only in the final line end)\n";
    if (!moreE || !moreA || el != al) {
      std::string s = "    first difference at line " + std::to_string(line) + ":\n";
      s += "    expected: " + (moreE ? Printable(el) : std::string("(end of text)")) + "\n";
      s += "    actual:   " + (moreA ? Printable(al) : std::string("(end of text)")) + "\n";
      return s;
    }
  }
}

// Where two byte strings differ first; for DST files also which record.
std::string BytesDiff(const std::string& name, const std::string& expected,
                      const std::string& actual) {
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  char line[200];
  snprintf(line, sizeof line, "    sizes %zu expected, %zu actual; first difference at byte %zu",
           expected.size(), actual.size(), i);
  std::string s = line;
  auto upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  if (upper.size() > 4 && upper.substr(upper.size() - 4) == ".DST") {
    if (i < 512) {
      s += " (in the header)";
    } else {
      s += " (record " + std::to_string((i - 512) / 3) + ")";
    }
  }
  s += "\n";
  auto hexAround = [&](const std::string& b) {
    std::string h;
    size_t from = i >= 6 ? i - 6 : 0;
    for (size_t k = from; k < b.size() && k < i + 10; ++k) {
      char x[8];
      snprintf(x, sizeof x, k == i ? "[%02X] " : "%02X ", static_cast<unsigned char>(b[k]));
      h += x;
    }
    return h;
  };
  s += "    expected: " + hexAround(expected) + "\n    actual:   " + hexAround(actual) + "\n";
  return s;
}

bool IsText(const std::string& name) {
  auto upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  return upper.size() > 4 && upper.substr(upper.size() - 4) == ".TXT";
}

struct Result {
  std::string name;
  bool passed = false;
  std::string details;
};

Result RunScenario(const std::string& program, const fs::path& dir, bool update) {
  Result result;
  result.name = dir.filename().string();
  std::string work = (fs::temp_directory_path() / "nitovka-scenario-XXXXXX").string();
  if (mkdtemp(work.data()) == nullptr) {
    result.details = "  cannot make a temporary folder\n";
    return result;
  }
  if (fs::exists(dir / "input")) fs::copy(dir / "input", work, fs::copy_options::recursive);

  ChildRun run;
  run.binary = program;
  run.workDir = work;
  run.input = ReadAll(dir / "keys");
  ChildOutcome outcome = RunChild(run);
  auto produced = FilesBelow(work);
  std::error_code ignored;
  fs::remove_all(work, ignored);

  std::string& d = result.details;
  if (outcome.timedOut) d += "  the program did not end in time\n";
  if (!outcome.err.empty()) d += "  standard error is not empty:\n" + outcome.err + "\n";

  if (update) {
    fs::remove_all(dir / "expected", ignored);
    fs::create_directories(dir / "expected");
    for (auto& [name, bytes] : produced) {
      fs::create_directories((dir / "expected" / name).parent_path());
      WriteAll(dir / "expected" / name, bytes);
    }
    WriteAll(dir / "transcript.txt", outcome.out);
    WriteAll(dir / "exit_code", std::to_string(outcome.exitCode) + "\n");
  } else {
    int expectedCode = std::atoi(ReadAll(dir / "exit_code").c_str());
    if (outcome.exitCode != expectedCode) {
      d += "  exit code " + std::to_string(outcome.exitCode) + ", expected " +
           std::to_string(expectedCode) + "\n";
    }
    std::string transcript = ReadAll(dir / "transcript.txt");
    if (outcome.out != transcript)
      d += "  transcript differs:\n" + TextDiff(transcript, outcome.out);
    auto expected = FilesBelow(dir / "expected");
    for (auto& [name, bytes] : expected) {
      auto found = produced.find(name);
      if (found == produced.end()) {
        d += "  missing file " + name + "\n";
      } else if (found->second != bytes) {
        d +=
            "  file " + name + " differs:\n" +
            (IsText(name) ? TextDiff(bytes, found->second) : BytesDiff(name, bytes, found->second));
      }
    }
    for (auto& [name, bytes] : produced) {
      if (!expected.count(name))
        d += "  unexpected file " + name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    }
  }

  ScenarioCheck check = CheckScenarioMeaning(dir.string());
  if (!check.ok) {
    d += "  meaning check failed:\n";
    std::istringstream lines(check.problems);
    for (std::string line; std::getline(lines, line);) d += "  " + line + "\n";
  }
  if (update) d += check.report;
  result.passed = d.empty() || (update && check.ok && !outcome.timedOut && outcome.err.empty());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s PROGRAM SCENARIOS_DIR [NAME...]\n", argv[0]);
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path root = argv[2];
  const char* updateVar = getenv("NITOVKA_UPDATE_SCENARIOS");
  const bool update = updateVar && std::string(updateVar) == "1";

  std::vector<fs::path> dirs;
  if (argc > 3) {
    for (int i = 3; i < argc; ++i) dirs.push_back(root / argv[i]);
  } else {
    for (auto& entry : fs::directory_iterator(root)) {
      if (entry.is_directory() && fs::exists(entry.path() / "keys")) dirs.push_back(entry.path());
    }
  }
  std::sort(dirs.begin(), dirs.end());

  // The program pauses (1 s at the end, 2 s after a failure), so scenarios run side by side.
  std::vector<Result> results(dirs.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  unsigned count = std::min<unsigned>(16, static_cast<unsigned>(dirs.size()));
  for (unsigned w = 0; w < count; ++w) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < dirs.size();)
        results[i] = RunScenario(program, dirs[i], update);
    });
  }
  for (auto& t : workers) t.join();

  int passed = 0, failed = 0;
  for (auto& r : results) {
    if (r.passed) {
      ++passed;
      printf("ok      %s\n", r.name.c_str());
      if (update) printf("%s", r.details.c_str());
    } else {
      ++failed;
      printf("FAILED  %s\n%s", r.name.c_str(), r.details.c_str());
    }
  }
  printf("%d passed, %d failed%s\n", passed, failed, update ? " (expected files rewritten)" : "");
  return failed == 0 && !dirs.empty() ? 0 : 1;
}
