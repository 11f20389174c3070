// Writing a file so that what its name held stays whole until the new bytes are all written.
//
// The bytes go to a temporary file beside the target, which is renamed onto the target once
// complete; the temporary gets the modes of any new file (0666 less the umask), and, where it
// replaces a file, that file's permission bits and, as far as allowed, its owner. The rules say
// what else holds for one kind of output. The writer keeps fixed stores only.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

// How the programs' temporary files begin; six letters or digits follow.
constexpr const char* kTemporaryPrefix = ".nitovka-";
constexpr int kTemporaryLetters = 6;

// Creates a new empty file in the folder of `target` (its part up to and with the last "/"),
// named `prefix` and six letters or digits, and puts that path into `name` (at most `capacity`
// bytes with the zero). A name taken by another file is passed over for another. Returns the
// open handle, or -1 when the folder takes no new file (errno says why) or the path would not
// fit `capacity`. The new file is tracked (ForEachTemporaryFile) until it is forgotten.
int CreateTemporaryFile(FileSystem& files, const char* target, const char* prefix, char* name,
                        size_t capacity);

// The temporaries CreateTemporaryFile made that are not renamed or removed yet, for a handler
// of a signal that ends the program to remove: `remove` gets each one's path. Safe inside a
// signal handler. The converter's command line holds at most its seven outputs' temporaries and
// the DST writer's own at once; more than kTrackedTemporaries are not tracked.
constexpr int kTrackedTemporaries = 12;
void ForEachTemporaryFile(void (*remove)(const char* path));
// The temporary at `path` has been renamed or removed.
void ForgetTemporaryFile(const char* path);

struct SafeWriteRules {
  // The temporary's name: this prefix and six letters or digits, in the target's folder.
  const char* temporaryPrefix = kTemporaryPrefix;
  // False: no temporary is tried (the caller knows its name would not fit).
  bool temporary = true;
  // Where no temporary can be made, the target itself is created or replaced and written.
  bool inPlaceFallback = false;
  // A device, a pipe, and any name under /dev/ or /proc/ (/dev/stdout) are written directly,
  // without a temporary; a symbolic link's final target is replaced and the link kept.
  bool followNames = false;
  // A failed close fails the write; false: once all bytes are written, the close is not asked.
  bool closeCounts = true;
};

class SafeFileWrite {
 public:
  // `path`: the target, at most PATH_MAX - 1 bytes.
  SafeFileWrite(FileSystem& files, const char* path, const SafeWriteRules& rules);
  ~SafeFileWrite();
  SafeFileWrite(const SafeFileWrite&) = delete;
  SafeFileWrite& operator=(const SafeFileWrite&) = delete;

  // Opens the file the bytes go to; false when nothing could be opened.
  bool Open();
  bool Write(const void* bytes, int64_t count);
  // Closes and puts the file in place; false (the temporary removed) when the rename fails.
  bool Commit();
  // A failed write leaves nothing half written under the target's name: the temporary is
  // removed, a file written in place cut to zero length. A direct write is only closed.
  void Drop();

  int handle() const { return handle_; }
  bool inPlace() const { return mode_ == Mode::InPlace; }
  bool direct() const { return mode_ == Mode::Direct; }

 private:
  enum class Mode { Temporary, InPlace, Direct };
  bool OpenTemporary();

  FileSystem& files_;
  SafeWriteRules rules_;
  char target_[PATH_MAX];
  char temporary_[PATH_MAX];
  int handle_ = -1;
  Mode mode_ = Mode::Temporary;
};
