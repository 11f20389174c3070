// One conversion: the stages from the picture's header to the DST file, in their fixed order,
// with the answers asked where the dialogue asks them.
//
// The stages talk through run/console (to the active terminal) and run/run_files (to the active
// file system); the caller sets both, binds the run's files and resets the stores first. Every
// end of the run but the normal one is a RunEnd, which RunUntilEnd turns into the exit code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/answers.h"
#include "run/console.h"

class ColourListSink;
class PreviewColours;
struct PreparedPicture;

// Where a conversion takes its picture from.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Gives BmpHeader the picture's width and height, or ends the run on a picture that cannot
  // be read.
  virtual void ReadHeader() = 0;
  // Fills the Raster with the picture shrunk by `reduceFactor` (1, 2, 4 or 8) and sets the
  // header's width and height to the shrunk size, or ends the run.
  virtual void Load(int32_t reduceFactor) = 0;
};

// The open PictureFile as a 24-bit BMP, read and shrunk exactly as the dialogue does.
class BmpFileSource final : public PictureSource {
 public:
  void ReadHeader() override;
  void Load(int32_t reduceFactor) override;
};

// A picture held in memory, BMP, PNG or JPEG by its content, read through the picture reader:
// the same Raster and header as the dialogue's loading and shrinking of the same pixels, with a
// transparent picture's background fixed. Its faults end the run with their one-line message.
// The bytes must stay until the conversion ends.
class PictureBytesSource final : public PictureSource {
 public:
  PictureBytesSource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  void ReadHeader() override;
  void Load(int32_t reduceFactor) override;
  // After Load: the picture had transparent pixels, which are its background.
  bool transparent() const { return transparent_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  bool transparent_ = false;
};

// A front end's hand in the colour outputs (the command line's thread charts); either left
// empty keeps the dialogue's. Neither changes a stitch.
struct ColourOutputs {
  ColourListSink* colourList = nullptr;      // the colour list, in place of the plain list file
  PreviewColours* previewColours = nullptr;  // the colours the colour preview shows
  PreparedPicture* prepared = nullptr;       // filled once the colours are chosen
};

// Runs the conversion on the stores: header, cell and stitch, shrinking, loading, shades and
// the image preview, isolated pixels, colours, needles and the colour preview, stitching
// options, stitch generation with the colour list, end record, summary and the DST file.
// PROFI and the rules between answers decide which questions are asked (run/job_options.h).
// Returns after the DST file is written: true when every preview asked for was written too.
bool ConvertPicture(Answers& answers, PictureSource& picture, const ColourOutputs& outputs = {});

// Runs `body` and returns the exit code of the end it takes: 0 when it returns, or the
// RunEnd's code.
template <typename Body>
int RunUntilEnd(Body&& body) {
  try {
    body();
  } catch (const RunEnd& end) {
    return end.exitCode;
  }
  return 0;
}

// Closes the run's files that are still open: the picture, the colour list, the DST file and
// the preview.
void CloseRunFiles();
