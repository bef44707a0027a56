#pragma once
// The spoken name of every cp1256 byte in the Arabic phoneme alphabet, by which a word that
// cannot be read letter to sound is spelt.

namespace tessivane {

extern const char *const arCodeStrings[256];

} // namespace tessivane
