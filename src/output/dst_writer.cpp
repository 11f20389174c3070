#include "output/dst_writer.h"

#include <cstring>

#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"

uint8_t DstHeader[kDstHeaderBytes];
int32_t DstHeaderFill;

namespace {

constexpr const char* kDiskWriteFailed = "Chyba při zápisu na disk!";
constexpr const char* kHeaderWriteFailed = "Chyba při zápisu hlavičky na disk!";
constexpr const char* kDataWriteFailed = "Chyba při zápisu dat na disk!";
constexpr uint8_t kEndOfFile = 0x1A;
constexpr int kTemporaryNameTries = 100;

// The file being written, until it is renamed to the DST name.
FileObject TemporaryDstFile;

Text SpacePadded(int32_t value, int width) { return PadLeft(IntToText(value), width, ' '); }

// The directory part of `path`, up to and with its last "/".
Text DirectoryOf(const Text& path) {
  const char* slash = std::strrchr(path.c_str(), '/');
  Text directory;
  if (slash) directory.Append(path.c_str(), static_cast<int>(slash - path.c_str()) + 1);
  return directory;
}

// The `attempt`-th temporary name beside the DST file; false when no name fits in a Text.
bool TemporaryName(int attempt, Text& name) {
  const Text suffix = "~" + IntToText(attempt);
  name = DstFile.path + suffix;
  if (name.chars == DstFile.path.chars + suffix.chars) return true;
  const Text directory = DirectoryOf(DstFile.path);
  const Text shortName = "NITOVKA" + suffix + ".TMP";
  name = directory + shortName;
  return name.chars == directory.chars + shortName.chars;
}

// Creates a new temporary file beside the DST file; false when none can be made.
bool CreateTemporaryDstFile() {
  for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
    Text name;
    if (!TemporaryName(attempt, name)) return false;
    TemporaryDstFile = FileObject{name, -1};
    if (OpenFile(TemporaryDstFile, OpenMode::CreateNew)) return true;
    // Taken by another file: try the next name; otherwise the directory refuses new files.
    if (!ActiveFiles().Exists(name.c_str())) return false;
  }
  return false;
}

[[noreturn]] void DropTemporaryAndFail(const char* message) {
  CloseFile(TemporaryDstFile);
  ActiveFiles().Remove(TemporaryDstFile.path.c_str());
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
  AddHeaderField("LA", "ZADIZA", 16);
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
  if (!CreateTemporaryDstFile()) FatalExit(kDiskWriteFailed);

  if (!WriteAll(TemporaryDstFile, DstHeader, kDstHeaderBytes)) {
    DropTemporaryAndFail(kHeaderWriteFailed);
  }
  if (!WriteAll(TemporaryDstFile, StitchBuffer, StitchBufferFill)) {
    DropTemporaryAndFail(kDataWriteFailed);
  }
  // The design is complete without the closing byte; its failure is not tested.
  ActiveFiles().Write(TemporaryDstFile.handle, &kEndOfFile, 1);
  CloseFile(TemporaryDstFile);
  if (!ActiveFiles().Rename(TemporaryDstFile.path.c_str(), DstFile.path.c_str())) {
    ActiveFiles().Remove(TemporaryDstFile.path.c_str());
    FatalExit(kDiskWriteFailed);
  }
}
