/*
 * Turns the typed picture name into the run's file bindings and opens, closes and creates files
 * through one shared file system. UseFiles must set that file system before anything here opens a
 * file. MakeFileNames then binds the globals, and OpenPictureFile may rebind the picture and
 * preview to a differently cased name.
 */
#include "run/run_files.h"

#include <cstring>

#include "platform/safe_file.h"

Text baseName;
Text pictureName;
FileObject PictureFile;
FileObject DstFile;
FileObject ColourListFile;
FileObject PreviewFile;

namespace {
FileSystem* files = nullptr;

// The directory part of `path`, up to and with its last "/".
Text DirectoryOf(const Text& path) {
  const char* slash = std::strrchr(path.c_str(), '/');
  Text directory;
  if (slash) directory.Append(path.c_str(), static_cast<int>(slash - path.c_str()) + 1);
  return directory;
}

// A name with a zero byte in it names no file; the system would take the part before it.
bool NamesAFile(const Text& path) {
  return std::strlen(path.c_str()) == static_cast<size_t>(path.size);
}
}  // namespace

void UseFiles(FileSystem* f) { files = f; }

FileSystem& ActiveFiles() { return *files; }

bool OpenFile(FileObject& file, OpenMode mode) {
  // Closing first keeps a rebound or reopened object from losing its old handle; after a failure
  // the handle is negative.
  CloseFile(file);
  if (!NamesAFile(file.path)) return false;
  file.handle = files->Open(file.path.c_str(), mode);
  return file.IsOpen();
}

void CloseFile(FileObject& file) {
  if (file.IsOpen()) files->Close(file.handle);
  file.handle = -1;
}

bool TemporaryBesideFits(const Text& path) {
  const Text directory = DirectoryOf(path);
  Text shortName = kTemporaryPrefix;
  for (int i = 0; i < kTemporaryLetters; ++i) shortName += "X";
  // A text that reaches its limit drops characters, so the joined count falls short of the sum
  // exactly when the path does not fit.
  return (directory + shortName).chars == directory.chars + shortName.chars;
}

bool CreateTemporaryBeside(const Text& path, FileObject& file) {
  file = FileObject{};
  if (!NamesAFile(path) || !TemporaryBesideFits(path)) return false;
  char name[sizeof path.bytes];
  const int handle = CreateTemporaryFile(*files, path.c_str(), kTemporaryPrefix, name, sizeof name);
  if (handle < 0) return false;
  file = FileObject{name, handle};
  return true;
}

void ForgetTemporary(const Text& path) { ForgetTemporaryFile(path.c_str()); }

void ForEachTemporary(void (*remove)(const char* path)) { ForEachTemporaryFile(remove); }

Text BaseNameOf(const Text& typed) {
  const char* slash = std::strrchr(typed.c_str(), '/');
  int stemStart = slash ? static_cast<int>(slash - typed.c_str()) + 1 : 0;
  char stem[sizeof typed.bytes];
  int length = 0;
  // Only dots after the last slash count: "a.b/rose.v2.bmp" gives "a.b/ROSE", and ".bmp" gives an
  // empty stem.
  for (int i = stemStart; i < typed.size && typed.bytes[i] != '.'; ++i) {
    char c = typed.bytes[i];
    stem[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  }
  Text base;
  base.Append(typed.bytes, stemStart);
  base.Append(stem, length);
  return base;
}

void MakeFileNames(const Text& typed) {
  baseName = BaseNameOf(typed);
  pictureName = baseName + ".BMP";
  // The new bindings overwrite the handles without closing them, so the files must be closed
  // before this.
  PictureFile = FileObject{pictureName, -1};
  DstFile = FileObject{baseName + ".DST", -1};
  ColourListFile = FileObject{baseName + ".TXT", -1};
  PreviewFile = PictureFile;
}

bool OpenPictureFile() {
  // Checked here too, because the lookups below would see only the part before a zero byte.
  if (!NamesAFile(pictureName)) return false;
  if (OpenFile(PictureFile, OpenMode::ReadOnly)) {
    PreviewFile = FileObject{PictureFile.path, -1};
    return true;
  }
  // Stops here so that a differently cased neighbour is not opened in place of the named file.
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
  // With "pics/ROSE.BMP" missing and "Rose.bmp" found, both bindings become "pics/Rose.bmp";
  // pictureName and the output names keep their upper case.
  PictureFile = FileObject{path, -1};
  PreviewFile = FileObject{path, -1};
  return OpenFile(PictureFile, OpenMode::ReadOnly);
}
