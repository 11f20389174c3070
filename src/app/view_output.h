// Writing the viewer's output files: whole files or none.
#pragma once

#include <string>
#include <vector>

struct OutputFile {
  std::string path;
  std::string bytes;
};

// Writes every file through a temporary file in its own folder, then renames each into place.
// Nothing is renamed unless every temporary file was written whole; on any failure no
// temporary file is left and no partial output exists. Returns "" or a one-line fault naming
// the file.
std::string WriteOutputs(const std::vector<OutputFile>& files);
