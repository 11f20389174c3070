/*
 * Writes a file so that its name shows the new content only once that is complete: Open picks a
 * temporary beside the target, the target in place, or a device or pipe directly, and Commit or
 * Drop ends the write according to that mode. Temporaries are also entered in a fixed table shared
 * by the whole process, from which a signal's cleanup can remove them. An object destroyed while
 * its file is still open drops the write.
 */
#include "platform/safe_file.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "platform/signals_held.h"

namespace {

constexpr int kTemporaryNameTries = 100;

// Six letters and digits that differ from run to run and from attempt to attempt; the
// exclusive create, not these, keeps two runs apart.
void UniquePart(int attempt, char (&letters)[kTemporaryLetters + 1]) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t mixed =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (reinterpret_cast<uintptr_t>(&attempt) << 16) ^
      (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
  // splitmix64 finaliser: every input bit reaches every letter.
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  // Takes base-62 digits from the mixed number; the alphabet's closing zero is left out of the
  // count.
  for (int i = 0; i < kTemporaryLetters; ++i) {
    letters[i] = kAlphabet[mixed % (sizeof kAlphabet - 1)];
    mixed /= sizeof kAlphabet - 1;
  }
  letters[kTemporaryLetters] = 0;
}

// A slot's path is written before the slot is marked used and read only while it is.
char trackedPaths[kTrackedTemporaries][PATH_MAX];
// Of a type that a signal handler may read while the main program changes it.
volatile std::sig_atomic_t trackedUsed[kTrackedTemporaries];

// With every slot taken the path is simply not entered; the writer still has its own copy of the
// name to rename or remove.
void TrackTemporaryFile(const char* path) {
  const size_t size = std::strlen(path);
  if (size >= PATH_MAX) return;
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    if (trackedUsed[i]) continue;
    std::memcpy(trackedPaths[i], path, size + 1);
    trackedUsed[i] = 1;
    return;
  }
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

int CreateTemporaryFile(FileSystem& files, const char* target, const char* prefix, char* name,
                        size_t capacity) {
  const char* slash = std::strrchr(target, '/');
  // The folder part keeps its slash, so the temporary lands in the target's own directory and the
  // later rename stays within it. For "out/a.DST" it is 4 bytes; a 9-byte prefix, six letters and
  // the zero then need a capacity of 20. Without a slash it is 0.
  const size_t folder = slash ? static_cast<size_t>(slash - target) + 1 : 0;
  const size_t prefixSize = std::strlen(prefix);
  if (folder + prefixSize + kTemporaryLetters + 1 > capacity) return -1;
  std::memcpy(name, target, folder);
  std::memcpy(name + folder, prefix, prefixSize);
  for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
    char letters[kTemporaryLetters + 1];
    UniquePart(attempt, letters);
    std::memcpy(name + folder + prefixSize, letters, sizeof letters);
    int handle = -1;
    int why = 0;
    {
      // A signal's cleanup removes only tracked temporaries: made and tracked as one step.
      const SignalsHeld held;
      handle = files.Open(name, OpenMode::CreateNew);
      why = errno;
      if (handle >= 0) TrackTemporaryFile(name);
    }
    if (handle >= 0) return handle;
    // Taken by another file: try the next name; otherwise the folder refuses new files (and
    // the caller may ask errno why).
    const bool taken = files.Exists(name);
    // The Exists call may have changed errno, so the value from the failed open is put back.
    errno = why;
    if (!taken) break;
  }
  name[0] = 0;
  return -1;
}

void ForEachTemporaryFile(void (*remove)(const char* path)) {
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    if (trackedUsed[i]) remove(trackedPaths[i]);
  }
}

void ForgetTemporaryFile(const char* path) {
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    if (trackedUsed[i] && std::strcmp(trackedPaths[i], path) == 0) trackedUsed[i] = 0;
  }
}

SafeFileWrite::SafeFileWrite(FileSystem& files, const char* path, const SafeWriteRules& rules)
    : files_(files), rules_(rules) {
  const size_t size = std::strlen(path);
  // A name too long for the system names no file.
  if (size >= sizeof target_) {
    target_[0] = 0;
  } else {
    std::memcpy(target_, path, size + 1);
  }
  temporary_[0] = 0;
}

// Commit and Drop both set handle_ to -1, so this acts only on a write that neither has ended.
SafeFileWrite::~SafeFileWrite() {
  if (handle_ >= 0) Drop();
}

bool SafeFileWrite::OpenTemporary() {
  handle_ =
      CreateTemporaryFile(files_, target_, rules_.temporaryPrefix, temporary_, sizeof temporary_);
  if (handle_ >= 0) return true;
  temporary_[0] = 0;
  return false;
}

bool SafeFileWrite::Open() {
  if (target_[0] == 0) return false;
  if (rules_.followNames) {
    if (StartsWith(target_, "/dev/") || StartsWith(target_, "/proc/") ||
        files_.KindOf(target_) == PathKind::Other) {
      mode_ = Mode::Direct;
      handle_ = files_.Open(target_, OpenMode::Direct);
      return handle_ >= 0;
    }
    char final[PATH_MAX];
    // The link's final target takes the place of the link's name, so the rename in Commit replaces
    // the file behind the link and the link itself stays.
    if (files_.LinkTarget(target_, final, sizeof final)) std::memcpy(target_, final, sizeof final);
  }
  mode_ = Mode::Temporary;
  if (rules_.temporary && OpenTemporary()) return true;
  if (!rules_.inPlaceFallback) return false;
  mode_ = Mode::InPlace;
  // This empties an existing file at once, so from here on its old content is gone even if the
  // write is dropped.
  handle_ = files_.Open(target_, OpenMode::Create);
  return handle_ >= 0;
}

bool SafeFileWrite::Write(const void* bytes, int64_t count) {
  // A partial write counts as a failure, but the file stays open until the caller drops it.
  return handle_ >= 0 && files_.Write(handle_, bytes, count) == count;
}

bool SafeFileWrite::Commit() {
  if (handle_ < 0) return false;
  // Must come before the close, which ends the handle, and before the rename, while target_ still
  // names the old file.
  if (mode_ == Mode::Temporary) files_.KeepModesOf(target_, handle_);
  // Close stands first in the condition so that it runs even where its result does not count.
  const bool closed = files_.Close(handle_) || !rules_.closeCounts;
  handle_ = -1;
  if (mode_ != Mode::Temporary) return closed;
  const bool renamed = closed && files_.Rename(temporary_, target_);
  if (!renamed) files_.Remove(temporary_);
  // Forgotten only after the rename or removal, so that a signal arriving earlier still finds the
  // temporary in the table.
  ForgetTemporaryFile(temporary_);
  return renamed;
}

void SafeFileWrite::Drop() {
  if (handle_ < 0) return;
  // In place, the file is cut to zero length but keeps its name; in direct mode, what has been
  // written stays.
  if (mode_ == Mode::InPlace) {
    files_.Seek(handle_, 0);
    files_.Truncate(handle_);
  }
  files_.Close(handle_);
  handle_ = -1;
  if (mode_ == Mode::Temporary) {
    files_.Remove(temporary_);
    ForgetTemporaryFile(temporary_);
  }
}
