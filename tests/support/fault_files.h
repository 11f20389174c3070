// A FileSystem for tests that passes everything to another one (the real one by default) and
// fails chosen operations, to reach the program's disk-error paths.
//
// Rules name files by a suffix of their path ("OBR.DST", ".TXT") or by a part of it
// (PathContaining("/.nitovka-") matches the DST's temporary, whatever its unique part).
// Handles opened for a matching path carry the rule with them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_posix.h"

struct PathMatch {
  std::string text;
  bool anywhere = false;  // false: the path ends with text; true: the path contains it
  bool Matches(const std::string& path) const;
};
inline PathMatch PathEnding(std::string suffix) { return {std::move(suffix), false}; }
inline PathMatch PathContaining(std::string part) { return {std::move(part), true}; }

class FaultFileSystem : public FileSystem {
 public:
  FaultFileSystem() : inner_(&posix_) {}
  explicit FaultFileSystem(FileSystem& inner) : inner_(&inner) {}

  // Open of a matching path fails; with `modes` given, only in those modes.
  void FailOpen(PathMatch match, std::vector<OpenMode> modes = {});
  // Writes to a handle of a matching path stop after `bytes` bytes in all (a full disk): the
  // write that crosses the limit is short, later ones write nothing.
  void LimitWrites(PathMatch match, int64_t bytes);
  // Rename fails when its target matches.
  void FailRename(PathMatch target);
  void FailRemove(PathMatch match);
  // Close of a handle of a matching path reports failure (the file is closed all the same).
  void FailClose(PathMatch match);

  // What the program did, in order.
  struct Operation {
    std::string what;    // "open", "close", "rename", "remove"
    std::string path;    // for rename the source
    std::string target;  // for rename
    bool ok;
    OpenMode mode = OpenMode::ReadOnly;  // for open
  };
  const std::vector<Operation>& operations() const { return operations_; }
  // Paths successfully opened in `mode`, in order.
  std::vector<std::string> OpenedPaths(OpenMode mode) const;
  // Handles opened and not closed yet.
  int OpenHandles() const { return static_cast<int>(handles_.size()); }

  int Open(const char* path, OpenMode mode) override;
  int64_t Read(int handle, void* buffer, int64_t count) override;
  int64_t Write(int handle, const void* buffer, int64_t count) override;
  bool AtEnd(int handle) override;
  bool Seek(int handle, int64_t position) override;
  bool Truncate(int handle) override;
  bool Close(int handle) override;
  bool IsDirectory(const char* path) override;
  bool Exists(const char* path) override;
  bool Rename(const char* from, const char* to) override;
  bool Remove(const char* path) override;
  bool FindIgnoringCase(const char* directory, const char* name, char* found,
                        int capacity) override;

 private:
  struct OpenRule {
    PathMatch match;
    std::vector<OpenMode> modes;
  };
  struct WriteRule {
    PathMatch match;
    int64_t bytes;
  };
  struct Handle {
    std::string path;
    OpenMode mode;
    int64_t written = 0;
    int64_t limit = -1;  // -1: no limit
  };

  PosixFileSystem posix_;
  FileSystem* inner_;
  std::vector<OpenRule> openRules_;
  std::vector<WriteRule> writeRules_;
  std::vector<PathMatch> renameRules_;
  std::vector<PathMatch> removeRules_;
  std::vector<PathMatch> closeRules_;
  std::map<int, Handle> handles_;
  std::vector<Operation> operations_;
};
