// Code page 852, the console encoding of the program's Czech texts.
#pragma once

#include "base/text.h"

// Converts UTF-8 text to code page 852 bytes into `out` (at least text.size + 1 bytes);
// characters that the code page lacks become "?". Returns the number of bytes.
int Utf8ToCp852(const Text& text, char* out);

// True when the locale's character set names code page 852.
bool IsCp852Codeset(const char* codeset);
