// Byte files as the program sees them.
//
// Every operation reports success or the number of bytes moved; the caller decides what a
// failure means. Paths are the program's UTF-8 texts; an implementation names the files in the
// character set of the system's names. The real implementation is files_posix; tests wrap it to
// inject faults.
#pragma once

#include <cstdint>

enum class OpenMode {
  ReadOnly,   // an existing file, from its first byte
  ReadWrite,  // an existing file, from its first byte, not emptied
  Create,     // create or replace, empty, for writing
  CreateNew,  // create for writing; fails when the name exists
  Direct,     // an existing file of any kind (a device, a pipe) for writing as it is, waiting
              // for a pipe's reader; a regular file is appended to, never emptied
};

// What a name stands for, its links followed.
enum class PathKind { Missing, Regular, Directory, Other };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A handle of 0 or more, or -1 when the file cannot be opened; only regular files open.
  virtual int Open(const char* path, OpenMode mode) = 0;
  virtual int64_t Read(int handle, void* buffer, int64_t count) = 0;
  virtual int64_t Write(int handle, const void* buffer, int64_t count) = 0;
  virtual bool AtEnd(int handle) = 0;
  virtual bool Seek(int handle, int64_t position) = 0;
  // Cuts the file at the current position.
  virtual bool Truncate(int handle) = 0;
  virtual bool Close(int handle) = 0;

  virtual bool IsDirectory(const char* path) = 0;
  virtual bool Exists(const char* path) = 0;
  virtual bool Rename(const char* from, const char* to) = 0;
  virtual bool Remove(const char* path) = 0;
  // The first entry of `directory` (byte order of names) whose name equals `name` ignoring
  // ASCII case, copied into `found` (at most `capacity` bytes with its zero). False if none.
  virtual bool FindIgnoringCase(const char* directory, const char* name, char* found,
                                int capacity) = 0;

  // Other: a device, a pipe or a socket.
  virtual PathKind KindOf(const char* path) {
    return IsDirectory(path) ? PathKind::Directory
                             : (Exists(path) ? PathKind::Regular : PathKind::Missing);
  }
  // The name a symbolic link at `path` finally leads to (which may not exist yet), into
  // `target` (at most `capacity` bytes with its zero). False when `path` is no link, or the
  // links go round or run too long.
  virtual bool LinkTarget(const char* /*path*/, char* /*target*/, int /*capacity*/) {
    return false;
  }
  // Gives the open file `handle` the permission bits of the regular file at `path`, and its
  // owner and group as far as the user may give them, as a file that replaces it should keep
  // them. Nothing when there is no such file; failures are ignored (the modes of a new file stay).
  virtual void KeepModesOf(const char* /*path*/, int /*handle*/) {}
};
