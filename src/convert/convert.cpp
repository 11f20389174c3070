/*
 * Runs one conversion from picture to stitches on the converter's shared stores and copies what
 * the run leaves there into a returned value. Thin wrappers around the caller's terminal and
 * files, the colour list's sink and the picture's source pass calls on and note what goes by.
 * Order matters: the wrappers are installed, the stores reset, the files named and watched, the
 * picture converted, and then the outputs are taken from the stores. Cutting into hoop parts comes
 * after that, because it converts again on the same stores. Smaller helpers for front ends stand
 * between the two.
 */
#include "convert/convert.h"

#include <cstring>
#include <map>
#include <optional>

#include "colour/needle_palette.h"
#include "convert/conversion.h"
#include "convert/fixed_answers.h"
#include "convert/part_stitching.h"
#include "convert/photo_advice.h"
#include "convert/photo_source.h"
#include "convert/prepared_capture.h"
#include "convert/stores.h"
#include "design/design_summary.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/formats/dst_reader.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "output/colour_list.h"
#include "output/dst_writer.h"
#include "output/thread_colour_list.h"
#include "platform/terminal.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"

// The public header has its own copy of the label length. IsDesignLabel checks against that copy,
// while the label ends up in the DST header, so a difference must stop the build.
static_assert(kDesignLabelChars == kDstLabelChars);

namespace {

// The front end's terminal, with every text the run writes kept as a message. The progress of
// the long stages is shown but not kept.
class RecordingTerminal final : public Terminal {
 public:
  RecordingTerminal(Terminal& inner, std::vector<ConversionMessage>& messages)
      : inner_(inner), messages_(messages) {}

  void StartScreen(const Text& banner, int colour) override { inner_.StartScreen(banner, colour); }
  void RestoreScreen() override { inner_.RestoreScreen(); }
  void ClearWindow() override { inner_.ClearWindow(); }
  // The colour is what later tells a message's kind, so it is remembered here and read at the next
  // Write.
  void SetColour(int colour) override {
    colour_ = colour;
    inner_.SetColour(colour);
  }
  // Drops just the one text that follows ColumnOne. After ColumnOne, Write("50 %"), Write("done"),
  // LineEnd, the messages gain "done" with its line end, while the inner terminal has seen both
  // texts.
  void Write(const Text& text) override {
    inner_.Write(text);
    if (progressNext_) {
      progressNext_ = false;
      lastKept_ = false;
      return;
    }
    messages_.push_back({MessageKindOfColour(colour_), std::string(text.bytes, text.size), false});
    lastKept_ = true;
  }
  void LineEnd() override {
    inner_.LineEnd();
    // lastKept_ is set just after a push, so back() has an element here. A second line end in a
    // row, or one after a progress text, changes no message.
    if (lastKept_) messages_.back().lineEnd = true;
    lastKept_ = false;
    progressNext_ = false;
  }
  void ColumnOne() override {
    inner_.ColumnOne();
    progressNext_ = true;
  }
  void Flush() override { inner_.Flush(); }
  int ReadByte() override { return inner_.ReadByte(); }
  int PeekByte(int waitMs) override { return inner_.PeekByte(waitMs); }
  void DiscardPendingKeys() override { inner_.DiscardPendingKeys(); }
  // The user's typing comes between the prompt and any later line end, so the prompt must not be
  // marked as ended by it.
  bool ReadLine(Text& line) override {
    lastKept_ = false;
    return inner_.ReadLine(line);
  }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }

 private:
  Terminal& inner_;
  std::vector<ConversionMessage>& messages_;
  int colour_ = kColourStage;
  bool progressNext_ = false;  // the next text is a stage's progress
  bool lastKept_ = false;      // the last text was kept, and no line end came after it
};

// The front end's files, with the bytes written to the colour list and the preview kept as
// they are written (from the first byte, as both are).
class RecordingFiles final : public FileSystem {
 public:
  explicit RecordingFiles(FileSystem& inner) : inner_(inner) {}

  // The file at `path`, whenever it is opened for writing, is kept in `bytes`.
  void Watch(const Text& path, std::vector<uint8_t>& bytes) { watched_[path.c_str()] = &bytes; }

  // The path is compared as an exact string, so a file must be watched before it is opened and
  // under the same spelling. Failed and read-only opens are not followed.
  int Open(const char* path, OpenMode mode) override {
    const int handle = inner_.Open(path, mode);
    if (handle >= 0 && mode != OpenMode::ReadOnly) {
      auto watched = watched_.find(path);
      if (watched != watched_.end()) {
        // Creating a file starts its copy afresh. Another writing mode leaves the bytes kept so
        // far and writes over them from position 0.
        if (mode == OpenMode::Create || mode == OpenMode::CreateNew) watched->second->clear();
        open_[handle] = {watched->second, 0};
      }
    }
    return handle;
  }
  int64_t Read(int handle, void* buffer, int64_t count) override {
    return inner_.Read(handle, buffer, count);
  }
  // Copies as many bytes as the inner file system reports written, not as many as were asked for,
  // so a short write is kept short and a failed one leaves the copy alone.
  int64_t Write(int handle, const void* buffer, int64_t count) override {
    const int64_t written = inner_.Write(handle, buffer, count);
    auto open = open_.find(handle);
    if (open != open_.end() && written > 0) {
      std::vector<uint8_t>& bytes = *open->second.bytes;
      const size_t at = open->second.position;
      // The copy grows but does not shrink here. With 12 bytes kept and position 10, writing 4
      // makes it 14 long; after a seek back to 0, writing 4 replaces the first four and the length
      // stays. A gap left by a seek past the end is filled with zeros.
      if (bytes.size() < at + static_cast<size_t>(written)) bytes.resize(at + written);
      std::memcpy(bytes.data() + at, buffer, static_cast<size_t>(written));
      open->second.position = at + static_cast<size_t>(written);
    }
    return written;
  }
  bool AtEnd(int handle) override { return inner_.AtEnd(handle); }
  bool Seek(int handle, int64_t position) override {
    const bool done = inner_.Seek(handle, position);
    auto open = open_.find(handle);
    if (done && open != open_.end()) open->second.position = static_cast<size_t>(position);
    return done;
  }
  // Cuts the copy at the handle's position, as the file is cut, and does not lengthen a copy that
  // is already shorter.
  bool Truncate(int handle) override {
    const bool done = inner_.Truncate(handle);
    auto open = open_.find(handle);
    if (done && open != open_.end() && open->second.bytes->size() > open->second.position)
      open->second.bytes->resize(open->second.position);
    return done;
  }
  bool Close(int handle) override {
    // Forgotten before the inner close, because the handle's number may be given to another file
    // later, whose writes would then land in this copy. The bytes themselves stay with their
    // owner.
    open_.erase(handle);
    return inner_.Close(handle);
  }
  bool IsDirectory(const char* path) override { return inner_.IsDirectory(path); }
  bool Exists(const char* path) override { return inner_.Exists(path); }
  bool Rename(const char* from, const char* to) override { return inner_.Rename(from, to); }
  bool Remove(const char* path) override { return inner_.Remove(path); }
  bool FindIgnoringCase(const char* directory, const char* name, char* found,
                        int capacity) override {
    return inner_.FindIgnoringCase(directory, name, found, capacity);
  }
  PathKind KindOf(const char* path) override { return inner_.KindOf(path); }
  bool LinkTarget(const char* path, char* target, int capacity) override {
    return inner_.LinkTarget(path, target, capacity);
  }
  void KeepModesOf(const char* path, int handle) override { inner_.KeepModesOf(path, handle); }

 private:
  struct Kept {
    // Points to a vector of the caller's, which must outlive the handle.
    std::vector<uint8_t>* bytes;
    size_t position;
  };
  FileSystem& inner_;
  std::map<std::string, std::vector<uint8_t>*> watched_;
  std::map<int, Kept> open_;
};

// The colour list's needle colours, one for each line, as stitch generation gives them.
class RecordingSink final : public ColourListSink {
 public:
  RecordingSink(ColourListSink& inner, std::vector<ThreadColour>& colours)
      : inner_(inner), colours_(colours) {}
  void Create() override {
    // A list begun again must not add its colours to those of an earlier one.
    colours_.clear();
    inner_.Create();
  }
  void WriteLine(Pixel colour) override {
    inner_.WriteLine(colour);
    // Takes the colour as handed in, before a chart's sink can replace it with a thread's, so
    // these stay the picture's needle colours even when snapping.
    colours_.push_back({colour.red, colour.green, colour.blue});
  }
  void Close() override { inner_.Close(); }

 private:
  ColourListSink& inner_;
  std::vector<ThreadColour>& colours_;
};

// Pixels decoded elsewhere, loaded as a decoded picture file's are.
class PixelsSource final : public PictureSource {
 public:
  explicit PixelsSource(const ConversionRequest& request) : request_(request) {}
  // No file is read: the size goes straight into the shared header, where MeasuredSource picks it
  // up.
  void ReadHeader() override {
    BmpHeader.biWidth = request_.width;
    BmpHeader.biHeight = request_.height;
  }
  void Load(int32_t reduceFactor) override {
    const PictureLoad load =
        LoadPicturePixels(request_.bytes, request_.width, request_.height, reduceFactor);
    // Ends the run as a failure with the loader's own text.
    if (!load.ok) FatalExit(load.error.c_str());
  }

 private:
  const ConversionRequest& request_;
};

// The picture's own size, before any shrinking, noted as its header is read.
class MeasuredSource final : public PictureSource {
 public:
  MeasuredSource(PictureSource& inner, ConversionResult& result) : inner_(inner), result_(result) {}
  void ReadHeader() override {
    // The inner source must fill the shared header first. The size is copied here because the
    // reduce factor comes later, with Load.
    inner_.ReadHeader();
    result_.pictureWidth = BmpHeader.biWidth;
    result_.pictureHeight = BmpHeader.biHeight;
  }
  void Load(int32_t reduceFactor) override { inner_.Load(reduceFactor); }

 private:
  PictureSource& inner_;
  ConversionResult& result_;
};

// Needs the names made beforehand, as the failure text and the opening both rest on them.
void OpenNamedPicture() {
  if (!OpenPictureFile()) FatalExit("Obrazek " + pictureName + " nelze otevřít!");
}

void AskNameAndOpenPicture() {
  WriteColoured(kColourQuestion, "> Zadejte jmeno obrazku BMP: ");
  Text typed = ReadLine();
  // An empty answer cancels the run instead of failing it.
  if (typed.empty()) CancelRun();
  MakeFileNames(typed);
  OpenNamedPicture();
}

void WaitForTheEnd() {
  WriteColoured(kColourQuestion, "Stiskněte jakoukoliv klávesu ...");
  LineEnd();
  WaitAnyKey();
  WriteColoured(kColourEcho, "OK");
  Pause(1000);
  ClearWindow();
}

// Binds the run's files as the request names them.
void NameFiles(const ConversionRequest& request) {
  // Makes the full set of names from the picture first; the lines below replace those the request
  // gives. An empty path in the request leaves the made name standing.
  MakeFileNames(request.picture.c_str());
  // The picture keeps the caller's spelling here. The preview is unbound, so it does not fall on
  // the picture's own file unless the request names a path for it later.
  if (request.input == PictureInput::Bytes) {
    pictureName = request.picture.c_str();
    PictureFile = FileObject{pictureName, -1};
    PreviewFile = FileObject{};
  } else if (request.input == PictureInput::Pixels) {
    PreviewFile = FileObject{};
  }
  if (!request.dstPath.empty()) DstFile = FileObject{request.dstPath.c_str(), -1};
  if (!request.colourListPath.empty())
    ColourListFile = FileObject{request.colourListPath.c_str(), -1};
}

// The thread of each list line as the list names it, for the design's blocks.
std::vector<ListedThread> NamedThreads(const ThreadColourList& list, const ThreadChart& chart) {
  std::vector<ListedThread> named;
  for (const ThreadColourList::Line& line : list.lines()) {
    ListedThread thread;
    // A negative index means the line has no thread. Its entry stays blank but is still added, so
    // that entry i goes on matching line i.
    if (line.match.thread >= 0) {
      // The thread's text is found by difference: the line is made with and without the thread,
      // and the rest after the plain part is cut out. With a plain line of 11 characters and a
      // full one of 20, the text starts at 13 and is 7 long. This relies on the full line
      // beginning with the plain one.
      const Text text = ThreadColourListLine(line.shown, chart.threads[line.match.thread]);
      const Text plain = ColourListLine(line.shown);
      // The thread's text after the plain line and its two blanks.
      if (text.size > plain.size + 2)
        thread = ListedThreadOf(std::string(text.bytes + plain.size + 2, text.size - plain.size - 2));
    }
    named.push_back(thread);
  }
  return named;
}

// Each colour list line's colour as the list shows it, and its thread as the list names it
// (none without a chart): the colours of the design's blocks.
struct ListedColours {
  std::vector<ThreadColour> colours;
  std::vector<ListedThread> threads;
};

// The outputs of a run that wrote its DST file, from the stores and what was kept of it.
void TakeOutputs(ConversionResult& result, const ConversionRequest& request,
                 const std::optional<ThreadColourList>& threads, ListedColours& listedColours) {
  // Reached once ConvertPicture has returned. A run that ends earlier leaves this false, and
  // Convert then drops the recorded bytes.
  result.written = true;
  result.dstPath = DstFile.path.c_str();
  result.colourListPath = ColourListFile.path.c_str();
  result.dst = DstFileBytes();
  // Sizes are held in tenths of a millimetre and a DST record takes three bytes. The divisions cut
  // off the remainder: a width of 1234 gives 123 mm, and 3000 bytes give 1000 stitches.
  result.figures = {DesignWidth() / 10, DesignHeight() / 10, StitchBufferFill / 3,
                    NeedlesUsed(), TrimCount};
  result.summaryLine = ProductionSummaryLine().c_str();
  // Without a chart the list shows the needle colours themselves; with one, the shown colours
  // replace them below.
  std::vector<ThreadColour> listed = result.needleColours;
  std::vector<ListedThread> named;
  if (threads) {
    listed.clear();
    for (const ThreadColourList::Line& line : threads->lines()) {
      listed.push_back({line.shown.red, line.shown.green, line.shown.blue});
      result.threads.push_back(line.match);
    }
    named = NamedThreads(*threads, *request.threads);
  }
  result.cellPitch = CellPitch();
  listedColours = {listed, named};
}

// The design of the DST file written, in the colour list's colours.
void ReadDesign(ConversionResult& result, const ListedColours& listed) {
  // Works from the bytes already taken, not from the stores, so it still gives the whole design
  // after parts have been converted on them.
  result.design = DesignFromDst(ReadDst(result.dst.data(), result.dst.size()), {});
  SetListedColours(result.design, listed.colours, listed.threads);
}

// The threads of a part's blocks: none for the marks' block, then each line's it sews.
std::vector<ListedThread> PartThreads(const std::vector<ListedThread>& whole,
                                      const PartColours& colours, bool marksBlock) {
  std::vector<ListedThread> threads;
  if (whole.empty()) return threads;
  if (marksBlock) threads.emplace_back();
  for (int32_t i = 0; i < colours.count; ++i) {
    const size_t line = static_cast<size_t>(colours.lines[i]);
    threads.push_back(line < whole.size() ? whole[line] : ListedThread{});
  }
  return threads;
}

// A design written whole that does not fit the split request's hoop, cut into parts: each
// converted from the prepared picture by the stitch stages on the stores the whole conversion
// left. A part's failure leaves no parts and says why.
void SplitIntoParts(ConversionResult& result, const SplitRequest& split,
                    const ListedColours& listed) {
  // Asks the stores about the whole design, so it must come before the first ConvertPart writes
  // over them.
  if (StoredDesignFitsHoop(split.hoop)) return;
  result.partPlan = PlanParts(result.prepared, CellPitch(), JobOptions.compensation, split.hoop);
  if (!result.partPlan.fault.empty()) {
    result.partsFault = result.partPlan.fault;
    return;
  }
  // One order, taken from the whole picture, serves all the parts, so shared colours are sewn in
  // the same sequence in each.
  const ColourOrder order = WholeColourOrder(result.prepared);
  // Copied before the loop so that every part's name is built from the whole design's: "KVET"
  // gives "KVET-1", then "KVET-2".
  const Text wholeLabel = DstLabel;
  for (size_t k = 0; k < result.partPlan.parts.size(); ++k) {
    ConversionPart part;
    part.number = static_cast<int32_t>(k + 1);
    part.rect = result.partPlan.parts[k];
    if (split.marks) part.marks = PartMarks(part.rect, result.partPlan.parts);
    const Text label = PartLabel(wholeLabel, part.number);
    part.label = label.c_str();
    PartColours colours;
    if (ConvertPart(result.prepared, order, part.rect, part.marks, label, colours, part.dst) != 0) {
      // All or nothing: the parts already made are dropped too, while the plan and the whole
      // design's outputs stay.
      result.parts.clear();
      result.partsFault = "díl " + std::to_string(part.number) + " nelze převést";
      return;
    }
    part.colourLines.assign(colours.lines, colours.lines + colours.count);
    // Decided by the marks the part really has, not by the request, since a part without any has
    // no block for them and its colours would shift by one.
    const bool marksBlock = !part.marks.empty();
    part.design = DesignFromDst(ReadDst(part.dst.data(), part.dst.size()), {});
    SetListedColours(part.design, PartBlockColours(listed.colours, colours, marksBlock),
                     PartThreads(listed.threads, colours, marksBlock));
    const DesignSummary summary = SummariseDesign(part.design, kDefaultSpeed);
    part.widthMm = summary.widthMm;
    part.heightMm = summary.heightMm;
    part.stitches = summary.stitches;
    result.parts.push_back(std::move(part));
  }
}

// The photo's options as the request gives them, with the needles asked for and, for colours
// chosen from a chart, the chart.
PhotoOptions PhotoOptionsOf(const ConversionRequest& request, const FixedAnswers& answers) {
  const PhotoRequest& p = request.photo;
  PhotoOptions photo;
  photo.widthMm = p.widthMm;
  photo.heightMm = p.heightMm;
  photo.backgroundGiven = p.backgroundGiven;
  // Any mode other than None or Colour becomes Corner.
  photo.background.mode = p.background == PhotoBackground::None     ? BackgroundMode::None
                          : p.background == PhotoBackground::Colour ? BackgroundMode::Colour
                                                                    : BackgroundMode::Corner;
  // The lowest byte goes in first: 0x102030 gives 0x30, 0x20, 0x10, which are blue, green and red.
  // The values are placed by position, so this depends on the order of Pixel's fields.
  photo.background.colour =
      Pixel{static_cast<uint8_t>(p.backgroundRgb), static_cast<uint8_t>(p.backgroundRgb >> 8),
            static_cast<uint8_t>(p.backgroundRgb >> 16)};
  photo.quantize = p.quantize;
  photo.needles = answers.needleCount;
  // Without quantizing, the chart affects the colour list and not the photo's colours.
  photo.chart = p.quantize ? request.threads : nullptr;
  return photo;
}

PhotoPicture PhotoPictureOf(const ConversionRequest& request) {
  // Fills either the file's bytes or the decoded pixels and leaves the other pointer null. Both
  // point into the request's memory, which must stay in place.
  if (request.input == PictureInput::Pixels)
    return PhotoPicture{nullptr, 0, request.bytes, request.width, request.height};
  return PhotoPicture{request.bytes, request.size, nullptr, 0, 0};
}

}  // namespace

// A colour with no case of its own counts as a stage text.
MessageKind MessageKindOfColour(int colour) {
  switch (colour) {
    case kColourAdvice: return MessageKind::Advice;
    case kColourQuestion: return MessageKind::Question;
    case kColourEcho: return MessageKind::Echo;
    case kColourFailure: return MessageKind::Failure;
    case kColourResult: return MessageKind::Result;
    default: return MessageKind::Stage;
  }
}

// For the texts "A", "b" (line end) and "C" (line end), joining as lines with "\n" gives
// "Ab\nC\n"; joining with " " and `lines` false gives "A b C", where line ends play no part.
std::string MessageTexts(const std::vector<ConversionMessage>& messages, MessageKind kind,
                         bool lines, const char* separator) {
  std::string joined;
  for (const ConversionMessage& m : messages) {
    if (m.kind != kind) continue;
    if (lines) {
      joined += m.text;
      // Nothing is added after a newline or at the very start, so an empty text that ended its
      // line makes no blank line.
      if (m.lineEnd && !joined.empty() && joined.back() != '\n') joined += separator;
    } else {
      if (!joined.empty()) joined += separator;
      joined += m.text;
    }
  }
  return joined;
}

// Counts bytes, and a space is allowed. Accented letters in UTF-8 are refused whether char is
// signed or not: their bytes fall either below 0x20 or above 0x7E.
bool IsDesignLabel(const std::string& label) {
  bool printable = !label.empty() && label.size() <= static_cast<size_t>(kDesignLabelChars);
  for (char c : label) printable = printable && c >= 0x20 && c <= 0x7E;
  return printable;
}

DialogueNames FileNamesOf(const std::string& picture) {
  const Text base = BaseNameOf(picture.c_str());
  return {base.c_str(), (base + ".BMP").c_str(), (base + ".DST").c_str(),
          (base + ".TXT").c_str()};
}

std::string CreateTemporaryOutput(FileSystem& files, const std::string& path) {
  UseFiles(&files);
  FileObject temporary;
  if (!CreateTemporaryBeside(path.c_str(), temporary)) return "";
  // Closed at once because the caller gets a name and not a handle; the empty file holds that
  // name.
  CloseFile(temporary);
  return temporary.path.c_str();
}

void ForgetTemporaryOutput(const std::string& temporary) { ForgetTemporary(temporary.c_str()); }

std::string DesignLabelFault() {
  return "Jméno vzoru musí mít 1 až " + std::to_string(kDesignLabelChars) +
         " tisknutelných znaků ASCII";
}

std::string PictureCutShortFault(const uint8_t* bytes, size_t size) {
  return CutShortFault(bytes, size);
}

int32_t LargestPictureSide() {
  // Takes the last factor as the largest, so the table must stay in ascending order.
  const int32_t largest = kShrinkFactors[sizeof kShrinkFactors / sizeof kShrinkFactors[0] - 1];
  // The largest side whose whole-number quotient still fits the raster. With a factor of 4 and a
  // raster of 100 this is 403: 403 / 4 is 100, while 404 / 4 is 101.
  return largest * (kRasterSize + 1) - 1;
}

bool ReadsPicturesOf(PictureKind kind) {
  switch (kind) {
    case PictureKind::Png: return PictureDecodersAvailable(PictureFormat::Png);
    case PictureKind::Jpeg: return PictureDecodersAvailable(PictureFormat::Jpeg);
    default: return true;
  }
}

ConversionResult Convert(const ConversionRequest& request, Answers& answers, Terminal& terminal,
                         FileSystem& files) {
  ConversionResult result;
  // The photo's way and the advice take answers given up front, for a picture of bytes or pixels.
  const bool ownPicture =
      request.input == PictureInput::Bytes || request.input == PictureInput::Pixels;
  // Null for answers of another kind, or for a picture opened by name. The fitting, the photo's
  // source and the advice are all skipped then.
  const FixedAnswers* fixed = ownPicture ? dynamic_cast<const FixedAnswers*>(&answers) : nullptr;
  const PhotoPicture photoPicture = PhotoPictureOf(request);
  PhotoOptions photo;
  if (fixed) photo = PhotoOptionsOf(request, *fixed);
  if (fixed && request.photo.fit) {
    // The cells found by converting in memory, before the run's own stores are set.
    photo.widthMm = request.photo.fit->widthMm;
    photo.heightMm = request.photo.fit->heightMm;
    photo.grid = FitPhotoToHoop(photoPicture, *fixed, photo, photo.widthMm, photo.heightMm);
  }
  RecordingTerminal shown(terminal, result.messages);
  RecordingFiles kept(files);
  // Installed before anything of the run can show a text or open a file. Both wrappers are locals
  // and must be taken out again before returning.
  UseTerminal(&shown);
  UseFiles(&kept);
  ResetStores();
  const bool dialogue = request.input == PictureInput::AskedName;

  std::optional<ThreadColourList> threads;
  if (request.threads) threads.emplace(*request.threads, request.snap);
  ColourListFileSink plainList;
  // The recorder stands in front of either sink, so the needle colours are noted with a chart or
  // without.
  RecordingSink list(threads ? static_cast<ColourListSink&>(*threads) : plainList,
                     result.needleColours);
  ColourOutputs outputs;
  outputs.colourList = &list;
  outputs.previewColours = threads && request.snap ? &*threads : nullptr;
  outputs.prepared = &result.prepared;

  BmpFileSource bmp;
  PictureBytesSource bytes(request.bytes, request.size);
  PixelsSource pixels(request);
  PhotoSource photoSource(photoPicture, photo);
  // The later choices win: an active photo takes the place of the bytes or pixels source, and
  // reads the same memory itself.
  PictureSource* inner = &bmp;
  if (request.input == PictureInput::Bytes) inner = &bytes;
  if (request.input == PictureInput::Pixels) inner = &pixels;
  if (fixed && photo.Active()) inner = &photoSource;
  MeasuredSource picture(*inner, result);

  ListedColours listed;
  // A failure or a cancel leaves this block early, so the steps after it run in any case and tell
  // the outcome by `written` and the exit code.
  result.exitCode = RunUntilEnd([&] {
    if (dialogue) {
      StartConsole();
      AskNameAndOpenPicture();
    } else {
      NameFiles(request);
      if (!request.label.empty()) {
        if (!IsDesignLabel(request.label))
          FatalExit(DesignLabelFault().c_str());
        // Set after the names are made, so that the request's label is the one that stands.
        DstLabel = request.label.c_str();
      }
      if (request.input == PictureInput::BmpFile) OpenNamedPicture();
    }
    if (!request.previewPath.empty()) PreviewFile = FileObject{request.previewPath.c_str(), -1};
    // The paths are final only here, and ConvertPicture has yet to open the files; watching
    // earlier could follow a replaced name.
    kept.Watch(ColourListFile.path, result.colourList);
    kept.Watch(PreviewFile.path, result.preview);
    result.previewsWritten = ConvertPicture(answers, picture, outputs);
    TakeOutputs(result, request, threads, listed);
    if (dialogue) WaitForTheEnd();
  });
  // Done while the recording files are still in use, so files left open by an early end are closed
  // through the same wrapper that opened them.
  CloseRunFiles();
  if (dialogue) {
    RestoreWindow();
    FinishLastLine();
  }
  if (!result.written) {
    // A failed run may have written part of these files, and the kept bytes must not pass for
    // finished outputs.
    result.colourList.clear();
    result.preview.clear();
  } else {
    if (request.split) SplitIntoParts(result, *request.split, listed);
    // A design cut into parts is written as its parts: the whole one only where asked for.
    if (request.design || (request.split && result.parts.empty())) ReadDesign(result, listed);
  }
  result.stitchedCells = photoSource.colours().stitchedCells;
  result.singleCells = photoSource.colours().singleCells;
  // The wrappers end with this call, so the shared pointers to them must be cleared first.
  UseTerminal(nullptr);
  UseFiles(nullptr);
  // A cancelled run has exit code 0 and gets no advice. With the recorder already removed, texts
  // shown while options are tried do not join this run's messages.
  if (fixed && request.advise && result.exitCode != 0) {
    const std::string failure = MessageTexts(result.messages, MessageKind::Failure, false, " ");
    result.advice = AdviceForFailure(failure, photoPicture, *fixed, photo);
  }
  return result;
}
