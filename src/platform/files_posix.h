// Byte files on a POSIX file system.
//
// Paths arrive as the program's UTF-8 texts. Where the locale's names are code page 852, they
// are converted to its bytes on the way in and names found in a directory back to UTF-8, so the
// files opened and written are named with the bytes the user typed.
#pragma once

#include "platform/files.h"

class PosixFileSystem : public FileSystem {
 public:
  // `cp852`: file names are code page 852 bytes rather than UTF-8.
  explicit PosixFileSystem(bool cp852 = false) : cp852_(cp852) {}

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
  PathKind KindOf(const char* path) override;
  bool LinkTarget(const char* path, char* target, int capacity) override;
  void KeepModesOf(const char* path, int handle) override;

 private:
  bool cp852_;
};
