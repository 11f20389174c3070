// Frees Cairo's and Fontconfig's caches when the test binary ends, as the program does, so that
// the leak checker of the sanitizer build reports only real leaks of the tests and the code.
#include <gtest/gtest.h>

#include "draw/drawing_caches.h"

namespace {

class DrawingCaches : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseDrawingCaches(); }
};

const ::testing::Environment* const kDrawingCaches =
    ::testing::AddGlobalTestEnvironment(new DrawingCaches);

}  // namespace
