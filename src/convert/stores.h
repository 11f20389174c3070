// The converter's stores as a whole.
#pragma once

// Every store of the converter as before a run: the picture and its header, the answers, the
// names and file objects (forgotten, not closed), the census and the needle palette, the stitch
// records with the needle position, extents and trims, the tracer's state and the start index,
// the DST header and its label. A run begins with it; tests call it to start from a clean state.
void ResetStores();
