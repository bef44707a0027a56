/*
 * Judges whether a French phoneme sequence can be spoken. The sequence is cut into runs of one
 * phoneme class: vowel runs supply the nucleus, and consonant runs are tested by length and by
 * their place in the word against fixed patterns of manner, place, voicing and symbol. One refused
 * cluster rejects the sequence at once; a sequence without a nucleus fails at the end. The
 * word-level check applies this only to words whose tags match, and nothing is kept between calls.
 */
#include "modules/fr/fr_pronounce.h"

#include <cstring>
#include <vector>

#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

namespace {

struct Phone {
    int32_t id;
    int32_t cls;
};

enum Position { INITIAL_CLUSTER, MEDIAL_CLUSTER, FINAL_CLUSTER };

// Classes 0 and 3 both count as vowels but form separate runs, because runs are split on the raw
// class number.
bool isVowelClass(int32_t c) {
    return c == 0 || c == 3;
}

// Whether a consonant cluster of the given phonemes is allowed at its place in the word.
bool clusterAllowed(const PhonemeAlphabet &a, const Phone *c, int length, Position position) {
    // Indexes are relative to the cluster's first phoneme, so c must point at length consecutive
    // entries; the caller passes a pointer into its own array.
    auto m = [&](int k) { return a.manner(c[k].id); };
    auto p = [&](int k) { return a.place(c[k].id); };
    auto v = [&](int k) { return a.voiceless(c[k].id); };
    // A phoneme without a symbol matches nothing, and the whole symbol must be equal, so S does
    // not match a longer symbol that starts with S.
    auto is = [&](int k, const char *symbol) {
        const char *s = a.symbol(c[k].id);
        return s && std::strcmp(s, symbol) == 0;
    };
    switch (length) {
    case 1:
        return position != FINAL_CLUSTER || p(0) != 11;
    case 2:
        // Inside a word any pair passes. At the edges a pair needs one matching alternative: P
        // before T matches by symbol in both lists, P before F by symbol only in the initial one.
        if (position == MEDIAL_CLUSTER)
            return true;
        if (position == INITIAL_CLUSTER)
            return (m(0) == 4 && m(1) == 1) || (m(0) == 0 && p(0) != 0 && is(1, "M")) ||
                   (m(0) == 0 && is(1, "N")) ||
                   (is(0, "S") && ((m(1) == 0 && v(1) == 1) || p(1) == 1)) ||
                   ((is(0, "K") || is(0, "P") || (m(0) == 4 && v(0) == 1)) && is(1, "T")) ||
                   (m(0) == 0 && v(0) == 1 && is(1, "S")) ||
                   (m(0) == 0 && v(0) == 0 && is(1, "Z")) || (is(0, "P") && is(1, "F")) ||
                   (is(0, "D") && is(1, "J")) || (is(0, "T") && is(1, "CH\"")) ||
                   ((m(0) == 0 || m(0) == 1 || m(0) == 4) && m(1) == 6);
        return (is(0, "S") && m(1) == 0 && v(1) == 1) || (m(0) == 1 && m(1) == 0 && p(1) != 0) ||
               ((m(0) == 1 || (m(0) == 0 && v(0) == 1)) && is(1, "S")) ||
               ((is(0, "K") || is(0, "P") || (m(0) == 4 && v(0) == 1)) && is(1, "T")) ||
               (!is(0, "S") && !(m(0) == 4 && v(0) == 0) && is(1, "Z")) || m(0) == 6;
    case 3:
        if (position == INITIAL_CLUSTER)
            return m(0) == 4 && m(1) == 0 && m(2) == 6;
        if (position == MEDIAL_CLUSTER)
            return m(0) == 6 || m(1) == 6 || m(2) == 6 || (m(0) == 4 && m(1) == 0) ||
                   (m(1) == 4 && m(2) == 0) || m(0) == 1 || m(2) == 1;
        return (m(0) == 6 && m(1) == 4 && m(2) == 0) || (m(0) == 6 && m(1) == 1 && m(2) == 0) ||
               (m(0) == 1 && m(1) == 4 && m(2) == 0) || (m(1) == 0 && m(2) == 4 && p(2) != 1) ||
               (m(0) == 0 && m(1) == 0 && v(1) == 1 && is(2, "S")) ||
               (is(0, "K") && is(1, "S") && m(2) == 0 && v(2) == 1) ||
               (m(0) == 4 && m(1) == 0 && is(2, "R"));
    case 4:
        if (position == INITIAL_CLUSTER)
            return is(0, "K") && is(1, "S") && (m(2) == 0 || m(2) == 4) && m(3) == 6;
        if (position == MEDIAL_CLUSTER)
            return (m(0) != 0 && m(1) == 0 && m(3) == 4 && p(3) == 4) ||
                   (m(0) == 0 && m(1) == 4 && (m(2) == 0 || m(2) == 1) && m(3) == 6) ||
                   (m(0) == 6 && (m(1) == 0 || m(1) == 4) && (m(2) == 0 || m(2) == 4) && m(3) == 6);
        return (m(0) == 0 || m(0) == 4) && m(1) == 4 && (m(2) == 0 || m(2) == 4) && m(3) == 6;
    // A run of five or more is refused wherever it stands.
    default:
        return false;
    }
}

} // namespace

int fr_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, int count) {
    std::vector<Phone> kept;
    for (int k = 0; k < count; k++) {
        int32_t c = alphabet.phonemeClass(ids[k]);
        // Dropped ids leave no gap: consonants on both sides of one become neighbours and are
        // judged as one cluster.
        if (c != -1)
            kept.push_back({ids[k], c});
    }
    const int n = static_cast<int>(kept.size());
    if (n == 0)
        return 0;
    bool nucleus = false;
    for (int s = 0; s < n;) {
        int32_t c = kept[s].cls;
        int e = s;
        while (e + 1 < n && kept[e + 1].cls == c)
            e++;
        // A semivowel between two non-vowels counts as a consonant.
        if (c == 1 && (e + 1 >= n || !isVowelClass(kept[e + 1].cls)) &&
            (e - 1 < 0 || !isVowelClass(kept[e - 1].cls))) {
            // The semivowel takes the consonants after it into its cluster, while those before it
            // were already judged as a run of their own. Classes 2 1 2 0 give an initial cluster
            // of one and a medial cluster of two.
            c = 2;
            while (e + 1 < n && kept[e + 1].cls == 2)
                e++;
        }
        const int length = e - s + 1;
        if (isVowelClass(c)) {
            // A doubled vowel gives no nucleus but does not reject the word, since another vowel
            // run may still supply one.
            if (length == 1 || (length == 2 && kept[s].id != kept[s + 1].id) ||
                (length == 3 && c == 3 && kept[s + 1].id != kept[s + 2].id))
                nucleus = true;
        } else if (c == 2) {
            bool initial = s == 0, final = e == n - 1;
            // For a run that spans the whole sequence the label cannot change the result: there is
            // no vowel run then, so the answer is 0 either way.
            Position position = initial && final ? (length == 1 ? FINAL_CLUSTER : INITIAL_CLUSTER)
                                : initial        ? INITIAL_CLUSTER
                                : final          ? FINAL_CLUSTER
                                                 : MEDIAL_CLUSTER;
            if (!clusterAllowed(alphabet, &kept[s], length, position))
                return 0;
        } else if (c != 1) {
            // Reached for a class outside 0 to 3. A semivowel run beside a vowel enters none of
            // these branches and passes untested.
            return 0;
        }
        s = e + 1;
    }
    return nucleus ? 1 : 0;
}

int frIsPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                      size_t length, const char *tags) {
    // The null test comes first so that matchList gets a real list; an untagged word passes with
    // its transcription unread.
    if (!tags || tagSet.matchList("N.c..", tags) != 1)
        return 1;
    return anySequencePasses(alphabet, text, length,
                             [](const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count) {
                                 return fr_checkPhonotactics(alphabet, ids,
                                                             static_cast<int>(count));
                             });
}

int frHasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    return cp1252HasVowelLetter(text, length, tags, tagSet);
}

} // namespace tessivane
