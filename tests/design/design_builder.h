// Small designs built in tests: records at absolute positions and their threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

namespace design_test {

using K = DesignRecordKind;

inline Design Make(std::vector<DesignRecord> records, std::vector<ThreadColour> colours = {},
                   std::string name = "") {
  Design d;
  d.name = std::move(name);
  d.records = std::move(records);
  for (ThreadColour c : colours) {
    DesignThread t;
    t.rgb = c;
    t.known = true;
    d.threads.push_back(t);
  }
  FinishDesign(d);
  return d;
}

// Stitches, a trim, a jump longer than JEF's and EXP's byte, a colour change and a stitch
// longer than PEC's short form; red, then blue; a Czech name.
inline Design SmallDesign() {
  return Make({{K::Stitch, 10, 0},
               {K::Stitch, 10, 20},
               {K::Trim, 10, 20},
               {K::Jump, 300, 20},
               {K::Stitch, 305, 25},
               {K::ColourChange, 305, 25},
               {K::Stitch, 305, -45},
               {K::End, 305, -45}},
              {{200, 0, 0}, {0, 0, 200}}, "Květina");
}

// A jump whose PEC bytes hold 0xFE 0xB0 inside it (9F FE 9F B0), a colour change between two
// needles of one colour (white), a stitch of -80 in y.
inline Design HazardDesign() {
  return Make({{K::Jump, -2, 80},
               {K::Stitch, -4, 80},
               {K::ColourChange, -4, 80},
               {K::Stitch, -4, 0},
               {K::End, -4, 0}},
              {{255, 255, 255}, {255, 255, 255}}, "KOLO");
}

}  // namespace design_test
