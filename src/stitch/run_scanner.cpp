#include "stitch/run_scanner.h"

int32_t ScanRun(int32_t, int32_t, bool, RunContacts& contacts) {
  contacts = {};
  return 0;
}
RunEnds ProbeRunEnds(int32_t, int32_t, int32_t, int32_t) { return {}; }
void MarkStitched(int32_t, int32_t, int32_t) {}
