// Writing the viewer's output files: whole files or none.
#pragma once

#include <string>
#include <vector>

struct OutputFile {
  std::string path;  // "-": the standard output
  std::string bytes;
};

// Writes every file through a temporary file beside it, then renames each into place; a
// symbolic link's target is replaced and the link kept. Nothing is renamed unless every
// temporary file was written whole; on any failure no temporary file is left and no partial
// output exists. A device, a pipe, a name under /dev/ (such as /dev/stdout) and "-" are
// written directly, after the temporaries. Returns "" or a one-line fault naming the file.
std::string WriteOutputs(const std::vector<OutputFile>& files);
