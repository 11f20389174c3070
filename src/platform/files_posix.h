// Byte files on a POSIX file system.
#pragma once

#include "platform/files.h"

class PosixFileSystem : public FileSystem {
 public:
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
};
