#include "app/view_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Fault(const std::string& path, int error) {
  const char* why = nullptr;
  switch (error) {
    case ENOENT: why = "složka neexistuje"; break;
    case ENOTDIR: why = "cesta vede přes soubor, ne složku"; break;
    case EACCES:
    case EPERM: why = "chybí oprávnění"; break;
    case EISDIR: why = "je to složka"; break;
    case ENOSPC: why = "disk je plný"; break;
    case EDQUOT: why = "kvóta na disku je vyčerpána"; break;
    case EFBIG: why = "soubor by byl větší, než systém dovolí"; break;
    case EROFS: why = "disk je jen pro čtení"; break;
    default: why = std::strerror(error);
  }
  return path + ": nelze zapsat (" + why + ")";
}

// The folder part of `path` with its slash, or "" for the current folder.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Creates and fills a temporary file beside `file.path`; returns its name, or "" and a fault.
std::string WriteTemporary(const OutputFile& file, std::string& fault) {
  std::string name = FolderOf(file.path) + ".nitovka-view-XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) {
    fault = Fault(file.path, errno);
    return "";
  }
  // mkstemp makes the file private; an output gets the modes of any new file.
  mode_t mask = umask(0);
  umask(mask);
  size_t done = 0;
  int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  while (error == 0 && done < file.bytes.size()) {
    ssize_t n = write(fd, file.bytes.data() + done, file.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(name.c_str());
    fault = Fault(file.path, error);
    return "";
  }
  return name;
}

}  // namespace

std::string WriteOutputs(const std::vector<OutputFile>& files) {
  // A folder under an output's name would fail only at its rename, after earlier outputs
  // were already in place.
  for (const OutputFile& file : files) {
    struct stat info;
    if (stat(file.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return Fault(file.path, EISDIR);
    }
  }
  std::vector<std::string> temporaries;
  std::string fault;
  for (const OutputFile& file : files) {
    std::string name = WriteTemporary(file, fault);
    if (name.empty()) break;
    temporaries.push_back(name);
  }
  for (size_t i = 0; fault.empty() && i < files.size(); ++i) {
    if (rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
      fault = Fault(files[i].path, errno);
    } else {
      temporaries[i].clear();
    }
  }
  for (const std::string& name : temporaries) {
    if (!name.empty()) unlink(name.c_str());
  }
  return fault;
}
