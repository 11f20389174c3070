/*
 * Passes file operations on to an inner file system, but makes chosen ones fail by path so that
 * error handling can be tested. Rules are added before the operations they should affect and stay
 * in force. Opens, closes, renames and removals are logged with their outcome, including the
 * forced failures; reads, writes and seeks are not. For an open handle the path and the bytes
 * written are remembered, because later calls give just the handle number.
 */
#include "support/fault_files.h"

#include <algorithm>

namespace {

bool AnyMatches(const std::vector<PathMatch>& rules, const std::string& path) {
  return std::any_of(rules.begin(), rules.end(),
                     [&](const PathMatch& m) { return m.Matches(path); });
}

}  // namespace

bool PathMatch::Matches(const std::string& path) const {
  // Without anywhere the text must be the end of the path: "b.dst" matches "/tmp/b.dst" and also
  // "/tmp/ab.dst". The size check keeps the subtraction below from wrapping.
  if (anywhere) return path.find(text) != std::string::npos;
  return path.size() >= text.size() &&
         path.compare(path.size() - text.size(), text.size(), text) == 0;
}

// An empty list of modes makes the rule hold for all of them.
void FaultFileSystem::FailOpen(PathMatch match, std::vector<OpenMode> modes) {
  openRules_.push_back({std::move(match), std::move(modes)});
}

// The limit counts for one opening of the file, not for all together, so reopening it starts a new
// allowance.
void FaultFileSystem::LimitWrites(PathMatch match, int64_t bytes) {
  writeRules_.push_back({std::move(match), bytes});
}

void FaultFileSystem::FailRename(PathMatch target) { renameRules_.push_back(std::move(target)); }
void FaultFileSystem::FailRemove(PathMatch match) { removeRules_.push_back(std::move(match)); }
void FaultFileSystem::FailClose(PathMatch match) { closeRules_.push_back(std::move(match)); }

std::vector<std::string> FaultFileSystem::OpenedPaths(OpenMode mode) const {
  std::vector<std::string> paths;
  for (const Operation& op : operations_) {
    // Failed opens are left out, and a file opened twice is listed twice, in order of opening.
    if (op.what == "open" && op.ok && op.mode == mode) paths.push_back(op.path);
  }
  return paths;
}

int FaultFileSystem::Open(const char* path, OpenMode mode) {
  const std::string name = path;
  for (const OpenRule& rule : openRules_) {
    if (!rule.match.Matches(name)) continue;
    if (rule.modes.empty() ||
        std::find(rule.modes.begin(), rule.modes.end(), mode) != rule.modes.end()) {
      // The inner file system is not asked, so a refused open neither creates nor empties a file.
      operations_.push_back({"open", name, "", false, mode});
      return -1;
    }
  }
  int handle = inner_->Open(path, mode);
  operations_.push_back({"open", name, "", handle >= 0, mode});
  if (handle < 0) return handle;
  Handle h{name, mode};
  for (const WriteRule& rule : writeRules_) {
    if (rule.match.Matches(name))
      h.limit = h.limit < 0 ? rule.bytes : std::min(h.limit, rule.bytes);
  }
  handles_[handle] = h;
  return handle;
}

int64_t FaultFileSystem::Read(int handle, void* buffer, int64_t count) {
  return inner_->Read(handle, buffer, count);
}

int64_t FaultFileSystem::Write(int handle, const void* buffer, int64_t count) {
  auto it = handles_.find(handle);
  if (it != handles_.end() && it->second.limit >= 0) {
    // Cuts the request to what is left: with limit 10 and 8 bytes written, a write of 5 passes on
    // 2 and the caller sees a short count. The next write returns 0.
    count = std::max<int64_t>(0, std::min(count, it->second.limit - it->second.written));
    if (count == 0) return 0;
  }
  int64_t done = inner_->Write(handle, buffer, count);
  // Counts what was really written, which may be less than requested, and ignores an error result.
  if (it != handles_.end() && done > 0) it->second.written += done;
  return done;
}

bool FaultFileSystem::AtEnd(int handle) { return inner_->AtEnd(handle); }
bool FaultFileSystem::Seek(int handle, int64_t position) { return inner_->Seek(handle, position); }
bool FaultFileSystem::Truncate(int handle) { return inner_->Truncate(handle); }

bool FaultFileSystem::Close(int handle) {
  std::string path;
  auto it = handles_.find(handle);
  if (it != handles_.end()) {
    // Copied before the entry is erased, since the rules and the log still need it. Erasing
    // matters because a handle number can be given out again.
    path = it->second.path;
    handles_.erase(it);
  }
  // The inner close comes first, so the real handle is released even when a rule reports failure.
  bool ok = inner_->Close(handle) && !AnyMatches(closeRules_, path);
  operations_.push_back({"close", path, "", ok});
  return ok;
}

bool FaultFileSystem::IsDirectory(const char* path) { return inner_->IsDirectory(path); }
bool FaultFileSystem::Exists(const char* path) { return inner_->Exists(path); }

bool FaultFileSystem::Rename(const char* from, const char* to) {
  // Only the target path is matched. On a match the inner rename is skipped and the file keeps its
  // old name.
  bool ok = !AnyMatches(renameRules_, to) && inner_->Rename(from, to);
  operations_.push_back({"rename", from, to, ok});
  return ok;
}

bool FaultFileSystem::Remove(const char* path) {
  // The rule is tested first, so a file whose removal is made to fail is still there afterwards.
  bool ok = !AnyMatches(removeRules_, path) && inner_->Remove(path);
  operations_.push_back({"remove", path, "", ok});
  return ok;
}

bool FaultFileSystem::FindIgnoringCase(const char* directory, const char* name, char* found,
                                       int capacity) {
  return inner_->FindIgnoringCase(directory, name, found, capacity);
}
