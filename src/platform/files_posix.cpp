#include "platform/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

namespace {

// A path as the file system names it: the text itself, or its code page 852 bytes. A path
// longer than the system takes gives an empty name, which names no file.
class NativePath {
 public:
  // Without conversion this keeps the caller's pointer, so the string must outlive the object.
  // With conversion `path_` points into the object itself, so a copy would still refer to the
  // original's buffer.
  NativePath(const char* path, bool cp852) : path_(path) {
    if (!cp852) return;
    const size_t size = std::strlen(path);
    // Conversion never lengthens a text, so a path shorter than the buffer fits with its zero.
    if (size >= sizeof converted_) {
      converted_[0] = 0;
    } else {
      Utf8ToCp852(path, static_cast<int>(size), converted_);
    }
    path_ = converted_;
  }
  const char* c_str() const { return path_; }

 private:
  const char* path_;
  char converted_[PATH_MAX];
};

}  // namespace

int PosixFileSystem::Open(const char* utf8Path, OpenMode mode) {
  const NativePath native(utf8Path, cp852_);
  const char* path = native.c_str();
  int flags = O_CLOEXEC;
  // Handled apart from the other modes because it opens without O_NONBLOCK, which is what makes it
  // wait for a pipe's reader, and accepts files that are not regular.
  if (mode == OpenMode::Direct) {
    int fd;
    do {
      fd = ::open(path, O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      // Appending can be set only after the open, once fstat has told the file's type; without it
      // writes would start at offset 0 and overwrite the content.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
    }
    return fd;
  }
  switch (mode) {
    case OpenMode::Direct: break;
    case OpenMode::ReadOnly: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    // O_EXCL makes the existence test and the creation one step, so two programs cannot both
    // create the same name.
    case OpenMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
  }
  int fd;
  // Without waiting: opening a named pipe would otherwise wait for its other end.
  do {
    fd = ::open(path, flags | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // Only regular files: a directory opens read-only, a pipe or a device would give no file
  // of bytes with an end.
  struct stat info;
  // Tests the open descriptor rather than the path, so the file checked is the file used even if
  // the name changes meanwhile. O_NONBLOCK served the open alone and is taken off again.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t PosixFileSystem::Read(int handle, void* buffer, int64_t count) {
  int64_t done = 0;
  // One read may deliver less than asked, so it repeats until `count` is reached. A short result
  // means end of file or an error, which the caller cannot tell apart here.
  while (done < count) {
    ssize_t n = ::read(handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t PosixFileSystem::Write(int handle, const void* buffer, int64_t count) {
  int64_t done = 0;
  // A partial write is continued from where it stopped. A result below `count` therefore means
  // failure, though the first `done` bytes have been written.
  while (done < count) {
    ssize_t n = ::write(handle, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

bool PosixFileSystem::AtEnd(int handle) {
  struct stat info;
  off_t position = lseek(handle, 0, SEEK_CUR);
  // A handle that cannot be examined counts as at its end, so a loop reading until the end stops.
  if (position < 0 || fstat(handle, &info) != 0) return true;
  return position >= info.st_size;
}

bool PosixFileSystem::Seek(int handle, int64_t position) {
  return lseek(handle, position, SEEK_SET) == position;
}

// Leaves the position where it is, so a caller seeks to the wanted length first, as
// WriteColourListLine does to drop a partial line.
bool PosixFileSystem::Truncate(int handle) {
  off_t position = lseek(handle, 0, SEEK_CUR);
  return position >= 0 && ftruncate(handle, position) == 0;
}

bool PosixFileSystem::Close(int handle) { return ::close(handle) == 0; }

bool PosixFileSystem::IsDirectory(const char* path) {
  struct stat info;
  return stat(NativePath(path, cp852_).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Follows links, so a link whose target is missing counts as not existing.
bool PosixFileSystem::Exists(const char* path) {
  struct stat info;
  return stat(NativePath(path, cp852_).c_str(), &info) == 0;
}

bool PosixFileSystem::Rename(const char* from, const char* to) {
  // Both converted names are temporaries that live until the end of the full expression, so the
  // pointers hold during the call. An existing file named `to` is replaced.
  return ::rename(NativePath(from, cp852_).c_str(), NativePath(to, cp852_).c_str()) == 0;
}

bool PosixFileSystem::Remove(const char* path) {
  // Removes a link itself, not the file it leads to.
  return ::unlink(NativePath(path, cp852_).c_str()) == 0;
}

PathKind PosixFileSystem::KindOf(const char* path) {
  struct stat info;
  if (stat(NativePath(path, cp852_).c_str(), &info) != 0) return PathKind::Missing;
  if (S_ISDIR(info.st_mode)) return PathKind::Directory;
  return S_ISREG(info.st_mode) ? PathKind::Regular : PathKind::Other;
}

void PosixFileSystem::KeepModesOf(const char* path, int handle) {
  struct stat info;
  if (stat(NativePath(path, cp852_).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // The owner first: changing it may clear the set-id bits, which the modes then restore.
  if (fchown(handle, info.st_uid, info.st_gid) != 0 &&
      fchown(handle, static_cast<uid_t>(-1), info.st_gid) != 0) {
  }
  if (fchmod(handle, info.st_mode & 07777) != 0) {
  }
}

bool PosixFileSystem::LinkTarget(const char* path, char* target, int capacity) {
  char at[PATH_MAX];
  const NativePath native(path, cp852_);
  if (std::strlen(native.c_str()) >= sizeof at) return false;
  std::strcpy(at, native.c_str());
  bool link = false;
  // As the system counts: at most 40 links in a row.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    // lstat looks at the link rather than its target. The walk ends at the first name that is no
    // link, including one that does not exist; `link` tells whether a link was passed on the way.
    if (lstat(at, &info) != 0 || !S_ISLNK(info.st_mode)) {
      if (!link || static_cast<int>(std::strlen(at)) >= capacity) return false;
      std::strcpy(target, at);
      return true;
    }
    link = true;
    char next[PATH_MAX];
    // readlink writes no closing zero, so one byte is kept free for it.
    const ssize_t n = readlink(at, next, sizeof next - 1);
    if (n < 0) return false;
    next[n] = 0;
    if (next[0] == '/') {
      std::strcpy(at, next);
    } else {
      // Relative to the link's folder.
      char* slash = std::strrchr(at, '/');
      // Keeps the folder with its slash and replaces the rest: "a/x" leading to "y" has folder 2
      // and becomes "a/y".
      const size_t folder = slash ? static_cast<size_t>(slash - at) + 1 : 0;
      if (folder + static_cast<size_t>(n) + 1 > sizeof at) return false;
      std::memcpy(at + folder, next, static_cast<size_t>(n) + 1);
    }
  }
  return false;
}

namespace {

bool EqualIgnoringAsciiCase(const char* a, const char* b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (; *a && *b; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
  }
  // Equal only if both ended together, so a name does not match its own prefix. Bytes from 0x80 up
  // are compared exactly.
  return *a == *b;
}

}  // namespace

bool PosixFileSystem::FindIgnoringCase(const char* directory, const char* name, char* found,
                                       int capacity) {
  const NativePath nativeDirectory(directory, cp852_);
  const NativePath nativeName(name, cp852_);
  // An empty directory text means the current directory, which opendir would not accept as "".
  DIR* dir = opendir(directory[0] ? nativeDirectory.c_str() : ".");
  if (dir == nullptr) return false;
  bool any = false;
  char best[sizeof(dirent::d_name)];
  // The name as the program sees it: at most three UTF-8 bytes for each code page byte.
  char converted[3 * sizeof(dirent::d_name) + 1];
  while (struct dirent* entry = readdir(dir)) {
    if (!EqualIgnoringAsciiCase(entry->d_name, nativeName.c_str())) continue;
    const char* entryName = entry->d_name;
    if (cp852_) {
      Cp852ToUtf8(entry->d_name, static_cast<int>(std::strlen(entry->d_name)), converted);
      entryName = converted;
    }
    // A name too long for the caller is passed over before the choice, so a shorter match can
    // still be found.
    if (static_cast<int>(std::strlen(entryName)) >= capacity) continue;
    // Keep the first in byte order of the file system's names, so the choice does not depend
    // on the directory's order.
    if (!any || std::strcmp(entry->d_name, best) < 0) {
      // `best` keeps the raw name for comparing while `found` gets the converted one. Of "a.png"
      // and "A.PNG" the second wins, as 'A' is 65 and 'a' 97.
      std::strcpy(best, entry->d_name);
      std::strcpy(found, entryName);
      any = true;
    }
  }
  closedir(dir);
  return any;
}
