#pragma once
#include <cstddef>
#include <string>

namespace tessivane {

// Writes text with its leading Roman numeral in decimal digits into out (room for the digits,
// the rest of the text and a NUL); the length written, or 0 without a positive numeral.
size_t readRoman(const char *text, char *out);

// A count of minutes or seconds rewritten into hours, minutes and seconds.
struct DurationText {
    std::string text;
    const char *format = nullptr; // "hms", "hm" or "ms"
};

// 0 when a new text and format were written, 1 to read the text unchanged, 101 when it does
// not begin with a number, 102 for a unit other than 'h', 'm' or 's', -1 without memory.
int normaliseDuration(DurationText &duration, const char *text, size_t length, char unit);

} // namespace tessivane
