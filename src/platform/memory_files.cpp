/*
 * Keeps whole files as byte vectors in a map from path to contents and gives out integer handles
 * to them. A handle records its path, a position and what its mode allows, not the bytes, so Read
 * and Write look the contents up again by name. Handles on one path share the bytes but not the
 * position. Closing only drops the handle, as written bytes are already in the map.
 */
#include "platform/memory_files.h"

#include <algorithm>
#include <cstring>

int MemoryFileSystem::Open(const char* path, OpenMode mode) {
  // Looked up before the switch, because files[path] there creates a missing entry.
  bool exists = files.count(path) != 0;
  Open_ f{path, 0, mode != OpenMode::ReadOnly,
          mode == OpenMode::ReadOnly || mode == OpenMode::ReadWrite};
  switch (mode) {
    case OpenMode::ReadOnly:
    case OpenMode::ReadWrite:
      if (!exists) return -1;
      break;
    case OpenMode::Create: files[path].clear(); break;
    case OpenMode::CreateNew:
      if (exists) return -1;
      files[path].clear();
      break;
    case OpenMode::Direct: return -1;  // only regular files here
  }
  open_[next_] = f;
  return next_++;
}

int64_t MemoryFileSystem::Read(int handle, void* buffer, int64_t count) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.readable || count < 0) return 0;
  auto& bytes = files[it->second.path];
  int64_t size = static_cast<int64_t>(bytes.size());
  // Ten bytes with the position at 8 and a count of 5 give min(5, 2) = 2. A position past the end
  // gives a negative remainder, raised to 0.
  int64_t n = std::max<int64_t>(0, std::min(count, size - it->second.position));
  if (n > 0) std::memcpy(buffer, bytes.data() + it->second.position, static_cast<size_t>(n));
  it->second.position += n;
  return n;
}

int64_t MemoryFileSystem::Write(int handle, const void* buffer, int64_t count) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writable || count < 0) return 0;
  auto& bytes = files[it->second.path];
  size_t end = static_cast<size_t>(it->second.position + count);
  // Only grows, and new bytes are zero: 2 bytes written at position 6 of a 4-byte file make it 8
  // long, with zeros at 4 and 5.
  if (bytes.size() < end) bytes.resize(end);
  if (count > 0)
    std::memcpy(bytes.data() + it->second.position, buffer, static_cast<size_t>(count));
  it->second.position += count;
  return count;
}

bool MemoryFileSystem::AtEnd(int handle) {
  auto it = open_.find(handle);
  return it == open_.end() ||
         it->second.position >= static_cast<int64_t>(files[it->second.path].size());
}

bool MemoryFileSystem::Seek(int handle, int64_t position) {
  auto it = open_.find(handle);
  if (it == open_.end() || position < 0) return false;
  it->second.position = position;
  return true;
}

bool MemoryFileSystem::Truncate(int handle) {
  auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writable) return false;
  files[it->second.path].resize(static_cast<size_t>(it->second.position));
  return true;
}

bool MemoryFileSystem::Close(int handle) { return open_.erase(handle) != 0; }

bool MemoryFileSystem::Rename(const char* from, const char* to) {
  auto it = files.find(from);
  if (it == files.end()) return false;
  // Moved out first, as erasing the entry destroys its vector; a file already at `to` is replaced.
  auto bytes = std::move(it->second);
  files.erase(it);
  files[to] = std::move(bytes);
  return true;
}

bool MemoryFileSystem::FindIgnoringCase(const char* directory, const char* name, char* found,
                                        int capacity) {
  std::string dir = directory;
  for (auto& [path, bytes] : files) {
    if (path.compare(0, dir.size(), dir) != 0) continue;
    std::string rest = path.substr(dir.size());
    // What follows the directory is compared whole, so `directory` must end with its separator. A
    // length equal to `capacity` leaves no room for the zero.
    if (rest.size() != std::strlen(name) || static_cast<int>(rest.size()) >= capacity) continue;
    bool same = true;
    for (size_t i = 0; i < rest.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(rest[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same) {
      std::strcpy(found, rest.c_str());
      return true;
    }
  }
  return false;
}
