#include "modules/ha/ha_pronounce.h"

#include "modules/polyglot/phonotactics.h"

namespace tessivane {

// The number of "$Revision: 25930 $", with its blank and dollar sign; Zarma's is the same.
const char hausaPronounceTestRevision[] = "25930 $";

int haIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tags,
                      const char *transcription, size_t length, const char *wordTags) {
    return isPronounceableMatching("N..", alphabet, tags, transcription, length, wordTags);
}

} // namespace tessivane
