#include "output/dst_writer.h"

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

// The file being written: a temporary beside the DST, renamed to the DST name once complete,
// or the DST itself where no temporary can be made.
FileObject targetFile;
bool writingInPlace = false;

Text SpacePadded(int32_t value, int width) { return PadLeft(IntToText(value), width, ' '); }

// Opens the file the design goes to: a new temporary, or else the DST itself, created or
// replaced as a plain create does.
bool OpenDstTarget() {
  writingInPlace = false;
  if (CreateTemporaryBeside(DstFile.path, targetFile)) return true;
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
