// One conversion as a value: a front end describes the run in a ConversionRequest, Convert runs
// it on the converter's stores from a clean state to the end, and hands back everything the run
// made in a ConversionResult. Front ends (the dialogue, the command line, the browser page) reach
// the converter through this header only; it declares no store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/threads/thread_chart.h"
#include "convert/answers.h"
#include "design/design.h"
#include "design/part_plan.h"
#include "design/prepared_picture.h"

class FileSystem;
class Terminal;

// Where the run takes its picture from.
enum class PictureInput : uint8_t {
  // The dialogue: the banner, the picture's name typed on the console and its BMP file opened
  // (its name in another case where the typed one is missing), "press any key" at the end.
  AskedName,
  // The BMP file of the dialogue's name for `picture` (FileNamesOf(picture).picture), opened
  // and read as the dialogue reads it.
  BmpFile,
  // `bytes`: a BMP, PNG or JPEG file by its content; `picture` is its path.
  Bytes,
  // `bytes`: `width` x `height` pixels, R G B A, rows top-down, decoded elsewhere.
  Pixels,
};

// A design larger than a hoop cut into parts of whole cells (the command line's --split), each
// sewn in a hooping of its own.
struct SplitRequest {
  HoopSize hoop;
  bool marks = true;  // alignment marks first in each part, in a colour block of their own
};

// A photo or a logo brought to a design: resampled to a size in millimetres (or the largest that
// fits a hoop), its colours chosen by eye or from the `threads` chart, its background as asked;
// stages of their own before the conversion's, which then see at most the chosen colours. Taken
// for a picture of bytes or pixels with answers given up front (FixedAnswers).
enum class PhotoBackground : uint8_t { Corner, None, Colour };
constexpr int32_t kMaxPhotoSideMm = 2000;  // a side in mm: 1 to this, the largest hoop's range
struct PhotoRequest {
  int32_t widthMm = 0;  // 0: not given
  int32_t heightMm = 0;
  // The largest design that fits this hoop around its origin, not turned (with neither size).
  std::optional<HoopSize> fit;
  bool backgroundGiven = false;
  PhotoBackground background = PhotoBackground::Corner;
  uint32_t backgroundRgb = 0;  // 0xRRGGBB, for Colour: its nearest needle colour is background
  bool quantize = false;       // the needles' colours chosen for the picture
  bool Active() const {
    return widthMm > 0 || heightMm > 0 || fit.has_value() || backgroundGiven || quantize;
  }
};

struct ConversionRequest {
  PictureInput input = PictureInput::AskedName;
  // The picture's path or name; the outputs are named from it as the dialogue names them.
  std::string picture;
  const uint8_t* bytes = nullptr;  // Bytes and Pixels; must stay until Convert returns
  size_t size = 0;
  int32_t width = 0;  // Pixels
  int32_t height = 0;
  // The design's name in the DST header (IsDesignLabel); "" keeps the dialogue's.
  std::string label;
  // Where the DST file and the colour list are written; "" for the dialogue's names.
  std::string dstPath;
  std::string colourListPath;
  // An existing file the colour preview is written over, when the answers ask for one; "" for
  // the dialogue's way (the picture file itself, for AskedName and BmpFile).
  std::string previewPath;
  // The colour list with each needle colour's nearest thread of this chart (which must outlive
  // the call) and, with `snap`, the thread's colour in the list and the colour preview.
  const ThreadChart* threads = nullptr;
  bool snap = false;
  // False leaves ConversionResult::design empty, for a caller that uses neither the design nor
  // anything made of it: reading the records back into the model costs more than making them.
  bool design = true;
  // The parts for this hoop, where the design does not fit it (ConversionResult::parts). Where
  // it fits, the design is set whatever `design` says: it is written whole.
  std::optional<SplitRequest> split;
  PhotoRequest photo;
  // After too many colours, the record limit or a picture too large: find the options that make
  // this picture fit (ConversionResult::advice), by converting it in memory with them.
  bool advise = false;
};

// What a message of the run is, as the dialogue colours it.
enum class MessageKind : uint8_t { Stage, Advice, Question, Echo, Failure, Result };

// One text the run showed. `lineEnd`: a line end followed it at once.
struct ConversionMessage {
  MessageKind kind = MessageKind::Stage;
  std::string text;
  bool lineEnd = false;
  friend bool operator==(const ConversionMessage&, const ConversionMessage&) = default;
};

// The figures of the production summary line.
struct ProductionFigures {
  int32_t widthMm = 0;
  int32_t heightMm = 0;
  int32_t stitches = 0;
  int32_t needles = 0;  // the needles used: at most as many as asked, one per colour
  int32_t trims = 0;
  friend bool operator==(const ProductionFigures&, const ProductionFigures&) = default;
};

// One part of a design cut for a hoop: the conversion of its rectangle of the prepared picture
// with the whole picture's needles in the whole design's order, its origin at its own centre.
struct ConversionPart {
  int32_t number = 0;  // from 1, in sewing order
  PartRect rect;       // its cells in the whole picture
  std::vector<GridPoint> marks;  // where its alignment marks are sewn (none without marks)
  std::string label;             // its header name: the design's with "-N"
  std::vector<uint8_t> dst;      // its DST file's bytes
  // The design as its DST holds it: the marks' block first (where there are marks), then each
  // colour it sews in the colour the whole design's colour list gives it.
  Design design;
  // The line (from 0) of the whole design's colour list for each block after the marks.
  std::vector<int32_t> colourLines;
  // Its figures as the viewer gives them.
  double widthMm = 0;
  double heightMm = 0;
  long stitches = 0;
};

struct ConversionResult {
  int exitCode = 0;  // 0: converted or cancelled (see `written`); 1: a failure (see messages)
  // The DST file was written; every output below is set only then.
  bool written = false;
  // Every preview asked for was written.
  bool previewsWritten = true;
  std::vector<ConversionMessage> messages;

  // The picture's own size in pixels, before any shrinking (0 until its header is read).
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  // The names the outputs were written under.
  std::string dstPath;
  std::string colourListPath;

  // The design as its DST file holds it, each colour block with the colour its colour list line
  // gives (and the thread's code and name where a chart names one), named by the DST's label.
  Design design;
  // Each colour block's needle colour in the picture (the list's colour before snapping).
  std::vector<ThreadColour> needleColours;
  // With a chart: each colour block's thread in it, as the colour list names it.
  std::vector<ThreadMatch> threads;
  // The picture as stitched: one needle (or background) per cell.
  PreparedPicture prepared;
  ProductionFigures figures;
  std::string summaryLine;  // "Velikost: ...; Odstřihů: N", as the summary shows it

  std::vector<uint8_t> dst;         // the DST file's bytes
  std::vector<uint8_t> colourList;  // the colour list's bytes
  std::vector<uint8_t> preview;     // the colour preview's bytes, where one was written

  int32_t cellPitch = 0;  // the cell's edge in 0.1 mm, as stitched
  // With a split request, a design that does not fit the hoop: its parts and the plan they were
  // cut by. None where it fits (it is written as without the request), or where `partsFault`
  // says why none could be made; the whole design's outputs above are set all the same.
  PartPlan partPlan;
  std::vector<ConversionPart> parts;
  std::string partsFault;

  // With `advise`, after a failure it names: how many (colours, or about how many records) and
  // the options that make the picture fit; "" otherwise.
  std::string advice;
  // With the photo's colours chosen: its stitched cells, and those with no neighbour of their
  // colour (each costs trims).
  int64_t stitchedCells = 0;
  int64_t singleCells = 0;
};

// Runs one whole conversion on `terminal` and `files` (the terminal sees every text as the
// dialogue shows it; the files hold the picture and take the outputs) and returns its value.
// Every run starts from the same clean stores, so runs in one process do not see each other.
ConversionResult Convert(const ConversionRequest& request, Answers& answers, Terminal& terminal,
                         FileSystem& files);

// The texts of `kind`, each followed by `separator` where it ended its line ("\n" joins them as
// lines), or joined by `separator` (" ") when `lines` is false.
std::string MessageTexts(const std::vector<ConversionMessage>& messages, MessageKind kind,
                         bool lines, const char* separator);

// A message kind from the colour a Terminal is given, for a terminal of a front end.
MessageKind MessageKindOfColour(int colour);

// A design's name for the DST header: 1 to kDesignLabelChars printable ASCII characters.
constexpr int kDesignLabelChars = 16;
bool IsDesignLabel(const std::string& label);
// Why a label is refused: "Jméno vzoru musí mít 1 až 16 tisknutelných znaků ASCII".
std::string DesignLabelFault();

// The outputs' names as the dialogue makes them from a picture's name: the directory kept, the
// file's name in capitals up to its first ".": "obr/kvet.png" -> "obr/KVET" (+ ".BMP" ...).
struct DialogueNames {
  std::string base;
  std::string picture;
  std::string dst;
  std::string colourList;
};
DialogueNames FileNamesOf(const std::string& picture);

// A new empty file beside `path` under a temporary name, tracked so that a signal ending the
// program removes it; "" when none can be made there. ForgetTemporaryOutput once it is renamed
// or removed.
std::string CreateTemporaryOutput(FileSystem& files, const std::string& path);
void ForgetTemporaryOutput(const std::string& temporary);

// Whether this build reads pictures of `kind` (BMP always; PNG and JPEG with their libraries).
enum class PictureKind : uint8_t { Bmp, Png, Jpeg };
bool ReadsPicturesOf(PictureKind kind);

// The widest or tallest picture that the largest shrink brings into the converter.
int32_t LargestPictureSide();

// The converter's own fault for a PNG or JPEG that another decoder refused, where the file's
// structure shows it cut short ("Soubor PNG je zkrácený: data končí po 174 bajtech"); ""
// otherwise.
std::string PictureCutShortFault(const uint8_t* bytes, size_t size);
