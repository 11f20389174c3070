// Code page 852, the console encoding of the program's Czech texts.
#pragma once

#include "base/text.h"

// Converts UTF-8 text to code page 852 bytes into `out` (at least text.size + 1 bytes);
// characters that the code page lacks become "?". Returns the number of bytes.
int Utf8ToCp852(const Text& text, char* out);
// The same for `size` bytes of UTF-8 at `utf8` (out: at least size + 1 bytes).
int Utf8ToCp852(const char* utf8, int size, char* out);

// Converts `count` code page 852 bytes to UTF-8 into `out` (at least 3 * count + 1 bytes,
// zero-terminated). Every byte has its character, so converting back gives the same bytes.
// Returns the number of bytes written.
int Cp852ToUtf8(const char* bytes, int count, char* out);

// True when the locale's character set names code page 852.
bool IsCp852Codeset(const char* codeset);
