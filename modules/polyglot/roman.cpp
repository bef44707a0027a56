/*
 * Rewrites the number at the start of a text: a Roman numeral becomes decimal digits, and a count
 * of minutes or seconds becomes colon-separated fields. Both functions carry the remainder of the
 * text over unchanged and share no state.
 */
#include "modules/polyglot/roman.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tessivane {

namespace {
int romanDigit(char c) {
    switch (c) {
    case 'I':
    case 'i':
        return 1;
    case 'V':
    case 'v':
        return 5;
    case 'X':
    case 'x':
        return 10;
    case 'L':
    case 'l':
        return 50;
    case 'C':
    case 'c':
        return 100;
    case 'D':
    case 'd':
        return 500;
    case 'M':
    case 'm':
        return 1000;
    default:
        return 0;
    }
}
} // namespace

size_t readRoman(const char *text, char *out) {
    if (out)
        out[0] = 0;
    if (!text || !*text || !out)
        return 0;
    size_t n = 0;
    long long value = 0;
    while (romanDigit(text[n])) {
        int d = romanDigit(text[n]);
        // A digit smaller than its right neighbour is subtracted, so "XIVth" gives 10 - 1 + 5 = 14
        // and comes out as "14th". Reading n + 1 stays inside the text because text[n] is not the
        // NUL.
        int next = romanDigit(text[n + 1]);
        value += next > d ? -d : d;
        ++n;
        if (value > LLONG_MAX / 2)
            return 0; // absurdly long numerals are not read
    }
    if (value <= 0)
        return 0;
    int digits = snprintf(out, 32, "%lld", value);
    size_t rest = strlen(text + n);
    memcpy(out + digits, text + n, rest + 1);
    return digits + rest;
}

int normaliseDuration(DurationText &duration, const char *text, size_t length, char unit) {
    if (!text)
        return 101;
    // The number is read from a terminated copy, so that it cannot run past length.
    std::string copy(text, length);
    char *endPointer = nullptr;
    errno = 0;
    long long parsed = strtoll(copy.c_str(), &endPointer, 10);
    // An overflowing number is saturated by strtoll and so fails this range test too; both 32-bit
    // limits are themselves refused.
    if (endPointer == copy.c_str() || parsed >= INT32_MAX || parsed <= INT32_MIN)
        return 101;
    long value = static_cast<long>(parsed);
    size_t numberEnd = endPointer - copy.c_str();
    const char *suffix = text + numberEnd;
    int suffixLength = static_cast<int>(length - numberEnd);
    try {
        // Makes room for the longest result: "99999" seconds grows by three characters, to
        // "27:46:39".
        duration.text.assign(length + 4, '\0');
    } catch (const std::bad_alloc &) {
        return -1;
    }
    // Returns 1 and 102 leave the text empty from here on, so the caller has to read its own copy.
    duration.text.clear();
    auto write = [&](const char *format, long a, long b, long c, int fields) {
        char buffer[64];
        int n = fields == 3 ? snprintf(buffer, sizeof buffer, format, a, b, c)
                            : snprintf(buffer, sizeof buffer, format, a, b);
        duration.text.assign(buffer, n);
        duration.text.append(suffix, suffixLength);
    };
    switch (unit) {
    case 'h':
        return 1;
    case 'm': {
        long hours = value / 60;
        if (hours == 0)
            return 1;
        write("%ld:%ld", hours, labs(value % 60), 0, 2);
        duration.format = "hm";
        return 0;
    }
    case 's': {
        // Division truncates toward zero, so the leading field keeps the sign and labs strips it
        // from the others: -90 gives minutes -1 and seconds -30, written "-1:30". Fields are not
        // padded; 3605 gives "1:0:5".
        long hours = value / 3600;
        long minutes = (value % 3600) / 60;
        long seconds = value % 60;
        if (hours != 0) {
            write("%ld:%ld:%ld", hours, labs(minutes), labs(seconds), 3);
            duration.format = "hms";
        } else if (minutes == 0) {
            return 1;
        } else {
            write("%ld:%ld", minutes, labs(seconds), 0, 2);
            duration.format = "ms";
        }
        return 0;
    }
    default:
        return 102;
    }
}

} // namespace tessivane
