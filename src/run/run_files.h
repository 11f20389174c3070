// The names and file objects of the run, made once from the typed picture name.
#pragma once

#include "base/text.h"
#include "platform/files.h"

// A file of the run: the path it is bound to and, while open, its handle.
struct FileObject {
  Text path;
  int handle = -1;
  bool IsOpen() const { return handle >= 0; }
};

extern Text baseName;
extern Text pictureName;
extern FileObject PictureFile;
extern FileObject DstFile;
extern FileObject ColourListFile;
// Where the previews write the prepared picture: in the dialogue the picture file itself.
extern FileObject PreviewFile;

void UseFiles(FileSystem* files);
FileSystem& ActiveFiles();

// Opens `file` in `mode`; false when that fails.
bool OpenFile(FileObject& file, OpenMode mode);
// Closes `file` when it is open; the result of closing is not reported.
void CloseFile(FileObject& file);

// Whether a temporary's path beside `path` (its directory, kTemporaryPrefix and six letters)
// fits a text. The name leaves out the file's own name, so that its length never depends on it.
bool TemporaryBesideFits(const Text& path);

// Creates a new empty file under a short temporary name (CreateTemporaryFile) in the directory
// of `path` and binds and opens `file` on it; false, `file` unbound, when none can be made there
// (a directory that takes no new files, a path over the text limit, any other refusal). The
// temporary is tracked until its creator forgets it, once it is renamed or removed.
bool CreateTemporaryBeside(const Text& path, FileObject& file);
void ForgetTemporary(const Text& path);

// The tracked temporaries (ForEachTemporaryFile: the run's and the DST writer's own), for a
// handler of a signal that ends the program to remove: calls `remove` with each one's path
// (UTF-8). Safe inside a signal handler.
void ForEachTemporary(void (*remove)(const char* path));

// Makes baseName, pictureName and the four bindings from the typed line. The directory part
// (up to the last "/") is kept as typed; in the file name ASCII letters become upper case and
// everything from its first "." on is removed.
void MakeFileNames(const Text& typed);
// The baseName that MakeFileNames makes of `typed`.
Text BaseNameOf(const Text& typed);

// Opens the picture read-only: pictureName itself, or else the entry of its directory with the
// same name ignoring ASCII case. PictureFile and PreviewFile are bound to the file found. False
// if neither opens.
bool OpenPictureFile();
