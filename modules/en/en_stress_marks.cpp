/*
 * Splits a word into runs of vowel letters, hashes a fixed set of feature texts for each run, sums
 * the weights those hashes have in the generated table, and capitalises the run with the highest
 * sum. The work takes two passes over the runs: the first computes the hashes and prefetches their
 * cells, the second looks them up and compares the sums. A word with a single run skips both
 * passes, and one without vowels is copied unchanged.
 */
#include "modules/en/en_stress_marks.h"

#include <cstring>

namespace tessivane {

namespace {

// Sizes the stack arrays; vowel runs after the 64th are neither scored nor capitalised.
constexpr size_t MAX_GROUPS = 64;

// strchr also finds the terminating NUL, so a zero byte is ruled out first.
bool isVowelLetter(char c) {
    return c && std::strchr("aeiouy", c);
}

// Must equal the number of fetch() calls made for one run, because the second pass finds the
// hashes of run g from g * FEATURES on.
constexpr size_t FEATURES = 17; // a run's

// Probes from the hash's home cell, wrapping by the mask, until the key or an empty cell turns up.
// An unknown feature weighs 0, and its search ends only because the table has an empty cell.
int32_t weightOf(uint64_t hash) {
    for (uint64_t at = hash & EN_STRESS_MARKS_MASK;; at = (at + 1) & EN_STRESS_MARKS_MASK) {
        if (enStressMarks[at].key == hash)
            return enStressMarks[at].weight;
        if (!enStressMarks[at].key)
            return 0;
    }
}

// A feature text built piece by piece, hashed as the generator hashes it; fetch() adds the hash
// to the list and starts fetching its cell, so that the cells of a word come in together.
class Feature {
public:
    Feature(const char *name, uint64_t *&list) : list(list) { add(name, std::strlen(name)); }
    Feature &add(const char *text, size_t n) {
        // The cast keeps a char above 127 from being sign-extended into the upper bits of the
        // hash.
        for (size_t i = 0; i < n; i++)
            hash = (hash ^ uint8_t(text[i])) * 0x100000001B3u;
        return *this;
    }
    Feature &add(char c) { return add(&c, 1); }
    void fetch() {
        __builtin_prefetch(&enStressMarks[hash & EN_STRESS_MARKS_MASK]);
        *list++ = hash;
    }

private:
    // A reference to the caller's cursor, so that each fetch() moves it on for the next feature.
    uint64_t *&list;
    uint64_t hash = 0xCBF29CE484222325u;
};

} // namespace

void markStressedLetters(const char *letters, size_t n, char *marked) {
    std::memcpy(marked, letters, n);
    size_t start[MAX_GROUPS], end[MAX_GROUPS], groups = 0;
    for (size_t i = 0; i < n && groups < MAX_GROUPS;) {
        if (!isVowelLetter(letters[i])) {
            i++;
            continue;
        }
        start[groups] = i;
        while (i < n && isVowelLetter(letters[i]))
            i++;
        end[groups++] = i;
    }
    if (!groups)
        return;
    size_t best = 0;
    if (groups > 1) {
        int64_t bestScore = 0;
        uint64_t hashes[MAX_GROUPS * FEATURES], *list = hashes;
        const char count = char('0' + (groups < 6 ? groups : 6));
        // The letters of the word's ends as feature texts take them: at most k of them.
        auto last = [&](size_t k) { return letters + n - (k < n ? k : n); };
        auto most = [&](size_t k) { return k < n ? k : n; };
        for (size_t g = 0; g < groups; g++) {
            // Counted from the end and capped to stay one digit: in "banana" the runs get 3, 2 and
            // 1.
            const char place = char('0' + (groups - g < 5 ? groups - g : 5));
            const char *vowels = letters + start[g];
            const size_t length = end[g] - start[g];
            // The letters after the run, to the next one or to the end and "$": the first three.
            char after[3];
            const bool lastRun = g + 1 == groups;
            // In "table" the run "a" gets "bl", while the final "e" gets only "$", for which the 1
            // is added.
            const size_t afterAll = lastRun ? n - end[g] + 1 : start[g + 1] - end[g];
            const size_t afterLength = afterAll < 3 ? afterAll : 3;
            for (size_t k = 0; k < afterLength; k++)
                after[k] = lastRun && end[g] + k == n ? '$' : letters[end[g] + k];
            // The letters before it, from the run before or "^" and those from the start: the
            // last two.
            char before[2];
            // In "strong" four places precede "o" ("^str"), so the last two, at 2 and 3, give
            // "tr"; a run at the word's start gets "^" alone.
            const size_t beforeAll = g > 0 ? start[g] - end[g - 1] : start[g] + 1;
            const size_t beforeLength = beforeAll < 2 ? beforeAll : 2;
            for (size_t k = 0; k < beforeLength; k++) {
                const size_t at = beforeAll - beforeLength + k;
                before[k] = g > 0 ? letters[end[g - 1] + at] : at == 0 ? '^' : letters[at - 1];
            }
            // The names, the order of the pieces and their cuts make up the hashed text, so a
            // change to one of them misses the cells the table was generated with.
            Feature("k|", list).add(place).fetch();
            Feature("kn|", list).add(place).add(count).fetch();
            Feature("g|", list).add(vowels, length).fetch();
            Feature("gk|", list).add(vowels, length).add(place).fetch();
            Feature("nx|", list).add(after, afterLength).fetch();
            Feature("nxk|", list).add(after, afterLength).add(place).fetch();
            Feature("pv|", list).add(before, beforeLength).fetch();
            Feature("pvk|", list).add(before, beforeLength).add(place).fetch();
            for (size_t k = 2; k <= 5; k++) {
                const char name[] = {'s', char('0' + k), 'k', '|', '\0'};
                Feature(name, list).add(last(k), most(k)).add(place).fetch();
            }
            Feature("p2k|", list).add(letters, most(2)).add(place).fetch();
            Feature("p3k|", list).add(letters, most(3)).add(place).fetch();
            Feature("gnx|", list)
                .add(vowels, length)
                .add(after, afterLength < 2 ? afterLength : 2)
                .add(place)
                .fetch();
            Feature following("ng|", list);
            if (g + 1 < groups)
                following.add(letters + start[g + 1], end[g + 1] - start[g + 1]);
            else
                following.add('$');
            following.add(place).fetch();
            const size_t tail = n - start[g] < 6 ? n - start[g] : 6;
            Feature("tail|", list).add(vowels, tail).fetch();
        }
        for (size_t g = 0; g < groups; g++) {
            int64_t score = 0;
            for (size_t k = 0; k < FEATURES; k++)
                score += weightOf(hashes[g * FEATURES + k]);
            // The first run is taken whatever its score, since sums can be negative; the strict
            // comparison then keeps the earlier run on a tie.
            if (g == 0 || score > bestScore) {
                best = g;
                bestScore = score;
            }
        }
    }
    for (size_t i = start[best]; i < end[best]; i++)
        marked[i] = char(marked[i] - 'a' + 'A');
}

} // namespace tessivane
