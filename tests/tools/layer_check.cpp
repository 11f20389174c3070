// The layer check: the folders of src/ include one way, and the project reads nothing beside it.
//
// Each folder of src/ may include its own files and the folders it is given below; nothing
// includes app/ or web/ (the browser page's module, beside app/) from outside it. No two modules (a
// header with its .cpp) include each other through any chain, and every function is declared by
// the header of the module that defines it, so that no call back goes unseen. The converter's
// stores (the headers that declare an extern variable) are reached only from below the front
// ends: no file of app/ or web/ includes a header that declares one or leads to one through its
// includes. Outside src/, no build, test or CI file names the folder beside the project, so a
// clone stands alone.
//
// Usage: nitovka_layer_check PROJECT_ROOT; prints every finding and exits 1 when there is one.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders each folder may include besides its own. The converter's layers go one way up the
// list; the viewer's design reading (with its thread charts, design/threads) and drawing stand on
// base alone.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"base", {}},
    {"platform", {"base"}},
    {"run", {"base", "platform"}},
    {"image", {"base", "platform", "run"}},
    {"colour", {"base", "platform", "run", "image"}},
    {"stitch", {"base", "platform", "run", "image", "colour"}},
    {"output", {"base", "platform", "run", "image", "colour", "stitch"}},
    {"convert", {"base", "platform", "run", "image", "colour", "stitch", "output", "design"}},
    {"design", {"base"}},
    {"draw", {"base", "design"}},
    // The front ends reach the conversion through convert/ alone.
    {"app", {"base", "platform", "convert", "design", "draw"}},
    {"web", {"base", "platform", "convert", "design", "draw"}},
};

// Single modules a folder may include from a folder it may not use. The thread charts
// (design/threads) read a user's chart through the program's file system. The DST format's facts
// are one header, which the converter's encoder and its file writer use as the design model's
// DST reader and writer do; the colour list writes each needle's thread of a chart as matched.
const std::map<std::string, std::set<std::string>> kAllowedModules = {
    {"design", {"platform/files"}},
    {"stitch", {"design/formats/dst_format"}},
    {"output",
     {"design/formats/dst_format", "design/threads/thread_chart",
      "design/threads/thread_matching"}},
};

bool ModuleAllowed(const std::string& folder, const std::string& module) {
  auto allowed = kAllowedModules.find(folder);
  return allowed != kAllowedModules.end() && allowed->second.count(module);
}

// The programs' folders: each stands at the top, included by nobody.
const std::set<std::string> kTops = {"app", "web"};

struct Include {
  std::string target;  // as written, e.g. "image/raster.h"
  int line;
};

std::vector<Include> QuotedIncludes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch match;
    if (std::regex_search(text, match, kInclude)) includes.push_back({match[1].str(), line});
  }
  return includes;
}

// The headers of convert/ that work on the stores themselves, for the stages' tests and the
// entry point: a front end takes a conversion through convert/convert.h instead.
const std::set<std::string> kStoreWork = {"convert/conversion.h", "convert/stores.h",
                                          "convert/prepared_capture.h",
                                          "convert/part_stitching.h"};

// A header that declares a store: an extern variable (not an extern "C" block).
bool DeclaresStore(const fs::path& header) {
  static const std::regex kExtern(R"re(^\s*extern\s+(?!"C"))re");
  std::ifstream in(header);
  std::string text;
  while (std::getline(in, text)) {
    if (std::regex_search(text, kExtern)) return true;
  }
  return false;
}

// "image/raster.h" -> "image/raster": a header and its .cpp are one module.
std::string ModuleOf(const std::string& path) { return path.substr(0, path.find_last_of('.')); }

// The programs' entry points: .cpp files that define what no header declares.
const std::set<std::string> kEntryFiles = {"app/main.cpp", "app/view_main.cpp",
                                           "web/wasm_exports.cpp"};

// A platform's implementation of a header: "platform/temporary_cleanup_posix.cpp" defines what
// "platform/temporary_cleanup.h" declares.
const std::string kPlatformSuffix = "_posix";

// The words that start a line of a header without declaring a function defined elsewhere.
const std::set<std::string> kNoDeclaration = {
    "inline", "constexpr", "static",  "template", "struct", "class", "enum",
    "using",  "namespace", "typedef", "extern",   "friend", "union", "consteval"};

// The functions a header declares at namespace level without defining them: a declaration is a
// statement starting in the first column that holds a "(" and ends in ";" before any "{".
std::vector<Include> DeclaredFunctions(const fs::path& file) {
  std::vector<Include> declared;
  std::ifstream in(file);
  std::string text;
  std::string statement;
  int first = 0;
  for (int line = 1; std::getline(in, text); ++line) {
    if (statement.empty()) {
      if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        continue;
      const std::string word = text.substr(0, text.find_first_of(" (<:"));
      if (kNoDeclaration.count(word)) continue;
      first = line;
    }
    statement += text + " ";
    const size_t brace = statement.find('{');
    const size_t end = statement.find(';');
    if (brace == std::string::npos && end == std::string::npos) continue;
    if (end != std::string::npos && (brace == std::string::npos || end < brace) &&
        statement.find('(') < end) {
      std::string name = statement.substr(0, statement.find('('));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      declared.push_back({name.substr(name.find_last_of(" *&") + 1), first});
    }
    statement.clear();
  }
  return declared;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

class Checker {
 public:
  explicit Checker(fs::path root) : root_(std::move(root)) {}

  void CheckLayers() {
    const fs::path src = root_ / "src";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
        files.push_back(fs::relative(entry.path(), src).generic_string());
    }
    std::sort(files.begin(), files.end());
    CheckModules(files);
    for (const std::string& file : files) {
      if (file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0) {
        if (DeclaresStore(src / file) || kStoreWork.count(file)) storeHeaders_.insert(file);
        for (const Include& include : QuotedIncludes(src / file)) {
          std::string target = include.target;
          if (target.find('/') == std::string::npos) target = FolderOf(file) + "/" + target;
          headerIncludes_[file].insert(target);
        }
      }
    }
    for (const std::string& file : files) {
      const std::string folder = FolderOf(file);
      auto allowed = kAllowed.find(folder);
      if (allowed == kAllowed.end()) {
        Finding("src/" + file + ": a folder the layers do not know (" + folder + ")");
        continue;
      }
      for (const Include& include : QuotedIncludes(src / file)) {
        std::string target = include.target;
        // A name without a folder is beside the including file.
        if (target.find('/') == std::string::npos) target = folder + "/" + target;
        const std::string where = "src/" + file + ":" + std::to_string(include.line) + ": ";
        const std::string targetFolder = FolderOf(target);
        if (kTops.count(targetFolder) && targetFolder != folder) {
          Finding(where + "includes " + include.target + ": nothing includes " + targetFolder +
                  "/");
        } else if (targetFolder != folder && !allowed->second.count(targetFolder) &&
                   !ModuleAllowed(folder, ModuleOf(target))) {
          Finding(where + "includes " + include.target + ": " + folder + "/ may not use " +
                  targetFolder + "/");
        }
        if (fs::exists(src / target) && ModuleOf(target) != ModuleOfFile(file))
          uses_[ModuleOfFile(file)].insert(ModuleOf(target));
        if (kTops.count(folder) && !kTops.count(targetFolder)) {
          std::set<std::string> seen;
          const std::string store = StoreReached(target, seen);
          if (!store.empty())
            Finding(where + "includes " + include.target + ", which " +
                    (store == target ? "declares or works on stores"
                                     : "leads to the store header " + store) +
                    ": " + folder + "/ takes a conversion's results from convert/convert.h");
        }
      }
    }
    for (const auto& [module, used] : uses_) {
      std::vector<std::string> path;
      std::set<std::string> seen;
      if (FindCycle(module, module, path, seen)) {
        std::string chain = module;
        for (const std::string& step : path) chain += " -> " + step;
        Finding("include cycle: " + chain);
      }
    }
  }

  // Build, test and CI files that name the folder beside the project.
  void CheckStandsAlone() {
    const std::string outside = std::string("..") + "/shared";
    const std::set<std::string> kTextFiles = {".cpp", ".h", ".py", ".sh", ".cmake", ".txt", ""};
    for (const char* top : {"src", "tests", "bench", "fuzz", "cmake", ".ci", "CMakeLists.txt"}) {
      const fs::path start = root_ / top;
      if (!fs::exists(start)) continue;
      std::vector<fs::path> files;
      if (fs::is_regular_file(start)) {
        files.push_back(start);
      } else {
        for (auto it = fs::recursive_directory_iterator(start); it != fs::end(it); ++it) {
          const std::string name = it->path().filename().string();
          if (it->is_directory() && (name == "data" || name == "scenarios")) {
            it.disable_recursion_pending();  // pictures and expected outputs, not code
          } else if (it->is_regular_file() && kTextFiles.count(it->path().extension().string())) {
            files.push_back(it->path());
          }
        }
      }
      for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find(outside) != std::string::npos)
          Finding(fs::relative(file, root_).generic_string() + ": reads " + outside +
                  "; test data belongs in the project");
      }
    }
  }

  int findings() const { return findings_; }

 private:
  // The module a file belongs to: its own name's, or for a platform's implementation of a header
  // without a .cpp, that header's.
  std::string ModuleOfFile(const std::string& file) const {
    const std::string module = ModuleOf(file);
    if (file.ends_with(".cpp") && !modules_.count(module + ".h") &&
        module.ends_with(kPlatformSuffix)) {
      const std::string implemented = module.substr(0, module.size() - kPlatformSuffix.size());
      if (modules_.count(implemented + ".h")) return implemented;
    }
    return module;
  }

  // The cycle check follows includes, so each module must be where its functions are: every .cpp
  // has its header (a program's entry excepted), and a header without a .cpp declares no
  // function, which would be defined out of the check's sight: a file could call a file that
  // calls it back through such a header, with no include cycle between them.
  void CheckModules(const std::vector<std::string>& files) {
    modules_ = std::set<std::string>(files.begin(), files.end());
    const fs::path src = root_ / "src";
    for (const std::string& file : files) {
      const std::string module = ModuleOfFile(file);
      if (file.ends_with(".cpp") && !modules_.count(module + ".h") && !kEntryFiles.count(file)) {
        Finding("src/" + file + ": no header of its own declares what it defines");
      }
      if (file.ends_with(".h") && !modules_.count(module + ".cpp") &&
          !modules_.count(module + kPlatformSuffix + ".cpp")) {
        for (const Include& declared : DeclaredFunctions(src / file)) {
          Finding("src/" + file + ":" + std::to_string(declared.line) + ": declares " +
                  declared.target + "(), but the header has no .cpp of its own to define it");
        }
      }
    }
  }

  void Finding(const std::string& text) {
    std::cout << text << "\n";
    ++findings_;
  }

  // The first header declaring a store that `header` is or includes through headers, or "".
  std::string StoreReached(const std::string& header, std::set<std::string>& seen) {
    if (!seen.insert(header).second) return "";
    if (storeHeaders_.count(header)) return header;
    auto included = headerIncludes_.find(header);
    if (included == headerIncludes_.end()) return "";
    for (const std::string& next : included->second) {
      const std::string store = StoreReached(next, seen);
      if (!store.empty()) return store;
    }
    return "";
  }

  // True when `goal` is reached from `from` through the uses; `path` then holds the way.
  bool FindCycle(const std::string& from, const std::string& goal, std::vector<std::string>& path,
                 std::set<std::string>& seen) {
    auto used = uses_.find(from);
    if (used == uses_.end()) return false;
    for (const std::string& next : used->second) {
      if (!seen.insert(next).second) continue;
      path.push_back(next);
      if (next == goal || FindCycle(next, goal, path, seen)) return true;
      path.pop_back();
    }
    return false;
  }

  fs::path root_;
  std::set<std::string> modules_;  // the files of src/, relative to it
  std::map<std::string, std::set<std::string>> uses_;
  std::set<std::string> storeHeaders_;
  std::map<std::string, std::set<std::string>> headerIncludes_;  // header -> headers it includes
  int findings_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: nitovka_layer_check PROJECT_ROOT\n";
    return 2;
  }
  Checker checker(argv[1]);
  checker.CheckLayers();
  checker.CheckStandsAlone();
  if (checker.findings() > 0) return 1;
  std::cout << "layers and includes: one way, no cycle, nothing from beside the project\n";
  return 0;
}
