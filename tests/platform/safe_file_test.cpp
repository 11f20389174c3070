// The temporaries of SafeFileWrite are tracked for a signal handler while they exist: from
// their creation to their rename or removal.
#include "platform/safe_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files_posix.h"
#include "support/bmp_builder.h"

namespace {

// The callback captures nothing, so it reaches the vector through static storage; clearing it
// first keeps the paths of an earlier call out of the result.
std::vector<std::string> Tracked() {
  static std::vector<std::string> paths;
  paths.clear();
  ForEachTemporaryFile([](const char* path) { paths.push_back(path); });
  return paths;
}

TEST(SafeFileWrite, TemporaryTrackedUntilRenamedOrRemoved) {
  TempDir dir;
  PosixFileSystem files;
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "drop");
    const std::string target = dir.File("VZOR.DST");
    SafeFileWrite write(files, target.c_str(), SafeWriteRules{});
    ASSERT_TRUE(write.Open());
    const std::vector<std::string> during = Tracked();
    ASSERT_EQ(during.size(), 1u);
    // A search from position 0 backwards can match at the front alone, so this tests for a prefix:
    // the temporary lies in the target's own folder.
    EXPECT_EQ(during[0].rfind(dir.File(kTemporaryPrefix), 0), 0u) << during[0];
    EXPECT_TRUE(FileExists(during[0]));
    ASSERT_TRUE(write.Write("abc", 3));
    if (commit) {
      EXPECT_TRUE(write.Commit());
      EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'a', 'b', 'c'}));
    } else {
      write.Drop();
    }
    // Either ending must take the path off the disk and off the tracked list.
    EXPECT_FALSE(FileExists(during[0]));
    EXPECT_TRUE(Tracked().empty());
  }
}

}  // namespace
