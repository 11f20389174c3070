// Texts of the viewer: those that come from a file's bytes (a design's name, a file name) as
// UTF-8 checks, a printable form and a JSON string, and figures with a fixed number of decimals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Length of the valid UTF-8 sequence at bytes[at] (1 to 4), or 0 when the bytes there are not
// one: a stray or missing continuation byte, an overlong form, a surrogate, past U+10FFFF.
// Requires: at < bytes.size().
size_t Utf8SequenceLength(const std::string& bytes, size_t at);

// Appends the code point `c` (at most U+FFFF) as UTF-8.
void AppendUtf8(std::string& text, uint32_t c);

// A name from a file's header as UTF-8: kept when it is valid UTF-8, else read as code page 852
// (how DOS-era Czech writers, and this program's dialogue, stored names).
std::string HeaderNameText(const std::string& bytes);

// `bytes` with every byte that is not valid UTF-8 as U+FFFD and every control character as
// "?", so that the text always shows.
std::string PrintableText(const std::string& bytes);

// PrintableText of `bytes` as a directional isolate (U+2068 ... U+2069), so that a
// right-to-left mark or override inside cannot reorder the text around it.
std::string IsolatedText(const std::string& bytes);

// A JSON string literal of `text` that can stand inside an HTML script element: valid UTF-8 is
// kept, any other byte is read as Latin-1 (nothing is lost), and controls, quotes, backslashes
// and the characters < > & are escaped.
std::string JsonString(const std::string& text);

// `value` with `decimals` places and `point` between the whole and the fraction ("." for JSON,
// "," in Czech); never "-0". Independent of the C locale.
std::string DecimalText(double value, int decimals, char point);

// A count and its noun in the Czech form for it: `one` for 1, `few` for 2 to 4 and `many` for
// the rest ("1 steh", "3 stehy", "5 stehů", "0 stehů").
std::string CountText(long count, const char* one, const char* few, const char* many);

// A sewing time: "12,5 min" under an hour, "7 h 33 min" (whole minutes, two digits) from one.
std::string MinutesText(double minutes);
