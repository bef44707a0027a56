#pragma once
// What the Arabic transliteration scanner shares with its driver.
#include "modules/polyglot/transliteration_buffers.h"

namespace tessivane {

// The extra data of the scanner; its passes: 0 chat alphabet, 1 marks, 2 alef and article, 3 sun
// letters.
using ArTransliterationContext = TransliterationBuffers;

} // namespace tessivane
