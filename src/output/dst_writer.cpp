#include "output/dst_writer.h"

#include <cstdint>
#include <cstring>

#include "colour/needle_palette.h"
#include "design/formats/dst_format.h"
#include "platform/safe_file.h"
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
constexpr uint8_t kEndOfFile = dst_format::kEndOfText;

Text SpacePadded(int32_t value, int width) { return PadLeft(IntToText(value), width, ' '); }

// How the DST is written: under a temporary ".nitovka-" and six letters beside it, renamed to
// baseName + ".DST" once complete, or in place where no temporary can be made. The temporary's
// name is short and leaves out the picture's name, so that its length never depends on it; it
// is tried only where it fits a text. The DST's name is taken as given (a link is replaced).
SafeWriteRules DstWriteRules() {
  SafeWriteRules rules;
  rules.temporaryPrefix = kTemporaryPrefix;
  rules.temporary = TemporaryBesideFits(DstFile.path);
  // A name with a zero byte in it names no file to create in place.
  rules.inPlaceFallback =
      std::strlen(DstFile.path.c_str()) == static_cast<size_t>(DstFile.path.size);
  rules.closeCounts = false;
  return rules;
}

// A failed write leaves no part of a design a machine could load.
[[noreturn]] void DropTargetAndFail(SafeFileWrite& target, const char* message) {
  target.Drop();
  FatalExit(message);
}

}  // namespace

void AppendEndRecord() {
  StitchBuffer[StitchBufferFill] = 0x00;
  StitchBuffer[StitchBufferFill + 1] = 0x00;
  StitchBuffer[StitchBufferFill + 2] = dst_format::kEndMask;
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
  AddHeaderField("CO", SpacePadded(NeedlesUsed(), 3), 3);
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
  SafeFileWrite target(ActiveFiles(), DstFile.path.c_str(), DstWriteRules());
  if (!target.Open()) FatalExit(kDiskWriteFailed);

  if (!target.Write(DstHeader, kDstHeaderBytes)) {
    DropTargetAndFail(target, kHeaderWriteFailed);
  }
  if (!target.Write(StitchBuffer, StitchBufferFill)) {
    DropTargetAndFail(target, kDataWriteFailed);
  }
  // The design is complete without the closing byte; its failure is not tested.
  target.Write(&kEndOfFile, 1);
  if (!target.Commit()) FatalExit(kDiskWriteFailed);
}

std::vector<uint8_t> DstFileBytes() {
  const size_t records = static_cast<size_t>(StitchBufferFill);
  std::vector<uint8_t> bytes(kDstHeaderBytes + records + 1);
  std::memcpy(bytes.data(), DstHeader, kDstHeaderBytes);
  if (records > 0) std::memcpy(bytes.data() + kDstHeaderBytes, StitchBuffer, records);
  bytes.back() = kEndOfFile;
  return bytes;
}
