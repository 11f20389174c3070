// The design model of a DST file that ReadDst has read.
#pragma once

#include <vector>

#include "design/design.h"
#include "design/formats/dst_reader.h"
#include "design/thread_colours.h"

// The model of a DST file read by ReadDst, with the colours of its colour list (`listed`, may be
// empty) for its blocks and the fixed palette past the list's end. Stitches, jumps, colour
// changes, sequin records and the end map one to one; a zero-length jump (the converter's trim
// marker, and how DST writers mark a trim) becomes a Trim. The name is the LA field without its
// trailing spaces; the reader's warnings and notes come along.
Design DesignFromDst(const DstDesign& dst, const std::vector<ThreadColour>& listed);
