#pragma once
// How each cp1252 byte is spoken when a Dutch word is read letter by letter: a transcription in
// the Dutch phoneme alphabet, indexed by byte value (the empty text where none is given).

namespace tessivane {

extern const char *const nl_codeStrings[256];

} // namespace tessivane
