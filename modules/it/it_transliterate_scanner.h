#pragma once
// What the Italian transliteration scanner shares with its driver.
#include "modules/polyglot/transliteration_buffers.h"

namespace tessivane {

// The extra data of the scanner; its passes: 0 apostrophes, 1 final accents, 2 accent signs.
using ItTransliterationContext = TransliterationBuffers;

} // namespace tessivane
