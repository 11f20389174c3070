// The OXS file, the open XML chart format that cross-stitch apps read: its facts in one place.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <chart>
//     <format comments01="..."/>
//     <properties oxsversion="1.0" software="Nitovka" chartwidth="W" chartheight="H"
//                 charttitle="..." author="" copyright="" stitchesperinch="14" palettecount="N"/>
//     <palette>
//       <palette_item index="0" number="cloth" name="cloth" color="FFFFFF"/>
//       <palette_item index="1" number="DMC    310" name="Black" color="000000" strands="2"
//                     symbol="■" bscolor="000000" bsstrands="1"/>
//     </palette>
//     <fullstitches>
//       <stitch x="0" y="0" palindex="1"/>
//     </fullstitches>
//     <partstitches/> <backstitches/> <ornaments_inc_knots_and_beads/> <commentboxes/>
//   </chart>
//
// Index 0 of the palette is the cloth and every stitch names an index of 1 or more; x counts
// columns from the left and y rows from the top, both from 0. `number` is the brand padded to
// seven characters and the floss number; `color` six hex digits without "#"; stitches per inch
// are the fabric's count; `palettecount` counts the floss items, without the cloth.
#pragma once

#include <cstddef>

namespace oxs_format {

constexpr const char* kSoftware = "Nitovka";
// The brand and the number: "DMC" + 4 spaces + "310".
constexpr size_t kBrandWidth = 7;

}  // namespace oxs_format
