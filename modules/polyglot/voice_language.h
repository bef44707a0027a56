#pragma once
// The language of a voice a module is told to change to.
#include "kernel/core/reporter.h"
#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"

namespace tessivane {

// The language of the voice with this index; an index without a voice language is reported and
// thrown as code 5.
inline const LanguageTag &voiceLanguageAt(const ProcessingModule &module, int voiceIndex) {
    const LanguageTag *language = nullptr;
    try {
        language = &module.getVoiceLanguageByIndex(voiceIndex);
    } catch (int) {
        language = nullptr;
    }
    if (!language || !language->tagText())
        fail(&module, ERR_MISUSE, "voice language not found for voice index %d", voiceIndex);
    return *language;
}

} // namespace tessivane
