#include "run/run_files.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform/signals_held.h"

Text baseName;
Text pictureName;
FileObject PictureFile;
FileObject DstFile;
FileObject ColourListFile;
FileObject PreviewFile;

namespace {
FileSystem* files = nullptr;

constexpr int kTemporaryNameTries = 100;

// A slot's path is written before the slot is marked used and read only while it is.
Text trackedPaths[kTrackedTemporaries];
volatile std::sig_atomic_t trackedUsed[kTrackedTemporaries];

void TrackTemporary(const Text& path) {
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    if (trackedUsed[i]) continue;
    trackedPaths[i] = path;
    trackedUsed[i] = 1;
    return;
  }
}

// The directory part of `path`, up to and with its last "/".
Text DirectoryOf(const Text& path) {
  const char* slash = std::strrchr(path.c_str(), '/');
  Text directory;
  if (slash) directory.Append(path.c_str(), static_cast<int>(slash - path.c_str()) + 1);
  return directory;
}

// Six letters and digits that differ from run to run and from attempt to attempt; the
// exclusive create, not these, keeps two runs apart.
Text UniquePart(int attempt) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t mixed =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (reinterpret_cast<uintptr_t>(&attempt) << 16) ^
      (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
  // splitmix64 finaliser: every input bit reaches every letter.
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  char letters[7];
  for (int i = 0; i < 6; ++i) {
    letters[i] = kAlphabet[mixed % (sizeof kAlphabet - 1)];
    mixed /= sizeof kAlphabet - 1;
  }
  letters[6] = 0;
  return letters;
}

// A name with a zero byte in it names no file; the system would take the part before it.
bool NamesAFile(const Text& path) {
  return std::strlen(path.c_str()) == static_cast<size_t>(path.size);
}
}  // namespace

void UseFiles(FileSystem* f) { files = f; }

FileSystem& ActiveFiles() { return *files; }

bool OpenFile(FileObject& file, OpenMode mode) {
  CloseFile(file);
  if (!NamesAFile(file.path)) return false;
  file.handle = files->Open(file.path.c_str(), mode);
  return file.IsOpen();
}

void CloseFile(FileObject& file) {
  if (file.IsOpen()) files->Close(file.handle);
  file.handle = -1;
}

bool CreateTemporaryBeside(const Text& path, FileObject& file) {
  const Text directory = DirectoryOf(path);
  for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
    const Text shortName = ".nitovka-" + UniquePart(attempt);
    const Text name = directory + shortName;
    if (name.chars != directory.chars + shortName.chars) return false;
    file = FileObject{name, -1};
    // A signal's cleanup removes only recorded temporaries: made and recorded as one step.
    SignalsHeld held;
    if (OpenFile(file, OpenMode::CreateNew)) {
      TrackTemporary(name);
      return true;
    }
    // Taken by another file: try the next name; otherwise the directory refuses new files.
    if (!files->Exists(name.c_str())) return false;
  }
  return false;
}

void ForgetTemporary(const Text& path) {
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    if (trackedUsed[i] && trackedPaths[i] == path) trackedUsed[i] = 0;
  }
}

void ForEachTemporary(void (*remove)(const char* path)) {
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    if (trackedUsed[i]) remove(trackedPaths[i].c_str());
  }
}

void MakeFileNames(const Text& typed) {
  const char* slash = std::strrchr(typed.c_str(), '/');
  int stemStart = slash ? static_cast<int>(slash - typed.c_str()) + 1 : 0;
  char stem[sizeof typed.bytes];
  int length = 0;
  for (int i = stemStart; i < typed.size && typed.bytes[i] != '.'; ++i) {
    char c = typed.bytes[i];
    stem[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  }
  baseName = Text();
  baseName.Append(typed.bytes, stemStart);
  baseName.Append(stem, length);
  pictureName = baseName + ".BMP";
  PictureFile = FileObject{pictureName, -1};
  DstFile = FileObject{baseName + ".DST", -1};
  ColourListFile = FileObject{baseName + ".TXT", -1};
  PreviewFile = PictureFile;
}

bool OpenPictureFile() {
  if (!NamesAFile(pictureName)) return false;
  if (OpenFile(PictureFile, OpenMode::ReadOnly)) {
    PreviewFile = FileObject{PictureFile.path, -1};
    return true;
  }
  if (files->Exists(pictureName.c_str())) return false;  // there, but not a readable file
  // Look for the same name in another case in the picture's directory.
  const char* slash = std::strrchr(pictureName.c_str(), '/');
  int nameStart = slash ? static_cast<int>(slash - pictureName.c_str()) + 1 : 0;
  char directory[sizeof pictureName.bytes];
  std::memcpy(directory, pictureName.bytes, nameStart);
  directory[nameStart] = 0;
  char found[sizeof pictureName.bytes];
  if (!files->FindIgnoringCase(directory, pictureName.bytes + nameStart, found, sizeof found))
    return false;
  Text path;
  path.Append(directory);
  path.Append(found);
  PictureFile = FileObject{path, -1};
  PreviewFile = FileObject{path, -1};
  return OpenFile(PictureFile, OpenMode::ReadOnly);
}
