#pragma once
// Conversion of markup attribute values. Each converter returns true with the value stored, or
// false when the text is not of the accepted form; the caller reports the failure.
#include <string_view>

namespace tessivane {

// XML's white space: space, tab, line feed and carriage return.
inline bool isMarkupSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A time designation: "300ms", "1.5s", in SSML 1.1 also with a leading "+"; with bareMillis a
// plain number counts as milliseconds. Result in whole milliseconds (rounded), 0 to 2^31-1.
bool parseMarkupTime(std::string_view text, bool bareMillis, int &millis);

// A number with optional sign and fraction, nothing else.
bool parseMarkupNumber(std::string_view text, double &value);

// break strength: none, x-weak, weak, medium, strong, x-strong as a pause in milliseconds.
bool parseBreakStrength(std::string_view text, int &millis);

// How a prosody value is expressed.
enum ProsodyValueKind {
    PROSODY_FACTOR,    // a multiplier of the current value (named levels, percent, plain numbers)
    PROSODY_HERTZ,     // an offset in Hz ("+20Hz", "-10Hz") or an absolute frequency ("120Hz")
    PROSODY_SEMITONES, // an offset in semitones ("+2st")
    PROSODY_DECIBELS,  // an offset in dB ("+6dB")
};

struct ProsodyValue {
    ProsodyValueKind kind = PROSODY_FACTOR;
    double value = 1.0;
    bool relative = true; // false for an absolute frequency
};

// prosody rate: x-slow ... x-fast, default, "80%" (speed in percent), "+10%", a plain factor.
bool parseProsodyRate(std::string_view text, ProsodyValue &value);
// prosody pitch and range: x-low ... x-high, default, "+10%", "+20Hz", "120Hz", "+2st".
bool parseProsodyPitch(std::string_view text, ProsodyValue &value);
// prosody volume: silent, x-soft ... x-loud, default, "+6dB", "50%", "+10", a plain 0-100 level.
bool parseProsodyVolume(std::string_view text, ProsodyValue &value);

// The value as a multiplier of a base: factors as they are, semitones and decibels converted,
// Hz offsets as 1.
double prosodyFactor(const ProsodyValue &value);

// say-as interpret-as as the interpretAs code of SAY_AS items: 1 date, 2 time, 3 telephone,
// 4 characters (also "spell-out", "letters"), 5 cardinal (also "number"), 6 ordinal, 0 other.
int sayAsInterpretCode(std::string_view interpretAs);

} // namespace tessivane
