// nitovka-view through the real binary: exit codes, messages, what is written and what is not,
// the summary against the converter's own production summary, and outside DST files.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "design/dst_file_builder.h"
#include "support/large_designs.h"

namespace fs = std::filesystem;

namespace {

using dst_test::kChange;
using dst_test::kEnd;
using dst_test::kJump;
using dst_test::Record;

class Folder {
 public:
  Folder() {
    std::string name = (fs::temp_directory_path() / "nitovka-view-test-XXXXXX").string();
    path_ = mkdtemp(name.data()) ? name : "";
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs nitovka-view with `args` in the folder `cwd`; with `fileLimit` 0 or more, no file it
// writes may grow past that many bytes.
Outcome RunView(const std::vector<std::string>& args, const std::string& cwd, long fileLimit = -1) {
  Folder capture;
  std::string outPath = capture / "out";
  std::string errPath = capture / "err";
  std::vector<std::string> argv = {NITOVKA_VIEW_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0)
      _exit(127);
    if (fileLimit >= 0) {
      // The limit binds after the capture files were opened; a write past it fails (EFBIG)
      // instead of ending the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit = {static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadText(outPath);
  o.err = ReadText(errPath);
  return o;
}

// Every entry under `root` (files and folders), as paths relative to it.
std::set<std::string> Listing(const std::string& root) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    names.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  }
  return names;
}

// A small reader of JSON values, enough to check the summary's object strictly.
struct Json {
  enum Type { Null, Bool, Number, String, Array, Object } type = Null;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json& operator[](const std::string& key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return v;
    }
    static const Json missing;
    ADD_FAILURE() << "no key " << key;
    return missing;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& m : members) keys.push_back(m.first);
    return keys;
  }
};

class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : s_(text) {}
  bool Parse(Json& value) {
    if (!Value(value)) return false;
    Blank();
    return at_ == s_.size();
  }

 private:
  void Blank() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  bool Literal(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (s_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }
  bool Str(std::string& out) {
    if (at_ >= s_.size() || s_[at_] != '"') return false;
    for (++at_; at_ < s_.size() && s_[at_] != '"'; ++at_) {
      if (static_cast<unsigned char>(s_[at_]) < 0x20) return false;
      if (s_[at_] == '\\') {
        if (++at_ >= s_.size() || std::string("\"\\/bfnrtu").find(s_[at_]) == std::string::npos)
          return false;
        if (s_[at_] == 'u') at_ += 4;
        out += '?';
        continue;
      }
      out += s_[at_];
    }
    return at_++ < s_.size();
  }
  bool Value(Json& v) {
    Blank();
    if (at_ >= s_.size()) return false;
    char c = s_[at_];
    if (c == '{') {
      v.type = Json::Object;
      ++at_;
      Blank();
      if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
      while (true) {
        Blank();
        std::string key;
        Json member;
        if (!Str(key)) return false;
        Blank();
        if (at_ >= s_.size() || s_[at_++] != ':' || !Value(member)) return false;
        v.members.emplace_back(key, member);
        Blank();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        return at_ < s_.size() && s_[at_++] == '}';
      }
    }
    if (c == '[') {
      v.type = Json::Array;
      ++at_;
      Blank();
      if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
      while (true) {
        Json item;
        if (!Value(item)) return false;
        v.items.push_back(item);
        Blank();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        return at_ < s_.size() && s_[at_++] == ']';
      }
    }
    if (c == '"') {
      v.type = Json::String;
      return Str(v.text);
    }
    if (Literal("true") || Literal("false")) return v.type = Json::Bool, true;
    if (Literal("null")) return true;
    static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
    std::smatch m;
    std::string rest = s_.substr(at_, 40);
    if (!std::regex_search(rest, m, number, std::regex_constants::match_continuous)) return false;
    v.type = Json::Number;
    v.number = std::stod(m.str());
    at_ += m.length();
    return true;
  }

  const std::string& s_;
  size_t at_ = 0;
};

Json ParseJson(const std::string& text) {
  Json value;
  EXPECT_TRUE(JsonParser(text).Parse(value)) << "not one JSON value: " << text;
  return value;
}

// A small design: stitches in two colour blocks with a travel between them.
std::vector<uint8_t> GoodDesign() {
  return dst_test::File("LA:MALY\rST:      7\r",
                        {Record(10, 0, 0), Record(0, 10, 0), Record(5, 5, kJump),
                         Record(0, 0, kChange), Record(-10, 0, 0), Record(0, -10, 0), kEnd});
}

// The files every case of the table starts with.
void StandardFolder(const Folder& f) {
  WriteBytes(f / "D.DST", GoodDesign());
  WriteText(f / "D.TXT", "R=220 G=030 B=040  DC1E28\r\nR=040 G=070 B=200  2846C8\r\n");
  std::vector<uint8_t> cut = dst_test::File("LA:CUT\r", {Record(10, 0, 0), Record(0, 10, 0)});
  cut.push_back(0x81);  // one byte of a third record
  WriteBytes(f / "CUT.DST", cut);
  WriteBytes(f / "NOEND.DST", dst_test::File("LA:NOEND\r", {Record(10, 0, 0), Record(0, 10, 0)}));
  WriteBytes(f / "SHORT.DST", std::vector<uint8_t>(300, ' '));
  WriteBytes(f / "NOLA.DST", dst_test::File("ST:      1\r", {kEnd}));
  WriteBytes(f / "BAD.DST", GoodDesign());
  WriteText(f / "BAD.TXT", "R=220 G=030 B=040  DC1E28\r\nR=220 G=030\r\n");
  fs::create_directory(f / "folder");
  fs::create_directory(f / "taken.png");
  mkfifo((f / "PIPE.DST").c_str(), 0644);  // a named pipe that nobody writes
  // 200 mm wide: over 20,000 px at 100 px/mm.
  std::vector<std::vector<uint8_t>> wide(17, Record(121, 0, kJump));
  wide.push_back(Record(-62, 0, 0));
  wide.push_back(kEnd);
  WriteBytes(f / "WIDE.DST", dst_test::File("LA:WIDE\r", wide));
}

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string message;            // a part of stderr ("" when stderr must be empty)
  std::set<std::string> created;  // new entries in the folder
  long fileLimit = -1;            // the largest file the program may write, when 0 or more
};

TEST(ViewCli, ExitCodesMessagesAndOutputs) {
  const CliCase cases[] = {
      {"the default output", {"D.DST"}, 0, "", {"D.png"}},
      {"the figures only", {"--json", "D.DST"}, 0, "", {}},
      {"every output",
       {"--png", "a.png", "--svg", "a.svg", "--pdf=a.pdf", "--html", "a.html", "D.DST"},
       0,
       "",
       {"a.png", "a.svg", "a.pdf", "a.html"}},
      {"into a folder", {"--png", "folder/d.png", "D.DST"}, 0, "", {"folder/d.png"}},
      {"values in every form",
       {"--scale=2,5", "--thread", "0.3", "--fabric", "none", "--jumps", "--speed", "600", "--hoop",
        "180x130", "--png", "b.png", "D.DST"},
       0,
       "",
       {"b.png"}},
      {"cut inside a record", {"CUT.DST"}, 3, "bajt 518", {"CUT.png"}},
      {"no end record", {"NOEND.DST"}, 3, "bajt 518", {"NOEND.png"}},
      {"no such design", {"NONE.DST"}, 1, "NONE.DST", {}},
      {"shorter than a header", {"SHORT.DST"}, 1, "SHORT.DST: není soubor DST", {}},
      {"no LA: at the start", {"NOLA.DST"}, 1, "NOLA.DST: není soubor DST", {}},
      {"a folder as the design", {"folder"}, 1, "folder", {}},
      {"a named pipe nobody writes", {"PIPE.DST"}, 1, "PIPE.DST: není soubor DST", {}},
      {"a malformed colour list", {"BAD.DST"}, 1, "BAD.TXT:2:", {}},
      {"a missing colour list", {"--colours", "none.txt", "D.DST"}, 1, "none.txt", {}},
      {"a folder that is not there", {"--png", "nowhere/d.png", "D.DST"}, 1, "nowhere/d.png", {}},
      {"a folder under the output's name", {"--png", "taken.png", "D.DST"}, 1, "taken.png", {}},
      {"one of two outputs fails",
       {"--svg", "s.svg", "--pdf", "nowhere/s.pdf", "D.DST"},
       1,
       "nowhere/s.pdf",
       {}},
      {"the disk takes only part of a file", {"--png", "p.png", "D.DST"}, 1, "p.png", {}, 100},
      {"no design", {}, 2, "chybí soubor DST", {}},
      {"two designs", {"D.DST", "CUT.DST"}, 2, "CUT.DST", {}},
      {"an unknown option", {"--colors", "x", "D.DST"}, 2, "--colors", {}},
      {"a value missing", {"D.DST", "--png"}, 2, "--png", {}},
      {"a value to a switch", {"--jumps=1", "D.DST"}, 2, "--jumps", {}},
      {"a bad number", {"--scale", "10px", "D.DST"}, 2, "--scale", {}},
      {"a zero scale", {"--scale", "0", "D.DST"}, 2, "--scale", {}},
      {"a huge scale", {"--scale", "1e9", "D.DST"}, 2, "--scale", {}},
      {"a negative thread", {"--thread", "-0.4", "D.DST"}, 2, "--thread", {}},
      {"a bad colour", {"--fabric", "#f3ecd", "D.DST"}, 2, "--fabric", {}},
      {"a colour name", {"--fabric", "linen", "D.DST"}, 2, "--fabric", {}},
      {"a zero speed", {"--speed", "0", "D.DST"}, 2, "--speed", {}},
      {"a fraction of a speed", {"--speed", "800.5", "D.DST"}, 2, "--speed", {}},
      {"a bad hoop", {"--hoop", "100", "D.DST"}, 2, "--hoop", {}},
      {"the output over the design", {"--png", "./D.DST", "D.DST"}, 2, "D.DST", {}},
      {"one file for two outputs", {"--png", "x", "--svg", "x", "D.DST"}, 2, "tentýž soubor", {}},
      {"an output given twice", {"--png", "a.png", "--png", "b.png", "D.DST"}, 2, "--png", {}},
      {"the largest hoop", {"--hoop", "2000x2000", "--json", "D.DST"}, 0, "", {}},
      {"a hoop too wide", {"--hoop", "2001x100", "D.DST"}, 2, "--hoop", {}},
      {"a hoop too high", {"--hoop", "100x2001", "D.DST"}, 2, "--hoop", {}},
      {"a hoop without width", {"--hoop", "0x100", "D.DST"}, 2, "--hoop", {}},
      {"a hoop without height", {"--hoop", "100x0", "D.DST"}, 2, "--hoop", {}},
      {"a picture over 20,000 px", {"--scale", "100", "WIDE.DST"}, 2, "--scale 92,7", {}},
      {"no pixel limit for the SVG",
       {"--scale", "100", "--svg", "w.svg", "WIDE.DST"},
       0,
       "pevné palety",
       {"w.svg"}},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    StandardFolder(f);
    std::set<std::string> before = Listing(f.path());
    std::string designBytes = ReadText(f / "D.DST");
    Outcome o = RunView(c.args, f.path(), c.fileLimit);
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    if (c.message.empty()) {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    // Every fault is one line; a warning is one line per warning.
    if (c.exitCode == 1 || c.exitCode == 2) {
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
      EXPECT_EQ(o.out, "");
    }
    std::set<std::string> after = Listing(f.path());
    std::set<std::string> created;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(created, created.end()));
    EXPECT_EQ(created, c.created);
    EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));
    EXPECT_TRUE(fs::is_directory(f / "taken.png"));
    EXPECT_EQ(ReadText(f / "D.DST"), designBytes);
    for (const std::string& name : c.created) {
      EXPECT_TRUE(fs::is_regular_file(f / name) && fs::file_size(f / name) > 0) << name;
    }
  }
}

// A PNG file read back: its size and the colour of every pixel (alpha 0 where transparent).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // premultiplied, row by row
  bool transparent = false;
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
  // Pixels that differ from the one at the top-left corner (fabric, in the margin).
  long NotFabric() const {
    return static_cast<long>(
        std::count_if(argb.begin(), argb.end(), [&](uint32_t p) { return p != argb[0]; }));
  }
};

Picture ReadPng(const std::string& path) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    p.transparent = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.height; ++y) {
      const uint32_t* row =
          reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < p.width; ++x) {
        // Opaque pictures keep undefined bits in the alpha byte.
        p.argb.push_back(p.transparent ? row[x] : (row[x] | 0xff000000u));
      }
    }
  }
  cairo_surface_destroy(s);
  return p;
}

// Runs a shell command line in `cwd` with the viewer as $VIEW; its exit code.
int Shell(const std::string& cwd, const std::string& command) {
  const std::string line = "cd '" + cwd + "' && VIEW='" + NITOVKA_VIEW_BINARY + "' && " + command;
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The reader's reach from the origin, in 0.1 mm (10 m).
constexpr int kMaxReachForTest = 100000;

bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// Outputs that are no regular file are written as they are, not replaced by one.
TEST(ViewCli, OutputsThatAreNoRegularFilesAreWrittenThrough) {
  Folder f;
  StandardFolder(f);
  // "-" and /dev/stdout: the standard output, here a file the shell opened.
  ASSERT_EQ(Shell(f.path(), "$VIEW --png - D.DST >dash.out 2>dash.err"), 0);
  EXPECT_TRUE(IsPng(ReadText(f / "dash.out")));
  ASSERT_EQ(Shell(f.path(), "$VIEW --png /dev/stdout D.DST >dev.out 2>dev.err"), 0)
      << ReadText(f / "dev.err");
  EXPECT_TRUE(IsPng(ReadText(f / "dev.out")));
  EXPECT_EQ(ReadText(f / "dev.out"), ReadText(f / "dash.out"));
  // The design from the standard input.
  ASSERT_EQ(Shell(f.path(), "$VIEW --colours D.TXT --png in.png - <D.DST >/dev/null 2>&1"), 0);
  EXPECT_EQ(ReadText(f / "in.png"), ReadText(f / "dash.out"));
  // Two outputs cannot share the standard output.
  EXPECT_EQ(Shell(f.path(), "$VIEW --png - --svg - D.DST >/dev/null 2>&1"), 2);
  // A named pipe: the reader gets the picture; the pipe stays a pipe.
  ASSERT_EQ(mkfifo((f / "o.png").c_str(), 0644), 0);
  ASSERT_EQ(Shell(f.path(), "(cat o.png >fifo.out &) ; $VIEW --png o.png D.DST >/dev/null; wait"),
            0);
  for (int i = 0; i < 100 && ReadText(f / "fifo.out").size() < 8; ++i) usleep(20000);
  EXPECT_TRUE(fs::is_fifo(f / "o.png"));
  // A device takes the bytes and stays a device.
  EXPECT_EQ(Shell(f.path(), "$VIEW --png /dev/null D.DST >/dev/null"), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A full device is a write fault, not success.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(Shell(f.path(), "$VIEW --png /dev/full D.DST >/dev/null 2>full.err"), 1);
    EXPECT_NE(ReadText(f / "full.err").find("/dev/full"), std::string::npos);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  // A symbolic link: its target gets the picture, the link stays.
  fs::create_directory(f / "real");
  WriteText(f / "real/t.png", "old");
  fs::create_symlink("real/t.png", f / "link.png");
  ASSERT_EQ(Shell(f.path(), "$VIEW --png link.png D.DST >/dev/null"), 0);
  EXPECT_TRUE(fs::is_symlink(f / "link.png"));
  EXPECT_TRUE(IsPng(ReadText(f / "real/t.png")));
  EXPECT_EQ(Listing(f / "real"), std::set<std::string>{"t.png"});  // no temporary left
}

// A new output gets the modes of any new file: 0666 less the umask.
TEST(ViewCli, OutputModeFollowsTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    Folder f;
    StandardFolder(f);
    const mode_t old = umask(mask);
    Outcome o = RunView({"--png", "m.png", "--svg", "m.svg", "--pdf", "m.pdf", "D.DST"}, f.path());
    umask(old);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    for (const char* name : {"m.png", "m.svg", "m.pdf"}) {
      struct stat info;
      ASSERT_EQ(stat((f / name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << name << " umask " << std::oct << mask;
    }
  }
}

// A replaced output keeps its permission bits whatever the umask: a private picture stays
// private, a shared one shared; a new one beside them gets 0666 less the umask.
TEST(ViewCli, ReplacedOutputKeepsItsModes) {
  for (mode_t kept : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
    Folder f;
    StandardFolder(f);
    for (const char* name : {"m.png", "m.svg", "m.pdf"}) {
      WriteText(f / name, "old");
      chmod((f / name).c_str(), kept);
    }
    const mode_t old = umask(022);
    Outcome o = RunView({"--png", "m.png", "--svg", "m.svg", "--pdf", "m.pdf", "--html", "n.html",
                         "D.DST"},
                        f.path());
    umask(old);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    for (const char* name : {"m.png", "m.svg", "m.pdf"}) {
      struct stat info;
      ASSERT_EQ(stat((f / name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, kept) << name << " " << std::oct << kept;
      EXPECT_EQ(info.st_uid, geteuid()) << name;
      EXPECT_NE(ReadText(f / name), "old") << name;
    }
    struct stat fresh;
    ASSERT_EQ(stat((f / "n.html").c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 0777, 0644u);
  }
}

TEST(ViewCli, DrawingOptionsReachThePicture) {
  Folder f;
  WriteBytes(f / "D.DST", GoodDesign());
  auto draw = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--png", "d.png", "D.DST"});
    Outcome o = RunView(args, f.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    return ReadPng(f / "d.png");
  };
  // The design's box is 1.5 x 1.5 mm, with 5 mm around it.
  Picture plain = draw({});
  EXPECT_EQ(plain.width, 115);
  EXPECT_EQ(plain.height, 115);
  EXPECT_EQ(plain.At(0, 0), 0xfff3ecdcu);
  EXPECT_FALSE(plain.transparent);

  Picture scaled = draw({"--scale", "4", "--fabric", "#102030"});
  EXPECT_EQ(scaled.width, 46);
  EXPECT_EQ(scaled.height, 46);
  EXPECT_EQ(scaled.At(0, 0), 0xff102030u);
  EXPECT_EQ(scaled.At(45, 45), 0xff102030u);

  Picture bare = draw({"--fabric", "none"});
  ASSERT_TRUE(bare.transparent);
  EXPECT_EQ(bare.At(0, 0) >> 24, 0u);

  // About 4 mm of stitches, each 0.8 mm wider.
  EXPECT_GT(draw({"--thread", "1.2"}).NotFabric(), plain.NotFabric() + 150);
  EXPECT_GT(draw({"--jumps"}).NotFabric(), plain.NotFabric());
}

TEST(ViewCli, SheetOptionsReachTheSheet) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  Folder f;
  WriteBytes(f / "D.DST", GoodDesign());
  Outcome o = RunView({"--pdf", "d.pdf", "--hoop", "7x9", "--speed", "400", "D.DST"}, f.path());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  std::string command = "pdftotext -layout '" + (f / "d.pdf") + "' '" + (f / "d.txt") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string text = ReadText(f / "d.txt");
  for (const char* part : {"MALY", "D.DST", "7x9", "400"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

TEST(ViewCli, HelpListsEveryOptionAndVersion) {
  Folder f;
  for (const char* flag : {"--help", "-h"}) {
    Outcome o = RunView({flag}, f.path());
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, "");
    for (const char* option :
         {"--png", "--svg", "--pdf", "--html", "--json", "--colours", "--threads", "--thread",
          "--jumps", "--fabric", "--scale", "--speed", "--hoop", "--help", "--version"}) {
      EXPECT_NE(o.out.find(option), std::string::npos) << option;
    }
    EXPECT_NE(o.out.find("Použití: nitovka-view"), std::string::npos);
  }
  Outcome v = RunView({"--version"}, f.path());
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out.rfind("nitovka-view ", 0), 0u) << v.out;
  EXPECT_TRUE(Listing(f.path()).empty());
}

TEST(ViewCli, JsonSummaryHasExactlyTheAgreedKeys) {
  Folder f;
  WriteBytes(f / "D.DST", GoodDesign());
  // The colour list beside the design, its extension in lower case, one line for two blocks.
  WriteText(f / "D.txt", "R=220 G=030 B=040  DC1E28\r\n");
  Outcome o = RunView({"--json", "--speed", "600", "--png", "d.png", "D.DST"}, f.path());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.err.find("palety"), std::string::npos) << "the note on the palette: " << o.err;
  Json j = ParseJson(o.out);
  ASSERT_EQ(j.type, Json::Object);
  EXPECT_EQ(j.Keys(),
            (std::vector<std::string>{"name", "width_mm", "height_mm", "records", "stitches",
                                      "sequins", "jumps", "colour_changes", "trims", "time_min",
                                      "colours", "warnings", "notes"}));
  EXPECT_EQ(j["name"].text, "MALY");
  // x reaches 15 and y 15, the origin included.
  EXPECT_DOUBLE_EQ(j["width_mm"].number, 1.5);
  EXPECT_DOUBLE_EQ(j["height_mm"].number, 1.5);
  EXPECT_EQ(j["records"].number, 7);
  EXPECT_EQ(j["stitches"].number, 4);
  EXPECT_EQ(j["jumps"].number, 1);
  EXPECT_EQ(j["colour_changes"].number, 1);
  EXPECT_EQ(j["trims"].number, 1);
  // 5 at 600 per minute, 6 s and 15 s.
  EXPECT_NEAR(j["time_min"].number, 5.0 / 600 + 0.1 + 0.25, 0.005);
  const Json& colours = j["colours"];
  ASSERT_EQ(colours.items.size(), 2u);
  EXPECT_EQ(colours.items[0].Keys(), (std::vector<std::string>{"rgb", "stitches", "thread_m"}));
  EXPECT_EQ(colours.items[0]["rgb"].text, "#dc1e28");
  EXPECT_NE(colours.items[1]["rgb"].text, "#dc1e28");
  EXPECT_EQ(colours.items[1]["stitches"].number, 2);
  EXPECT_NEAR(colours.items[1]["thread_m"].number, 0.002 * 1.1 + 0.1, 0.005);
  EXPECT_EQ(j["warnings"].type, Json::Array);
  EXPECT_TRUE(j["warnings"].items.empty());

  // --colours wins over the list beside the design.
  WriteText(f / "other.txt", "R=001 G=002 B=003\nR=004 G=005 B=006\n");
  Outcome other =
      RunView({"--json", "--colours", "other.txt", "--png", "d.png", "D.DST"}, f.path());
  EXPECT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(other.err, "");
  Json jo = ParseJson(other.out);
  ASSERT_EQ(jo["colours"].items.size(), 2u);
  EXPECT_EQ(jo["colours"].items[0]["rgb"].text, "#010203");
  EXPECT_EQ(jo["colours"].items[1]["rgb"].text, "#040506");

  // A warning goes to the list as well as to stderr.
  WriteBytes(f / "N.DST", dst_test::File("LA:N\r", {Record(10, 0, 0)}));
  Outcome w = RunView({"--json", "--png", "n.png", "N.DST"}, f.path());
  EXPECT_EQ(w.exitCode, 3);
  Json jw = ParseJson(w.out);
  ASSERT_EQ(jw["warnings"].items.size(), 1u);
  EXPECT_NE(jw["warnings"].items[0].text.find("bajt 515"), std::string::npos);
  EXPECT_NE(w.err.find("bajt 515"), std::string::npos);
}

TEST(ViewCli, TextSummaryInCzech) {
  Folder f;
  WriteBytes(f / "D.DST", GoodDesign());
  Outcome o = RunView({"--hoop", "1x1", "D.DST"}, f.path());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  for (const char* line :
       {"Vzor: MALY (D.DST)\n", "Velikost: 1,5 x 1,5 mm\n", "Počet stehů: 7 st.", "Odstřihů: 1\n",
        "Odhad času šití: ", "Nevejde se do: 1x1\n", "Seznam barev: žádný\n", "Zapsáno: D.png\n"}) {
    EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out;
  }
}

// --threads: each colour block's nearest thread in the JSON and the text, the warnings on them
// as notes (not as warnings about the file: the exit code stays 0).
TEST(ViewCli, ThreadsNameEachColourBlock) {
  Folder f;
  WriteBytes(f / "D.DST", GoodDesign());
  // Brother's 5 Red exactly, then a red just beside it: both blocks get the same spool.
  WriteText(f / "D.TXT", "R=237 G=023 B=031  ED171F\r\nR=240 G=020 B=030  F0141E\r\n");
  Outcome o = RunView({"--json", "--threads", "brother", "D.DST"}, f.path());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err,
            "nitovka-view: D.DST: poznámka: barva 2 dostane stejnou nit jako barva 1: 5 Red\n");
  Json j = ParseJson(o.out);
  ASSERT_EQ(j.type, Json::Object);
  EXPECT_EQ(j.Keys().back(), "thread_warnings");
  ASSERT_EQ(j["thread_warnings"].items.size(), 1u);
  const Json& colours = j["colours"];
  ASSERT_EQ(colours.items.size(), 2u);
  EXPECT_EQ(colours.items[0].Keys(),
            (std::vector<std::string>{"rgb", "stitches", "thread_m", "thread"}));
  const Json& thread = colours.items[0]["thread"];
  EXPECT_EQ(thread.Keys(), (std::vector<std::string>{"chart", "code", "name", "rgb", "delta_e"}));
  EXPECT_EQ(thread["chart"].text, "brother");
  EXPECT_EQ(thread["code"].text, "5");
  EXPECT_EQ(thread["name"].text, "Red");
  EXPECT_EQ(thread["rgb"].text, "#ed171f");
  EXPECT_EQ(thread["delta_e"].number, 0);
  EXPECT_EQ(colours.items[1]["thread"]["code"].text, "5");
  EXPECT_GT(colours.items[1]["thread"]["delta_e"].number, 0);

  // A chart of the user's, in the text summary.
  WriteText(f / "moje.gpl",
            "GIMP Palette\nName: Moje nitě\n# R G B name code\n237 23 31  Rudá 11\n"
            "40 70 200\tModrá\t22\n");
  Outcome t = RunView({"--threads", "moje.gpl", "--png", "d.png", "D.DST"}, f.path());
  ASSERT_EQ(t.exitCode, 0) << t.err;
  for (const char* line :
       {"Tabulka nití: Moje nitě\n", "2 stehy, nit 0,10 m, cívka 11 Rudá (ΔE 0,0)\n"}) {
    EXPECT_NE(t.out.find(line), std::string::npos) << line << "\n" << t.out;
  }
}

// The threads on the sheet and the page: with --threads the chart's, each block's code and name
// in the sheet's text and in the page's data; without, those a colour list names after the hex
// (the list's second form), which a VP3 then carries on.
TEST(ViewCli, ThreadsOnTheSheetAndThePage) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  Folder f;
  const std::string scenario = NITOVKA_SOURCE_DIR "/tests/scenarios/example-profi/expected/";
  WriteText(f / "KVET.DST", ReadText(scenario + "KVET.DST"));
  WriteText(f / "KVET.TXT", ReadText(scenario + "KVET.TXT"));
  // The sheet's text with runs of spaces made one, none at the lines' starts.
  const auto sheetText = [&f](const std::string& pdf) {
    const std::string command = "pdftotext -layout '" + (f / pdf) + "' '" + (f / "s.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string text = std::regex_replace(ReadText(f / "s.txt"), std::regex(" +"), " ");
    return std::regex_replace(text, std::regex("\n "), "\n");
  };
  // The start of block b's row in the sheet's colour table.
  const auto row = [](size_t b, const std::string& thread) {
    std::string line = "\n";
    return line.append(std::to_string(b + 1)).append(" ").append(thread).append(" ");
  };
  const auto pageData = [&f](const std::string& html) {
    const std::string page = ReadText(f / html);
    const size_t from = page.find("id=\"design\">");
    return page.substr(from, page.find("</script>", from) - from);
  };

  Outcome o =
      RunView({"--threads", "brother", "--json", "--pdf", "t.pdf", "--html", "t.html", "KVET.DST"},
              f.path());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  Json j = ParseJson(o.out);
  const std::vector<Json>& colours = j["colours"].items;
  ASSERT_EQ(colours.size(), 4u);
  std::string sheet = sheetText("t.pdf");
  const std::string data = pageData("t.html");
  std::string list;  // the same threads in the list's second form
  for (size_t b = 0; b < colours.size(); ++b) {
    const Json& thread = colours[b]["thread"];
    const std::string code = thread["code"].text, name = thread["name"].text;
    ASSERT_FALSE(code.empty() || name.empty());
    EXPECT_NE(sheet.find(row(b, code + " " + name)), std::string::npos)
        << code << " " << name << "\n"
        << sheet;
    EXPECT_NE(
        data.find("{\"code\":\"" + code + "\",\"name\":\"" + name +
                  "\",\"chart\":\"brother\",\"rgb\":\"" + thread["rgb"].text + "\",\"deltaE\":"),
        std::string::npos)
        << data;
    std::string hex = colours[b]["rgb"].text.substr(1);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string plain = ReadText(f / "KVET.TXT");
    const size_t line = plain.find(hex);
    ASSERT_NE(line, std::string::npos);
    list += plain.substr(line - 19, 25) + "  " + code + " " + name + "\r\n";
  }
  EXPECT_NE(sheet.find("Tabulka nití: brother"), std::string::npos) << sheet;

  // Both forms of the list give the same colours; the second names the threads.
  WriteText(f / "named.txt", list);
  Outcome named =
      RunView({"--colours", "named.txt", "--json", "--png", "n.png", "KVET.DST"}, f.path());
  ASSERT_EQ(named.exitCode, 0) << named.err;
  Json jn = ParseJson(named.out);
  for (size_t b = 0; b < colours.size(); ++b) {
    EXPECT_EQ(jn["colours"].items[b]["rgb"].text, colours[b]["rgb"].text);
  }
  for (const std::string& design : {std::string("KVET.DST"), std::string("K.VP3")}) {
    SCOPED_TRACE(design);
    std::vector<std::string> args = {"--pdf", "n.pdf", "--html", "n.html"};
    if (design == "KVET.DST") {
      args.insert(args.end(), {"--colours", "named.txt", "--vp3", "K.VP3"});
    }
    args.push_back(design);
    Outcome n = RunView(args, f.path());
    ASSERT_EQ(n.exitCode, 0) << n.err;
    sheet = sheetText("n.pdf");
    const std::string own = pageData("n.html");
    for (size_t b = 0; b < colours.size(); ++b) {
      const std::string label =
          colours[b]["thread"]["code"].text + " " + colours[b]["thread"]["name"].text;
      EXPECT_NE(n.out.find(std::to_string(b + 1) + ". " + colours[b]["rgb"].text),
                std::string::npos);
      EXPECT_NE(n.out.find("cívka " + label + "\n"), std::string::npos) << n.out;
      EXPECT_NE(sheet.find(row(b, label)), std::string::npos) << sheet;
      EXPECT_NE(own.find("\"name\":\"" + colours[b]["thread"]["name"].text + "\""),
                std::string::npos);
    }
    EXPECT_EQ(own.find("\"deltaE\":0"), std::string::npos) << "no ΔE without a chart: " << own;
    EXPECT_EQ(sheet.find("Tabulka nití"), std::string::npos);
  }
}

TEST(ViewCli, ThreadsErrorsNameTheChart) {
  Folder f;
  WriteBytes(f / "D.DST", GoodDesign());
  WriteText(f / "bad.gpl", "GIMP Palette\n0 0 0 Black\n0 0 Grey\n");
  WriteText(f / "good.gpl", "GIMP Palette\n0 0 0 Black\n");
  const CliCase cases[] = {
      {"no such chart",
       {"--threads", "madeira", "D.DST"},
       2,
       "madeira: tabulku nití nelze přečíst (soubor neexistuje); vestavěné tabulky jsou brother, "
       "janome, janome-sew, husqvarna, husqvarna-shv",
       {}},
      {"a bad line", {"--threads", "bad.gpl", "D.DST"}, 2, "bad.gpl:3: řádek není ve tvaru", {}},
      {"a folder", {"--threads", ".", "D.DST"}, 2, ".: tabulku nití nelze přečíst", {}},
      {"no chart named", {"--threads=", "D.DST"}, 2, "volba --threads potřebuje tabulku nití", {}},
      {"the output over the chart",
       {"--threads", "good.gpl", "--png", "good.gpl", "D.DST"},
       2,
       "good.gpl: výstup by přepsal vstupní soubor",
       {}},
  };
  const std::set<std::string> before = Listing(f.path());
  for (const CliCase& c : cases) {
    Outcome o = RunView(c.args, f.path());
    EXPECT_EQ(o.exitCode, c.exitCode) << c.name << "\n" << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.name << "\n" << o.err;
    EXPECT_EQ(o.out, "") << c.name;
    EXPECT_EQ(Listing(f.path()), before) << c.name << ": nothing written";
  }
}

// Counts before nouns take their Czech forms; the palette note says what the colours are.
TEST(ViewCli, NotesAndCountsInTheirCzechForms) {
  Folder f;
  // Three blocks: 1, 2 and 5 stitches.
  WriteBytes(f / "D.DST",
             dst_test::File("LA:TRI\r", {Record(1, 0, 0), Record(0, 0, kChange), Record(1, 0, 0),
                                         Record(1, 0, 0), Record(0, 0, kChange), Record(1, 0, 0),
                                         Record(1, 0, 0), Record(1, 0, 0), Record(1, 0, 0),
                                         Record(1, 0, 0), kEnd}));
  WriteText(f / "one.txt", "R=220 G=030 B=040  DC1E28\r\n");
  Outcome none = RunView({"--json", "D.DST"}, f.path());
  EXPECT_NE(none.err.find("poznámka: seznam barev vedle vzoru chybí; barvy jsou z pevné palety\n"),
            std::string::npos)
      << none.err;
  EXPECT_EQ(none.err.find("ostatní"), std::string::npos) << none.err;
  Outcome shortList = RunView({"--colours", "one.txt", "D.DST"}, f.path());
  ASSERT_EQ(shortList.exitCode, 0) << shortList.err;
  EXPECT_NE(
      shortList.err.find("one.txt má jen 1 barvu pro 3 bloky; ostatní barvy jsou z pevné palety"),
      std::string::npos)
      << shortList.err;
  // Every colour the list does not give is marked, and only those.
  for (const char* line :
       {"  1. #dc1e28  R=220 G=030 B=040  1 steh, nit 0,10 m\n", "  2. ",
        "  2 stehy, nit 0,10 m (z palety)\n", "  5 stehů, nit 0,10 m (z palety)\n"}) {
    EXPECT_NE(shortList.out.find(line), std::string::npos) << line << "\n" << shortList.out;
  }
  Outcome palette = RunView({"D.DST"}, f.path());
  for (const char* line :
       {"  1 steh, nit 0,10 m (z palety)\n", "  2 stehy, nit 0,10 m (z palety)\n",
        "  5 stehů, nit 0,10 m (z palety)\n"}) {
    EXPECT_NE(palette.out.find(line), std::string::npos) << line << "\n" << palette.out;
  }
}

// A header that disagrees with whole records is a note, exit 0, with the figures --json gives.
TEST(ViewCli, HeaderDisagreementsAreNotes) {
  Folder f;
  WriteBytes(f / "ST.DST", dst_test::File("LA:ST\rST:     99\r+X:  abc\r",
                                          {Record(1, 0, 0), Record(1, 0, 0), kEnd}));
  Outcome o = RunView({"--json", "ST.DST"}, f.path());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.err.find("poznámka: bajt 6: hlavička ST uvádí 99, soubor má 3 záznamy s koncovým "
                       "záznamem (2 bez něj)"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("poznámka: bajt 17: hlavička +X neobsahuje číslo"), std::string::npos)
      << o.err;
  Json j = ParseJson(o.out);
  EXPECT_EQ(j["records"].number, 3);
  EXPECT_TRUE(j["warnings"].items.empty());
  EXPECT_EQ(j["notes"].items.size(), 2u);
}

// The converter's production summary line: "Velikost: ...; Počet stehů: N st.; Použ.jehel: K;
// Odstřihů: T".
bool ProductionSummary(const std::string& transcript, long& records, long& trims) {
  static const std::regex line(
      R"(Počet stehů: ([0-9]+) st\.; Použ\.jehel: [0-9]+; Odstřihů: ([0-9]+))");
  std::smatch m;
  if (!std::regex_search(transcript, m, line)) return false;
  records = std::stol(m[1]);
  trims = std::stol(m[2]);
  return true;
}

TEST(ViewCli, SummaryAgreesWithTheConverterOnEveryScenario) {
  Folder f;
  int checked = 0;
  for (const fs::directory_entry& scenario :
       fs::directory_iterator(fs::path(NITOVKA_SOURCE_DIR) / "tests/scenarios")) {
    fs::path expected = scenario.path() / "expected";
    if (!fs::is_directory(expected)) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(expected)) {
      if (file.path().extension() != ".DST") continue;
      SCOPED_TRACE(file.path().string());
      long records = 0;
      long trims = 0;
      ASSERT_TRUE(ProductionSummary(ReadText((scenario.path() / "transcript.txt").string()),
                                    records, trims));
      Outcome o = RunView({"--json", "--png", f / "x.png", file.path().string()}, f.path());
      EXPECT_EQ(o.exitCode, 0) << o.err;
      Json j = ParseJson(o.out);
      EXPECT_EQ(j["records"].number, records);
      EXPECT_EQ(j["trims"].number, trims);
      EXPECT_TRUE(j["warnings"].items.empty());
      // The colour list the converter wrote beside it gives every block its colour.
      EXPECT_EQ(o.err, "");
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(ViewCli, OutsideDesignsReadWithoutWarnings) {
  struct Case {
    const char* file;
    long records, stitches, jumps, colourChanges, trims;
  };
  const Case cases[] = {
      {"spiral.dst", 2001, 2000, 0, 0, 0},
      {"three_blocks.dst", 308, 300, 5, 2, 3},
  };
  Folder f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = std::string(NITOVKA_SOURCE_DIR) + "/tests/data/dst/" + c.file;
    Outcome o = RunView({"--json", "--png", f / "x.png", path}, f.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    Json j = ParseJson(o.out);
    EXPECT_EQ(j["records"].number, c.records);
    EXPECT_EQ(j["stitches"].number, c.stitches);
    EXPECT_EQ(j["jumps"].number, c.jumps);
    EXPECT_EQ(j["colour_changes"].number, c.colourChanges);
    EXPECT_EQ(j["trims"].number, c.trims);
    EXPECT_TRUE(j["warnings"].items.empty());
    EXPECT_EQ(j["colours"].items.size(), static_cast<size_t>(c.colourChanges + 1));
  }
}

// Shapes of large files that once took minutes or crashed. A design of a colour change after
// each stitch (the drawing recounted the records for every block: 80 s for this one) must end
// in seconds: the test's TIMEOUT.
TEST(ViewCli, ManyColourChangesDrawInSeconds) {
  Folder f;
  std::vector<std::vector<uint8_t>> changes;
  for (int i = 0; i < 349000; ++i) {
    changes.push_back(Record(i % 2 ? 5 : -5, i % 4 < 2 ? 5 : -5, 0));
    changes.push_back(Record(0, 0, kChange));
  }
  changes.push_back(kEnd);
  WriteBytes(f / "MANY.DST", dst_test::File("LA:MANY\r", changes));
  Outcome many =
      RunView({"--json", "--png", "many.png", "--svg", "many.svg", "MANY.DST"}, f.path());
  EXPECT_EQ(many.exitCode, 0) << many.err;
  EXPECT_EQ(ParseJson(many.out)["colour_changes"].number, 349000);
  EXPECT_TRUE(IsPng(ReadText(f / "many.png")));
}

// Half a million colour changes between stitches, more than a limit once let through: every
// output but the sheet takes them, and the report gives each block its figures, the last ones
// too.
TEST(ViewCli, HalfAMillionColourBlocksAreViewedWithTheirFigures) {
  Folder f;
  constexpr int kChanges = 500000;
  std::vector<std::vector<uint8_t>> records;
  records.push_back(Record(10, 0, 0));  // block 1: one stitch of 1 mm
  for (int i = 0; i < kChanges; ++i) records.push_back(Record(0, 0, kChange));
  records.push_back(Record(0, 40, 0));   // the last block: a stitch of 4 mm
  records.push_back(Record(-60, 0, 0));  // and one of 6 mm
  records.push_back(kEnd);
  WriteBytes(f / "HALF.DST", dst_test::File("LA:HALF\r", records));

  const Outcome json = RunView({"--json", "--threads", "brother", "--png", "half.png", "--jef",
                                "half.jef", "--dst", "half.dst", "HALF.DST"},
                               f.path());
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const Json figures = ParseJson(json.out);
  EXPECT_EQ(figures["colour_changes"].number, kChanges);
  EXPECT_EQ(figures["stitches"].number, 3);
  const std::vector<Json>& colours = figures["colours"].items;
  ASSERT_EQ(colours.size(), static_cast<size_t>(kChanges + 1));
  EXPECT_EQ(colours[0]["stitches"].number, 1);
  EXPECT_EQ(colours[0]["thread_m"].number, 0.1);  // 1 mm x 1.1 + 0.1 m
  EXPECT_EQ(colours[1]["stitches"].number, 0);
  EXPECT_EQ(colours[kChanges]["stitches"].number, 2);
  EXPECT_EQ(colours[kChanges]["thread_m"].number, 0.11);  // 10 mm x 1.1 + 0.1 m
  EXPECT_EQ(colours[kChanges]["rgb"].text, colours[kChanges % 16]["rgb"].text);
  EXPECT_TRUE(IsPng(ReadText(f / "half.png")));
  for (const char* written : {"half.dst", "half.jef"}) EXPECT_FALSE(ReadText(f / written).empty());

  // Every other output draws them too; the sheet, whose pages would hold each block's strokes,
  // with the thread as an image on each picture's place.
  const Outcome drawn = RunView({"--svg", "half.svg", "--html", "half.html", "HALF.DST"}, f.path());
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  const Outcome sheet = RunView({"--pdf", "half.pdf", "HALF.DST"}, f.path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  EXPECT_EQ(ReadText(f / "half.pdf").rfind("%PDF-", 0), 0u);
  if (std::system("command -v pdfimages >/dev/null 2>&1") == 0) {
    const std::string list = f / "images.txt";
    ASSERT_EQ(std::system(("pdfimages -list '" + (f / "half.pdf") + "' > '" + list + "'").c_str()),
              0);
    // The thread pictures of the first page and of the 1:1 page, each an image (and its mask).
    const std::string images = ReadText(list);
    std::istringstream lines(images);
    size_t pictures = 0;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream columns(line);
      std::string page, number, type;
      columns >> page >> number >> type;
      pictures += type == "image";
    }
    EXPECT_EQ(pictures, 2u) << images;
  }

  const Outcome text = RunView({"--png", "half.png", "HALF.DST"}, f.path());
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("\n  1. "), std::string::npos);
  EXPECT_NE(text.out.find("\n  500001. "), std::string::npos) << text.out.substr(0, 2000);
  EXPECT_NE(text.out.find("2 stehy, nit 0,11 m (z palety)\nZapsáno: half.png\n"),
            std::string::npos);
}

// A long run one way (the positions overflowed, and the drawing crashed), random records after
// a valid header, and a design past the vector outputs' limit.
TEST(ViewCli, LargeFilesOfHardShapesFinish) {
  Folder f;
  std::vector<std::vector<uint8_t>> run(350000, Record(121, 121, kJump));
  run.push_back(kEnd);
  WriteBytes(f / "RUN.DST", dst_test::File("LA:RUN\r", run));
  std::vector<uint8_t> noise = dst_test::File("LA:NOISE\r", {});
  uint32_t state = 12345;
  for (int i = 0; i < (1 << 20); ++i) {
    state = state * 1664525u + 1013904223u;
    noise.push_back(static_cast<uint8_t>(state >> 24));
  }
  WriteBytes(f / "NOISE.DST", noise);

  Outcome oneWay = RunView({"--svg", "run.svg", "RUN.DST"}, f.path());
  EXPECT_EQ(oneWay.exitCode, 3) << oneWay.err;
  // Stopped at the record that would leave 10 m from the origin, and only that warned of.
  const size_t stop = 512 + 3 * (kMaxReachForTest / 121);
  EXPECT_NE(oneWay.err.find("bajt " + std::to_string(stop) + ": "), std::string::npos)
      << oneWay.err;
  EXPECT_EQ(std::count(oneWay.err.begin(), oneWay.err.end(), '\n'), 2)
      << "the warning and the palette";
  EXPECT_NE(ReadText(f / "run.svg").find("</svg>"), std::string::npos);
  // Ten metres at 2 px/mm is too large a PNG: said before drawing, with the scale that fits.
  Outcome scaled = RunView({"--scale", "2", "--png", "run.png", "RUN.DST"}, f.path());
  EXPECT_EQ(scaled.exitCode, 2) << scaled.err;
  EXPECT_NE(scaled.err.find("--scale 1,9"), std::string::npos) << scaled.err;

  Outcome random = RunView({"--scale", "2", "--png", "noise.png", "NOISE.DST"}, f.path());
  EXPECT_TRUE(random.exitCode == 0 || random.exitCode == 3) << random.exitCode << random.err;

  // Past the vector outputs' limit: refused before drawing, naming the count and the limit;
  // the PNG of it is drawn.
  std::vector<uint8_t> huge = dst_test::File("LA:HUGE\r", {});
  for (int i = 0; i < 2000000; ++i) huge.insert(huge.end(), {0x01, 0x00, 0x03, 0x02, 0x00, 0x03});
  huge.resize(huge.size() - 6 * 999999);
  huge.insert(huge.end(), {0x00, 0x00, 0xF3});
  WriteBytes(f / "HUGE.DST", huge);
  for (const char* output : {"--svg", "--pdf", "--html"}) {
    Outcome refused = RunView({output, "huge.out", "HUGE.DST"}, f.path());
    EXPECT_EQ(refused.exitCode, 1) << output;
    EXPECT_NE(refused.err.find("vzor má 2000003 záznamů; SVG, PDF a stránka přehrávače se kreslí "
                               "nejvýš z 2000000"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(f / "huge.out"));
  }
  EXPECT_EQ(RunView({"--png", "huge.png", "HUGE.DST"}, f.path()).exitCode, 0);
}

// Each format is held to the same limits and blamed in its own name: a position past 10 m
// warned of in any format, bad records counted in one line, bytes of no format no design, a JEF
// that points past its end or counts colours it cannot hold named as a JEF with the header's
// figure, a blank DST header read as a DST with a note, and a design of 400,001 colour blocks
// (which a limit once refused) viewed.
TEST(ViewCli, EveryFormatsLimitsAndFaultsInItsOwnName) {
  Folder f;
  WriteBytes(f / "FAR.JEF", LargeDesign(LargeShape::FarWalk, "JEF", 4000));
  WriteBytes(f / "FAR.VP3", LargeDesign(LargeShape::FarWalk, "VP3", 4000));
  WriteBytes(f / "BAD.VP3", LargeDesign(LargeShape::BadRecords, "VP3", 20000));
  WriteBytes(f / "BAD.EXP", LargeDesign(LargeShape::BadRecords, "EXP", 20000));
  WriteBytes(f / "FF.EXP", std::vector<uint8_t>(300000, 0xFF));  // 15 m one way
  std::vector<uint8_t> past = LargeDesign(LargeShape::Stitches, "JEF", 400);
  past[0] = 0x88;  // the stitches at 5000, past the end
  past[1] = 0x13;
  WriteBytes(f / "PAST.JEF", past);
  std::vector<uint8_t> count = LargeDesign(LargeShape::Stitches, "JEF", 400);
  count[24] = count[25] = count[26] = 0xFF;  // 2147483647 colours in 8 bytes
  count[27] = 0x7F;
  WriteBytes(f / "COUNT.JEF", count);
  std::vector<std::vector<uint8_t>> changes(399999, Record(0, 0, kChange));
  changes.push_back(kEnd);
  WriteBytes(f / "EDGE.DST", dst_test::File("LA:EDGE\r", changes));
  changes.back() = Record(0, 0, kChange);
  changes.push_back(kEnd);
  WriteBytes(f / "MANY.DST", dst_test::File("LA:MANY\r", changes));
  // Headers that other readers take: 512 zero bytes or spaces, then records; spaces alone are
  // text.
  const std::vector<uint8_t> records = {0x01, 0x00, 0x03, 0x00, 0x00, 0xC3,
                                        0x02, 0x00, 0x03, 0x00, 0x00, 0xF3};
  for (const auto& [name, fill] : {std::pair{"ZERO.DST", 0x00}, std::pair{"SPACE.DST", 0x20}}) {
    std::vector<uint8_t> blank(512, static_cast<uint8_t>(fill));
    for (uint8_t b : records) blank.push_back(b);
    WriteBytes(f / name, blank);
  }
  WriteBytes(f / "SPACES.DST", std::vector<uint8_t>(2000, ' '));
  const struct {
    const char* design;
    int exitCode;
    std::string message;  // a part of stderr
    int lines;            // of stderr; 0: any
  } cases[] = {
      {"FAR.JEF", 3, "poloha jehly by byla dál než 10 m od počátku; další záznamy se nečtou", 0},
      {"FAR.VP3", 3, "poloha jehly by byla dál než 10 m od počátku; další záznamy se nečtou", 0},
      {"BAD.VP3", 3, "neplatné bajty (0x80 7) (9916 takových záznamů)", 1},
      {"BAD.EXP", 3, "neplatné bajty (0x80 7) (2500 takových záznamů)", 2},
      {"FF.EXP", 1,
       "FF.EXP: není soubor DST, PES, JEF, EXP ani VP3 (samé stehy, které vedou dál než 10 m od "
       "počátku)",
       1},
      {"PAST.JEF", 1, "PAST.JEF: JEF: odkaz na stehy (5000) míří mimo soubor", 1},
      {"COUNT.JEF", 3, "bajt 24: počet barev v seznamu v hlavičce je 2147483647, v datech 1", 0},
      {"EDGE.DST", 0, "", 0},
      {"ZERO.DST", 0, "poznámka: bajt 0: hlavička DST je prázdná (samé nulové bajty nebo mezery)", 2},
      {"SPACE.DST", 0, "poznámka: bajt 0: hlavička DST je prázdná (samé nulové bajty nebo mezery)",
       2},
      {"SPACES.DST", 1, "není soubor DST, PES, JEF, EXP ani VP3 (je to text)", 1},
      {"MANY.DST", 0, "", 0},
  };
  for (const auto& c : cases) {
    const Outcome o = RunView({"--json", c.design}, f.path());
    EXPECT_EQ(o.exitCode, c.exitCode) << c.design << "\n" << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.design << "\n" << o.err;
    if (c.lines > 0) {
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), c.lines) << c.design << "\n" << o.err;
    }
    EXPECT_EQ(o.out.empty(), c.exitCode == 1) << c.design;
  }
}

}  // namespace
