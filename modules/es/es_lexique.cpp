/*
 * Sets up the shared lexique engine with the Spanish record and codings, and judges whether a
 * spelling makes a plausible Spanish sound sequence. esIsPronounceable lets words through untested
 * unless their tags match a given pattern, and hands the others to es_checkPhonotactics as phoneme
 * sequences. That check cuts a sequence into runs of one phoneme class and tests the consonant
 * runs with isValidOnset and isValidCoda, according to their place in the word.
 */
#include "modules/es/es_lexique.h"

#include <cstring>
#include <new>
#include <vector>

#include "modules/es/es_language.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

// The codings source data/es/es_codings.txt, embedded by the build.
extern const char esCodingsText[];
// A const at namespace scope is local to its source unless declared extern, so the word is needed
// to reach the embedded data.
extern const size_t esCodingsTextSize;

const LexiconCodings &esLexiconCodings() {
    return embeddedCodings<esCodingsText, esCodingsTextSize>("es_codings.txt").codings();
}

EsLexiqueModule::EsLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, spanishLanguage, &esLexiconCodings()) {
    // An infinitive's endings and the prefixes a word may be given make over a hundred
    // candidates of its own, each a look-up; the limit bounds the prefixes' recursion, the
    // stems it tries and the entries it finds, not the endings each stem proposes in vain.
    limitFirstLevel_ = false;
    limitCountsMisses_ = false;
}

namespace {

constexpr int32_t VOWEL = 0, SEMIVOWEL = 1, CONSONANT = 2, OPTIONAL_VOWEL = 3;
constexpr int32_t STOP = 0, LIQUID = 6;

// Both classes count as vowels, yet they stay distinct when runs are formed: a vowel beside an
// optional one starts a new run.
bool isVowel(int32_t cls) {
    return cls == VOWEL || cls == OPTIONAL_VOWEL;
}

// Whole symbols: "R" is not "RR\"".
bool isOneOf(const PhonemeAlphabet &a, int32_t id, std::initializer_list<const char *> symbols) {
    const char *s = a.symbol(id);
    if (!s)
        return false;
    for (const char *symbol : symbols)
        if (std::strcmp(s, symbol) == 0)
            return true;
    return false;
}

} // namespace

bool EsLexiqueModule::isValidOnset(const PhonemeAlphabet &a, const Phone *p, int n) {
    if (n <= 1)
        return true;
    if (n > 2)
        return false;
    // Of the pairs, only a stop or F followed by a liquid can open a syllable.
    return (a.manner(p[0].id) == STOP || isOneOf(a, p[0].id, {"F"})) && a.manner(p[1].id) == LIQUID;
}

bool EsLexiqueModule::isValidCoda(const PhonemeAlphabet &a, const Phone *p, int n, bool final) {
    switch (n) {
    case 0:
        return true;
    case 1:
        return a.manner(p[0].id) == STOP ||
               isOneOf(a, p[0].id, {"F", "X", "Z", "S", "M", "N", "L", "R", "RR\""});
    case 2:
        // S may close a pair in any syllable, after a stop or a listed consonant; Z is not listed,
        // so Z S fails. The pair N Z passes only at the end of the word.
        if (isOneOf(a, p[1].id, {"S"}))
            return a.manner(p[0].id) == STOP ||
                   isOneOf(a, p[0].id, {"F", "X", "M", "N", "L", "R", "RR\""});
        return final && isOneOf(a, p[0].id, {"N"}) && isOneOf(a, p[1].id, {"Z"});
    default:
        return false;
    }
}

int es_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, int count) {
    using Phone = EsLexiqueModule::Phone;
    std::vector<Phone> kept;
    kept.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int k = 0; k < count; k++) {
        // Phones of class -1 are dropped before the runs are formed, so those on either side
        // become neighbours.
        int32_t c = alphabet.phonemeClass(ids[k]);
        if (c != -1)
            kept.push_back({ids[k], c});
    }
    const int n = static_cast<int>(kept.size());
    if (n <= 2)
        return 0;
    bool vowel = false, consonant = false;
    for (int s = 0; s < n;) {
        int32_t c = kept[s].cls;
        int e = s;
        while (e + 1 < n && kept[e + 1].cls == c)
            e++;
        // A semivowel that no vowel follows or precedes joins the consonants around it.
        if (c == SEMIVOWEL && (e + 1 >= n || !isVowel(kept[e + 1].cls)) &&
            (e - 1 < 0 || !isVowel(kept[e - 1].cls))) {
            c = CONSONANT;
            while (e + 1 < n && kept[e + 1].cls == CONSONANT)
                e++;
        }
        const int length = e - s + 1;
        // Equal phones have the same class and thus fall in the same run, so looking inside runs
        // finds every immediate repetition.
        for (int k = s; k < e; k++)
            if (kept[k].id == kept[k + 1].id)
                return 0;
        if (isVowel(c)) {
            vowel = true;
            if (length > 2)
                return 0;
        } else if (c == CONSONANT) {
            consonant = true;
            const Phone *run = &kept[s];
            // The opening run has no syllable before it and must be an onset as a whole. A word
            // made of consonants alone also comes here, and fails at the end for want of a vowel.
            if (s == 0) {
                if (!EsLexiqueModule::isValidOnset(alphabet, run, length))
                    return 0;
            } else if (e == n - 1) {
                if (!EsLexiqueModule::isValidCoda(alphabet, run, length, true))
                    return 0;
            } else {
                bool split = false;
                // The first k consonants close one syllable and the rest open the next; k stays
                // below length, so the onset gets at least one. For N, a stop and a liquid, k = 0
                // fails on a three-consonant onset and k = 1 succeeds.
                for (int k = 0; k < length && !split; k++)
                    split = EsLexiqueModule::isValidCoda(alphabet, run, k, false) &&
                            EsLexiqueModule::isValidOnset(alphabet, run + k, length - k);
                if (!split)
                    return 0;
            }
        } else if (c != SEMIVOWEL) {
            return 0;
        }
        s = e + 1;
    }
    // Semivowels set neither flag unless they were joined to consonants, so a vowel and a
    // semivowel alone do not pass.
    return vowel && consonant ? 1 : 0;
}

int esIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags) {
    // Without tags, or with tags that do not match, the answer is 1 and no sound is examined.
    if (!tags || tagSet.matchList("N.c..", tags) != 1)
        return 1;
    return anySequencePasses(alphabet, text, length,
                             [](const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count) {
                                 return es_checkPhonotactics(alphabet, ids,
                                                             static_cast<int>(count));
                             });
}

ProcessingModule *createEsLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) EsLexiqueModule(owner);
}

} // namespace tessivane
