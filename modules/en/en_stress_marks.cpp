#include "modules/en/en_stress_marks.h"

#include <cstring>

namespace tessivane {

namespace {

constexpr size_t MAX_GROUPS = 64;

bool isVowelLetter(char c) {
    return c && std::strchr("aeiouy", c);
}

// A feature text built piece by piece, hashed as the generator hashes it.
class Feature {
public:
    explicit Feature(const char *name) { add(name, std::strlen(name)); }
    Feature &add(const char *text, size_t n) {
        for (size_t i = 0; i < n; i++)
            hash = (hash ^ uint8_t(text[i])) * 0x100000001B3u;
        return *this;
    }
    Feature &add(char c) { return add(&c, 1); }
    int32_t weight() const {
        for (uint64_t at = hash & EN_STRESS_MARKS_MASK;; at = (at + 1) & EN_STRESS_MARKS_MASK) {
            if (enStressMarkKeys[at] == hash)
                return enStressMarkWeights[at];
            if (!enStressMarkKeys[at])
                return 0;
        }
    }

private:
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
        const char count = char('0' + (groups < 6 ? groups : 6));
        // The letters of the word's ends as feature texts take them: at most k of them.
        auto last = [&](size_t k) { return letters + n - (k < n ? k : n); };
        auto most = [&](size_t k) { return k < n ? k : n; };
        for (size_t g = 0; g < groups; g++) {
            const char place = char('0' + (groups - g < 5 ? groups - g : 5));
            const char *vowels = letters + start[g];
            const size_t length = end[g] - start[g];
            // The letters after the run, to the next one or to the end and "$": the first three.
            char after[3];
            const bool lastRun = g + 1 == groups;
            const size_t afterAll = lastRun ? n - end[g] + 1 : start[g + 1] - end[g];
            const size_t afterLength = afterAll < 3 ? afterAll : 3;
            for (size_t k = 0; k < afterLength; k++)
                after[k] = lastRun && end[g] + k == n ? '$' : letters[end[g] + k];
            // The letters before it, from the run before or "^" and those from the start: the
            // last two.
            char before[2];
            const size_t beforeAll = g > 0 ? start[g] - end[g - 1] : start[g] + 1;
            const size_t beforeLength = beforeAll < 2 ? beforeAll : 2;
            for (size_t k = 0; k < beforeLength; k++) {
                const size_t at = beforeAll - beforeLength + k;
                before[k] = g > 0 ? letters[end[g - 1] + at] : at == 0 ? '^' : letters[at - 1];
            }
            int64_t score = 0;
            score += Feature("k|").add(place).weight();
            score += Feature("kn|").add(place).add(count).weight();
            score += Feature("g|").add(vowels, length).weight();
            score += Feature("gk|").add(vowels, length).add(place).weight();
            score += Feature("nx|").add(after, afterLength).weight();
            score += Feature("nxk|").add(after, afterLength).add(place).weight();
            score += Feature("pv|").add(before, beforeLength).weight();
            score += Feature("pvk|").add(before, beforeLength).add(place).weight();
            for (size_t k = 2; k <= 5; k++) {
                const char name[] = {'s', char('0' + k), 'k', '|', '\0'};
                score += Feature(name).add(last(k), most(k)).add(place).weight();
            }
            score += Feature("p2k|").add(letters, most(2)).add(place).weight();
            score += Feature("p3k|").add(letters, most(3)).add(place).weight();
            score += Feature("gnx|")
                         .add(vowels, length)
                         .add(after, afterLength < 2 ? afterLength : 2)
                         .add(place)
                         .weight();
            Feature following("ng|");
            if (g + 1 < groups)
                following.add(letters + start[g + 1], end[g + 1] - start[g + 1]);
            else
                following.add('$');
            score += following.add(place).weight();
            const size_t tail = n - start[g] < 6 ? n - start[g] : 6;
            score += Feature("tail|").add(vowels, tail).weight();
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
