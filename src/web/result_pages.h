// What the page shows of a converted design, made by the viewer's own code: the player page
// and the JSON summary, as nitovka-view writes them for the DST and its colour list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResultPages {
  bool ok = false;         // false when the DST cannot be read
  std::string playerPage;  // nitovka-view --html
  std::string json;        // nitovka-view --json
};

// `fileName`: the design file's name as the pages show it.
ResultPages ResultPagesOf(const std::vector<uint8_t>& dst, const std::vector<uint8_t>& colourList,
                          const std::string& fileName);
