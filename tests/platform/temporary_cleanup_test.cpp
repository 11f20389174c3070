// A signal that ends the program while an output is half written removes its temporary and
// ends with 128 + the signal, the target left as it was.
#include "platform/temporary_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files_posix.h"
#include "platform/safe_file.h"
#include "support/bmp_builder.h"

namespace {

TEST(TemporaryCleanup, EndingSignalRemovesTheHalfWrittenTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const std::string target = dir.File("VZOR.PNG");
    WriteFileBytes(target, {'o', 'l', 'd'});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RemoveTemporariesOnEndingSignals(false);
      PosixFileSystem files;
      SafeFileWrite write(files, target.c_str(), SafeWriteRules{});
      if (!write.Open() || !write.Write("new", 3)) _exit(1);
      raise(signal);
      _exit(2);  // not reached: the handler ends the program
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"VZOR.PNG"}));
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
}

}  // namespace
