#include "output/dst_writer.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"

uint8_t DstHeader[kDstHeaderBytes];
int32_t DstHeaderFill;
Text DstLabel = kDialogueDstLabel;

namespace {

constexpr const char* kDiskWriteFailed = "Chyba při zápisu na disk!";
constexpr const char* kHeaderWriteFailed = "Chyba při zápisu hlavičky na disk!";
constexpr const char* kDataWriteFailed = "Chyba při zápisu dat na disk!";
constexpr uint8_t kEndOfFile = 0x1A;
constexpr int kTemporaryNameTries = 100;

// The file being written: a temporary beside the DST, renamed to the DST name once complete,
// or the DST itself where no temporary can be made.
FileObject targetFile;
bool writingInPlace = false;

Text SpacePadded(int32_t value, int width) { return PadLeft(IntToText(value), width, ' '); }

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

// Creates a new temporary file in the DST's directory; false when none can be made there (a
// directory that takes no new files, a path over the text limit, any other refusal).
// The name is short and leaves out the picture's name, so that its length never depends on it.
bool CreateTemporaryDstFile() {
  const Text directory = DirectoryOf(DstFile.path);
  for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
    const Text shortName = ".nitovka-" + UniquePart(attempt);
    const Text name = directory + shortName;
    if (name.chars != directory.chars + shortName.chars) return false;
    targetFile = FileObject{name, -1};
    if (OpenFile(targetFile, OpenMode::CreateNew)) return true;
    // Taken by another file: try the next name; otherwise the directory refuses new files.
    if (!ActiveFiles().Exists(name.c_str())) return false;
  }
  return false;
}

// Opens the file the design goes to: a new temporary, or else the DST itself, created or
// replaced as a plain create does.
bool OpenDstTarget() {
  writingInPlace = false;
  if (CreateTemporaryDstFile()) return true;
  writingInPlace = true;
  targetFile = FileObject{DstFile.path, -1};
  return OpenFile(targetFile, OpenMode::Create);
}

// A failed write leaves no part of a design a machine could load: the temporary goes, a DST
// written in place is cut to zero length.
[[noreturn]] void DropTargetAndFail(const char* message) {
  if (writingInPlace) {
    ActiveFiles().Seek(targetFile.handle, 0);
    ActiveFiles().Truncate(targetFile.handle);
    CloseFile(targetFile);
  } else {
    CloseFile(targetFile);
    ActiveFiles().Remove(targetFile.path.c_str());
  }
  FatalExit(message);
}

bool WriteAll(FileObject& file, const void* bytes, int64_t count) {
  return ActiveFiles().Write(file.handle, bytes, count) == count;
}

}  // namespace

void AppendEndRecord() {
  StitchBuffer[StitchBufferFill] = 0x00;
  StitchBuffer[StitchBufferFill + 1] = 0x00;
  StitchBuffer[StitchBufferFill + 2] = 0xF3;
  StitchBufferFill += 3;
}

void AddHeaderField(const Text& key, const Text& value, int32_t width) {
  const int32_t fieldBytes = key.size + 1 + width + 1;
  if (width < 0 || DstHeaderFill + fieldBytes > kDstHeaderBytes) return;
  uint8_t* field = DstHeader + DstHeaderFill;
  std::memcpy(field, key.bytes, key.size);
  field[key.size] = ':';
  // A value never exceeds its area; should one, it is cut rather than run over the CR.
  std::memcpy(field + key.size + 1, value.bytes, value.size < width ? value.size : width);
  DstHeaderFill += fieldBytes;
  DstHeader[DstHeaderFill - 1] = 13;
}

void BuildDstHeader() {
  std::memset(DstHeader, ' ', sizeof DstHeader);
  DstHeaderFill = 0;
  const int32_t width = DesignWidth();
  const int32_t height = DesignHeight();
  AddHeaderField("LA", DstLabel, kDstLabelChars);
  AddHeaderField("ST", SpacePadded(StitchBufferFill / 3, 7), 7);
  AddHeaderField("CO", SpacePadded(JobOptions.needleCount, 3), 3);
  AddHeaderField("+X", SpacePadded(width / 2, 5), 5);
  AddHeaderField("-X", SpacePadded(width - width / 2, 5), 5);
  AddHeaderField("+Y", SpacePadded(height / 2, 5), 5);
  AddHeaderField("-Y", SpacePadded(height - height / 2, 5), 5);
  AddHeaderField("AX", "+    0", 6);
  AddHeaderField("AY", "+    0", 6);
  AddHeaderField("MX", "+    0", 6);
  AddHeaderField("MY", "+    0", 6);
  AddHeaderField("PD", "******", 6);
  DstHeader[DstHeaderFill] = kEndOfFile;
}

void WriteDstFile() {
  WriteColoured(kColourStage, "Ukládám vyšívací program...");
  LineEnd();
  BuildDstHeader();

  // An existing DST that could not be replaced by a plain create (read-only, a directory)
  // is refused as such a create would be.
  if (ActiveFiles().Exists(DstFile.path.c_str())) {
    if (!OpenFile(DstFile, OpenMode::ReadWrite)) FatalExit(kDiskWriteFailed);
    CloseFile(DstFile);
  }
  if (!OpenDstTarget()) FatalExit(kDiskWriteFailed);

  if (!WriteAll(targetFile, DstHeader, kDstHeaderBytes)) {
    DropTargetAndFail(kHeaderWriteFailed);
  }
  if (!WriteAll(targetFile, StitchBuffer, StitchBufferFill)) {
    DropTargetAndFail(kDataWriteFailed);
  }
  // The design is complete without the closing byte; its failure is not tested.
  ActiveFiles().Write(targetFile.handle, &kEndOfFile, 1);
  CloseFile(targetFile);
  if (writingInPlace) return;
  if (!ActiveFiles().Rename(targetFile.path.c_str(), DstFile.path.c_str())) {
    ActiveFiles().Remove(targetFile.path.c_str());
    FatalExit(kDiskWriteFailed);
  }
}
