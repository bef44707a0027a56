/*
 * Decides whether a transcription can be pronounced, by testing the phoneme sequences it stands
 * for. The tag test comes first and lets words of other tags through untested; the rest go to
 * anySequencePasses, which checks a transcription without groups directly and has the parser
 * enumerate the sequences of the others. One passing sequence is enough. Working storage is kept
 * per thread between calls, so a check must not call back into these functions.
 */
#include "modules/polyglot/phonotactics.h"

#include <memory>
#include <new>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/transcription_parser.h"

namespace tessivane {

namespace {

constexpr int VOWEL = 0, SEMIVOWEL = 1, CONSONANT = 2, OPTIONAL_VOWEL = 3, MARK = 4;
constexpr int MAX_SEQUENCES = 100;
// Transcriptions up to this length are enumerated into a buffer on the stack.
constexpr size_t SHORT_TRANSCRIPTION = 127;

struct Pair {
    int32_t id;
    int32_t phonemeClass;
};

class CheckVisitor : public SequenceVisitor {
public:
    CheckVisitor(const PhonemeAlphabet &alphabet, SequenceCheck check)
        : alphabet_(alphabet), check_(check) {}
    int visit(const int32_t *sequence, size_t length, void *) override {
        // Without a check each sequence counts as passing, so the enumeration only tells whether
        // there is one.
        return check_ ? check_(alphabet_, sequence, length) : 1;
    }

private:
    const PhonemeAlphabet &alphabet_;
    SequenceCheck check_;
};

} // namespace

int checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count) {
    // Kept from call to call, so that a check does not allocate; nothing below calls back here.
    thread_local std::vector<Pair> pairs;
    pairs.clear();
    for (size_t i = 0; i < count; ++i) {
        // Dropped ids leave no gap: two consonants, a word mark and two more consonants become one
        // run of four, which fails. Only rows of class MARK stay in the list and split runs.
        int32_t c = ids[i] < 0 ? -1 : alphabet.phonemeClass(ids[i]);
        if (c != -1)
            pairs.push_back({ids[i], c});
    }
    const size_t n = pairs.size();
    bool nucleus = false;
    for (size_t start = 0; start < n;) {
        int32_t runClass = pairs[start].phonemeClass;
        size_t end = start;
        while (end + 1 < n && pairs[end + 1].phonemeClass == runClass)
            ++end;
        if (runClass == SEMIVOWEL) {
            int32_t next = end + 1 < n ? pairs[end + 1].phonemeClass : -1;
            int32_t prev = end > 0 ? pairs[end - 1].phonemeClass : -1;
            auto vowel = [](int32_t c) { return c == VOWEL || c == OPTIONAL_VOWEL; };
            if (!vowel(next) && !vowel(prev)) {
                // The run takes in the consonants after it, while those before it were already
                // counted as a run of their own. Classes 2 2 1 2 2 give runs of 2 and 3, and both
                // pass.
                runClass = CONSONANT;
                while (end + 1 < n && pairs[end + 1].phonemeClass == CONSONANT)
                    ++end;
            }
        }
        const size_t length = end - start + 1;
        switch (runClass) {
        case VOWEL:
        case OPTIONAL_VOWEL:
            // A vowel run of another shape is no failure; it only gives no nucleus, and another
            // run may still supply one. VOWEL and OPTIONAL_VOWEL form separate runs, so one of
            // each side by side are two runs of length 1.
            if (length == 1 || (length == 2 && pairs[start].id != pairs[start + 1].id) ||
                (length == 3 && runClass == OPTIONAL_VOWEL &&
                 pairs[start + 1].id != pairs[start + 2].id))
                nucleus = true;
            break;
        case SEMIVOWEL:
        case MARK:
            break;
        case CONSONANT:
            if (length > 3)
                return 0;
            break;
        default:
            return 0;
        }
        start = end + 1;
    }
    return nucleus ? 1 : 0;
}

int anySequencePasses(const PhonemeAlphabet &alphabet, const char *transcription, size_t length,
                      SequenceCheck check) {
    // A transcription without groups is its one sequence: checked without building a graph.
    if (length > 0) {
        thread_local std::vector<int32_t> ids;
        if (TranscriptionParser::linearSequence(&alphabet, transcription, length, ids)) {
            const int passes = check ? check(alphabet, ids.data(), ids.size()) : 1;
            return passes > 0 ? 1 : 0;
        }
    }
    // The parser of the thread, its graph's storage kept from word to word; the check it
    // calls does not come back here.
    thread_local struct {
        const PhonemeAlphabet *alphabet = nullptr;
        std::unique_ptr<TranscriptionParser> parser;
    } kept;
    // The parser is tied to the alphabet it was made with, so a call with another alphabet object
    // replaces it. A thread that alternates between two alphabets rebuilds it each time.
    if (!kept.parser || kept.alphabet != &alphabet) {
        kept.parser = std::make_unique<TranscriptionParser>(&alphabet);
        kept.alphabet = &alphabet;
    }
    TranscriptionParser &parser = *kept.parser;
    // The parser may still hold the previous word's graph, so a new one is begun before parse.
    parser.newGraph();
    parser.parse(transcription, length);
    CheckVisitor visitor(alphabet, check);
    int32_t fixed[SHORT_TRANSCRIPTION + 1];
    std::vector<int32_t> allocated;
    int32_t *buffer = fixed;
    size_t capacity = SHORT_TRANSCRIPTION + 1;
    // 127 bytes still use the 128 ids on the stack; 128 bytes get a heap buffer of 128 ids.
    if (length > SHORT_TRANSCRIPTION) {
        try {
            allocated.resize(length);
        } catch (const std::bad_alloc &) {
            throwError(ERR_MEMORY);
        }
        buffer = allocated.data();
        capacity = length;
    }
    return parser.enumerate(MAX_SEQUENCES, &visitor, buffer, capacity, nullptr) > 0 ? 1 : 0;
}

int isPronounceableNoun(const PhonemeAlphabet &alphabet, const TagSet &tags,
                        const char *transcription, size_t length, const char *wordTags) {
    return isPronounceableMatching("N.", alphabet, tags, transcription, length, wordTags);
}

int isPronounceableMatching(const char *pattern, const PhonemeAlphabet &alphabet,
                            const TagSet &tags, const char *transcription, size_t length,
                            const char *wordTags) {
    // A word without tags, or whose tags do not match, counts as pronounceable without its
    // transcription being read.
    if (!wordTags || tags.matchList(pattern, wordTags) == 0)
        return 1;
    return anySequencePasses(alphabet, transcription, length, checkPhonotactics);
}

} // namespace tessivane
