// Shrinking, image size fields, shade reduction and the preview pictures.
#pragma once

#include <cstdint>

// Horizontal half of the shrinking by `reduceFactor` (the shrink factor; the loader did the
// vertical half) and the new size.
void ShrinkPicture(int32_t reduceFactor);
// Sets the header fields biSizeImage and bfSize for the current picture size; nothing is
// resized (the name is kept from the file's terms).
void UpdateImageSize();
// Keeps the top three bits of every colour byte of the picture.
void ReduceShades();
// Writes the current picture into PreviewFile (in the dialogue the picture file itself); a
// failure is shown in red and the run goes on. True when the whole preview was written.
bool WritePreview();
