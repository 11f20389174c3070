/*
 * Takes a list of paths with their bytes and goes over it several times, so that what can fail is
 * tried before what cannot be undone. A check for folders comes first, then pass 0 opens every
 * named path and fills the temporaries. Pass 1 writes the standard output and the direct paths,
 * and a last loop commits the temporaries. The first failure ends the whole run with the text from
 * Fault, which gets its reason from errno.
 */
#include "app/view_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/files_posix.h"
#include "platform/safe_file.h"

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
  return (path == "-" ? std::string("standardní výstup") : path) + ": nelze zapsat (" + why + ")";
}

bool WriteStandardOutput(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    // A signal came before any byte was taken, so the same range is offered again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, and the caller would report an old one.
      if (n == 0) errno = EIO;
      return false;
    }
    // A pipe may take less than it was offered: with 10 of 25 bytes taken, the next turn offers
    // the remaining 15.
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string WriteOutputs(const std::vector<OutputFile>& files) {
  PosixFileSystem system;
  SafeWriteRules rules;
  rules.temporaryPrefix = ".nitovka-view-";
  rules.followNames = true;
  // A folder under an output's name would fail only at its rename, after earlier outputs
  // were already in place.
  for (const OutputFile& file : files) {
    if (file.path != "-" && system.KindOf(file.path.c_str()) == PathKind::Directory) {
      return Fault(file.path, EISDIR);
    }
  }
  // The temporaries first, so that a fault leaves every file as it was; the direct ones, which
  // cannot be undone, once those are whole.
  std::vector<std::unique_ptr<SafeFileWrite>> writes(files.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < files.size(); ++i) {
      const OutputFile& file = files[i];
      if (file.path == "-") {
        if (pass == 1 && !WriteStandardOutput(file.bytes)) return Fault(file.path, errno);
        continue;
      }
      if (pass == 0) {
        writes[i] = std::make_unique<SafeFileWrite>(system, file.path.c_str(), rules);
        if (!writes[i]->Open()) return Fault(file.path, errno);
        // A direct path is opened in pass 0 but gets no bytes until pass 1, so one that cannot be
        // opened stops the run before anything is written.
        if (writes[i]->direct()) continue;
      } else if (!writes[i]->direct()) {
        continue;
      }
      if (!writes[i]->Write(file.bytes.data(), static_cast<int64_t>(file.bytes.size()))) {
        // Saved before Drop, whose own calls may change errno; 0 becomes EIO so that the message
        // doesn't give success as its reason.
        const int error = errno == 0 ? EIO : errno;
        writes[i]->Drop();
        return Fault(file.path, error);
      }
      if (pass == 1 && !writes[i]->Commit()) return Fault(file.path, errno);
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    // The entry of "-" stays null, and direct paths were committed in pass 1.
    if (writes[i] && !writes[i]->direct() && !writes[i]->Commit())
      return Fault(files[i].path, errno);
  }
  return "";
}
