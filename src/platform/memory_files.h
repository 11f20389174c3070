// Byte files held in memory: a whole run without touching a disk (the browser page, tests and
// fuzzing).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

// Paths are plain keys compared byte for byte. A folder is no more than the front of a name, so
// none has to be made before a file is created in it.
class MemoryFileSystem : public FileSystem {
 public:
  // Public, so inputs can be put in and results taken out without a handle.
  std::map<std::string, std::vector<uint8_t>> files;

  int Open(const char* path, OpenMode mode) override;
  int64_t Read(int handle, void* buffer, int64_t count) override;
  int64_t Write(int handle, const void* buffer, int64_t count) override;
  bool AtEnd(int handle) override;
  bool Seek(int handle, int64_t position) override;
  bool Truncate(int handle) override;
  bool Close(int handle) override;
  bool IsDirectory(const char*) override { return false; }
  bool Exists(const char* path) override { return files.count(path) != 0; }
  bool Rename(const char* from, const char* to) override;
  bool Remove(const char* path) override { return files.erase(path) != 0; }
  bool FindIgnoringCase(const char* directory, const char* name, char* found,
                        int capacity) override;

 private:
  struct Open_ {
    std::string path;
    int64_t position = 0;
    bool writable = false;
    bool readable = false;
  };
  std::map<int, Open_> open_;
  // Only counts up, so a closed handle's number does not come to mean another file.
  int next_ = 3;
};
