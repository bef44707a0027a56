/*
 * Judges an Arabic word by its phoneme classes and by its bytes. arIsPronounceable and
 * arHasVowelLetter both look at the tags first, and a noun pattern decides whether the text is
 * read at all. ar_checkPhonotactics does the work for the former, on one phoneme sequence at a
 * time. Nothing is kept between calls.
 */
#include "modules/ar/ar_pronounce.h"

#include <string_view>
#include <vector>

#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

namespace {

constexpr int VOWEL = 0, SEMIVOWEL = 1, CONSONANT = 2, OPTIONAL_VOWEL = 3;
constexpr unsigned char SUKUN = 0xFA, ALEF = 0xC7;

bool isVowelClass(int c) {
    return c == VOWEL || c == OPTIONAL_VOWEL;
}

// A set of bytes, looked up in one step.
struct ByteSet {
    bool has[256] = {};
    constexpr explicit ByteSet(std::string_view bytes) {
        for (char c : bytes)
            has[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator()(unsigned char c) const { return has[c]; }
};

// Latin vowels and the Arabic vowel signs and long-vowel letters, in cp1256.
constexpr std::string_view VOWEL_BYTES =
    "aeiouAEIOU\xE0\xE2\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF9\xFB\xFC\x9C\x8C"
    "\xF3\xF0\xF5\xF1\xF6\xF2\xC7\xE6\xED\xEC";
// All but \xC2 are in VOWEL_BYTES too, so this set matters only for \xC2 and for a text of a
// single byte, where the vowel test is switched off.
constexpr std::string_view MARK_BYTES = "\xC2\xF0\xF1\xF2\xF3\xF5\xF6";
// A hex escape takes in every hex digit after it, so an edit could merge two bytes unnoticed; the
// sizes catch that.
static_assert(VOWEL_BYTES.size() == 34 && MARK_BYTES.size() == 7);
constexpr ByteSet VOWELS{VOWEL_BYTES}, MARKS{MARK_BYTES};

} // namespace

int ar_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, int count) {
    std::vector<int> classes;
    classes.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; i++) {
        int c = alphabet.phonemeClass(ids[i]);
        if (c != -1)
            classes.push_back(c);
    }
    const int n = static_cast<int>(classes.size());
    bool singleVowel = false, consonants = false;
    for (int s = 0; s < n;) {
        int k = classes[s];
        int e = s;
        while (e + 1 < n && classes[e + 1] == k)
            e++;
        const int next = e + 1 < n ? classes[e + 1] : -1;
        // Taken before the run's last pair: two semivowels see each other.
        const int prev = e > 0 ? classes[e - 1] : -1;
        // Classes 2 2 1 2 2 0 give a run of two; then the semivowel, with consonants on both
        // sides, grows into a run of three, which still passes. The final vowel stands alone, so
        // the result is 1.
        if (k == SEMIVOWEL && !isVowelClass(next) && !isVowelClass(prev)) {
            k = CONSONANT;
            while (e + 1 < n && classes[e + 1] == CONSONANT)
                e++;
        }
        const int length = e - s + 1;
        if (isVowelClass(k)) {
            if (length == 1)
                singleVowel = true;
        } else if (k == CONSONANT) {
            consonants = true;
            if (length > 3)
                return 0;
        } else if (k != SEMIVOWEL) {
            return 0; // a mark
        }
        s = e + 1;
    }
    // An empty sequence, or one whose ids all lack a class, ends here with 0.
    return singleVowel && consonants ? 1 : 0;
}

int arIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags) {
    if (!tags || tagSet.matchList("N..c....", tags) != 1)
        return 1;
    return anySequencePasses(alphabet, text, length,
                             [](const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count) {
                                 return ar_checkPhonotactics(alphabet, ids,
                                                             static_cast<int>(count));
                             });
}

int arHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    if (tags && tagSet.matchList("N..e....", tags) == 1)
        return 0;
    const auto *t = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; i < length; i++) {
        const size_t left = length - i;
        bool counts = false;
        if (VOWELS(t[i]) && length > 1)
            counts = true;
        else if (left == 3 && t[i + 1] == SUKUN)
            return 1;
        else if (left == 1 && (t[i] == SUKUN || t[i] == ALEF))
            return 1;
        else if (MARKS(t[i]))
            counts = true;
        // The length test comes first so that t[i + 1] is not read past the end. In "a.b" the dot
        // cancels the a, and the result is 0.
        if (counts && (left == 1 || t[i + 1] != '.'))
            return 1;
    }
    return 0;
}

} // namespace tessivane
