/*
 * Turns the text of markup attributes into numbers: times and break strengths into milliseconds,
 * prosody settings into a ProsodyValue, say-as names into codes. The prosody parsers reset their
 * output, try a table of names, then the forms with a unit or a percent sign, and lean on
 * parseMarkupNumber for the digits. Names and units match in exact case. A parser that returns
 * false may already have changed its output, so callers should use it only after true.
 * prosodyFactor then reduces a parsed value to a multiplier.
 */
#include "engine/markup/markup_values.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tessivane {

namespace {

// The size test comes first because the subtraction would otherwise wrap and substr would throw.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Strips just these four characters, whatever the locale. The result is a view into the caller's
// text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

struct Named {
    std::string_view name; // its length known, so a look-up compares lengths before bytes
    double value;
};

// A miss leaves value untouched, so a caller can pass its output field directly and go on to try
// other forms.
bool findNamed(std::string_view text, const Named *table, size_t count, double &value) {
    for (size_t i = 0; i < count; i++)
        if (text == table[i].name) {
            value = table[i].value;
            return true;
        }
    return false;
}

} // namespace

// Takes an optional sign, digits and at most one point, but no exponent: "-2", ".5" and "5." pass,
// "." and "1e3" do not.
bool parseMarkupNumber(std::string_view text, double &value) {
    text = trim(text);
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        i++;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        i++, digits++;
    if (i < text.size() && text[i] == '.') {
        i++;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            i++, digits++;
    }
    // Requiring a digit also proves that text is not empty, which front() below relies on. The
    // length limit applies after trimming.
    if (digits == 0 || i != text.size() || text.size() > 64)
        return false;
    // The form is checked above; from_chars rounds as strtod does, without a copy or the locale.
    std::string_view number = text.front() == '+' ? text.substr(1) : text;
    // from_chars accepts a leading minus but no plus, hence the view without it.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
        return false;
    return std::isfinite(value);
}

// Rounds to the nearest millisecond: "1.5s" gives 1500 and "2.5ms" gives 3, while "250" passes
// only with bareMillis. A minus sign is refused even before zero, and millis is written only on
// success.
bool parseMarkupTime(std::string_view text, bool bareMillis, int &millis) {
    text = trim(text);
    double scale;
    // "ms" has to be tested before "s", which it also ends in; otherwise "20ms" would leave "20m"
    // and fail.
    if (endsWith(text, "ms")) {
        scale = 1.0;
        text.remove_suffix(2);
    } else if (endsWith(text, "s")) {
        scale = 1000.0;
        text.remove_suffix(1);
    } else if (bareMillis) {
        scale = 1.0;
    } else {
        return false;
    }
    double value;
    if (text.empty() || text.front() == '-' || !parseMarkupNumber(text, value))
        return false;
    double ms = std::round(value * scale);
    // Compared while still a double, because converting one that does not fit an int is undefined.
    if (ms > 2147483647.0)
        return false;
    millis = static_cast<int>(ms);
    return true;
}

bool parseBreakStrength(std::string_view text, int &millis) {
    static const Named strengths[] = {{"none", 0},     {"x-weak", 50},  {"weak", 150},
                                      {"medium", 300}, {"strong", 600}, {"x-strong", 1000}};
    double value;
    if (!findNamed(trim(text), strengths, std::size(strengths), value))
        return false;
    // The table holds small whole numbers, so the cast from double loses nothing.
    millis = static_cast<int>(value);
    return true;
}

namespace {

// "+10%", "80%": with a sign a change of the current value, without one a share of it.
bool parsePercent(std::string_view text, double &factor) {
    if (!endsWith(text, "%"))
        return false;
    text.remove_suffix(1);
    double value;
    if (!parseMarkupNumber(text, value))
        return false;
    // The sign decides the reading: "+10%" gives 1.1 but "10%" gives 0.1. A cut below zero, such
    // as "-150%" giving -0.5, is refused.
    bool signedChange = !text.empty() && (text.front() == '+' || text.front() == '-');
    factor = signedChange ? 1.0 + value / 100.0 : value / 100.0;
    return factor >= 0.0;
}

} // namespace

// A bare number is the factor itself, so "2" doubles the rate, and a signed one is refused. The
// result has to be above zero, which rules out "-100%" although parsePercent accepts it.
bool parseProsodyRate(std::string_view text, ProsodyValue &value) {
    static const Named rates[] = {{"x-slow", 0.5}, {"slow", 0.75},  {"medium", 1.0},
                                  {"fast", 1.25},  {"x-fast", 1.5}, {"default", 1.0}};
    text = trim(text);
    value = ProsodyValue();
    if (findNamed(text, rates, std::size(rates), value.value))
        return true;
    if (parsePercent(text, value.value))
        return value.value > 0.0;
    double number;
    if (parseMarkupNumber(text, number) && text.front() != '+' && text.front() != '-' &&
        number > 0.0) {
        value.value = number;
        return true;
    }
    return false;
}

bool parseProsodyPitch(std::string_view text, ProsodyValue &value) {
    static const Named pitches[] = {{"x-low", 0.7}, {"low", 0.85},   {"medium", 1.0},
                                    {"high", 1.15}, {"x-high", 1.3}, {"default", 1.0}};
    text = trim(text);
    value = ProsodyValue();
    if (findNamed(text, pitches, std::size(pitches), value.value))
        return true;
    if (parsePercent(text, value.value))
        return true;
    bool signedValue = !text.empty() && (text.front() == '+' || text.front() == '-');
    // Hertz come in two forms: "120Hz" is an absolute value and must be above zero, "-20Hz" is a
    // change. The number is parsed first because the comparison reads its result.
    if (endsWith(text, "Hz")) {
        value.kind = PROSODY_HERTZ;
        value.relative = signedValue;
        return parseMarkupNumber(text.substr(0, text.size() - 2), value.value) &&
               (signedValue || value.value > 0.0);
    }
    // Semitones are only ever a change, so "+2st" passes and "2st" is refused.
    if (endsWith(text, "st")) {
        value.kind = PROSODY_SEMITONES;
        return signedValue && parseMarkupNumber(text.substr(0, text.size() - 2), value.value);
    }
    return false;
}

bool parseProsodyVolume(std::string_view text, ProsodyValue &value) {
    static const Named volumes[] = {{"silent", 0.0}, {"x-soft", 0.25}, {"soft", 0.5},
                                    {"medium", 1.0}, {"loud", 1.5},    {"x-loud", 2.0},
                                    {"default", 1.0}};
    text = trim(text);
    value = ProsodyValue();
    if (findNamed(text, volumes, std::size(volumes), value.value))
        return true;
    // Decibels need a sign too: "+6dB" passes, "6dB" does not.
    if (endsWith(text, "dB")) {
        value.kind = PROSODY_DECIBELS;
        std::string_view number = text.substr(0, text.size() - 2);
        return !number.empty() && (number.front() == '+' || number.front() == '-') &&
               parseMarkupNumber(number, value.value);
    }
    if (parsePercent(text, value.value))
        return true;
    double number;
    if (!parseMarkupNumber(text, number))
        return false;
    // A plain level runs from 0 to 100 with 100 the normal volume; a signed one changes it.
    bool signedChange = text.front() == '+' || text.front() == '-';
    // Unlike a bare rate, a bare volume is divided by 100: "50" gives 0.5 and "120" is refused,
    // yet "+20" gives 1.2. "-150" would give -0.5 and is refused.
    value.value = signedChange ? 1.0 + number / 100.0 : number / 100.0;
    return value.value >= 0.0 && (signedChange || number <= 100.0);
}

// Semitones double the factor every 12 steps, so +12 gives 2.0 and -12 gives 0.5. Decibels are
// read as an amplitude ratio: +20 gives 10.0.
double prosodyFactor(const ProsodyValue &value) {
    switch (value.kind) {
    case PROSODY_FACTOR:
        return value.value;
    case PROSODY_SEMITONES:
        return std::pow(2.0, value.value / 12.0);
    case PROSODY_DECIBELS:
        return std::pow(10.0, value.value / 20.0);
    // Hertz cannot become a factor without a base pitch, so the result is neutral and callers have
    // to check the kind themselves.
    case PROSODY_HERTZ:
        return 1.0;
    }
    return 1.0;
}

// Several names share a code, and 0 means the name is not in the table. The text is not trimmed
// here, so " date" gives 0.
int sayAsInterpretCode(std::string_view interpretAs) {
    static const struct {
        const char *name;
        int code;
    } codes[] = {{"date", 1},       {"time", 2},      {"telephone", 3},
                 {"characters", 4}, {"spell-out", 4}, {"letters", 4},
                 {"cardinal", 5},   {"number", 5},    {"ordinal", 6}};
    for (const auto &c : codes)
        if (interpretAs == c.name)
            return c.code;
    return 0;
}

} // namespace tessivane
