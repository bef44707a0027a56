#include "modules/nl/nl_pronounce.h"

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/nl/nl_phonotactics.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/transcription_parser.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

constexpr int MAX_SEQUENCES = 100;
// Transcriptions up to this many bytes enumerate into a buffer on the stack.
constexpr size_t SHORT_TRANSCRIPTION = 127;

class PhonotacticVisitor : public SequenceVisitor {
public:
    explicit PhonotacticVisitor(const PhonemeAlphabet &alphabet) : alphabet(alphabet) {}
    int visit(const int32_t *sequence, size_t length, void *) override {
        return nl_checkPhonotactics(alphabet, sequence, length);
    }

private:
    const PhonemeAlphabet &alphabet;
};

} // namespace

int nl_isPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                       size_t length, const char *tags) {
    if (!tags || tagSet.matchList("N.....", tags) != 1)
        return 1;
    TranscriptionParser parser(&alphabet);
    parser.parse(text, length);
    PhonotacticVisitor visitor(alphabet);
    std::array<int32_t, SHORT_TRANSCRIPTION> shortBuffer;
    std::vector<int32_t> longBuffer;
    int32_t *buffer = shortBuffer.data();
    size_t size = shortBuffer.size();
    if (length > SHORT_TRANSCRIPTION) {
        try {
            longBuffer.resize(length);
        } catch (const std::bad_alloc &) {
            throwError(ERR_MEMORY);
        }
        buffer = longBuffer.data();
        size = length;
    }
    return parser.enumerate(MAX_SEQUENCES, &visitor, buffer, size, nullptr) > 0 ? 1 : 0;
}

int nl_hasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    return properNounOrVowelLetter(text, length, tags, tagSet, "N.e...", "N.n...",
                                   cp1252VowelLetters);
}

} // namespace tessivane
