/*
 * Judges a phoneme sequence by cutting it into runs of one class and testing each consonant run
 * against pattern lists chosen by its length and by where it stands. The patterns are short texts,
 * parsed into slots and terms on first use and shared read-only by later calls; Matcher compares
 * them with what the alphabet reports for an id. nl_checkPhonotactics drives this: it drops ids
 * without a class, groups the rest, hands the clusters to clusterPasses and returns 0 at the first
 * one refused. A sequence with no refused cluster still needs a vowel run that counts as a
 * nucleus.
 */
#include "modules/nl/nl_phonotactics.h"

#include <array>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/polyglot/phoneme_alphabet.h"

namespace tessivane {

namespace {

// These values are compared directly with what alphabet.phonemeClass returns, so both must agree.
// Class -1 is dropped beforehand; any other class outside this list makes the whole sequence fail.
enum Class { VOWEL = 0, SEMIVOWEL = 1, CONSONANT = 2, OPTIONAL_VOWEL = 3, MARK = 4 };

// The cluster patterns, one consonant slot per word. A slot is alternatives joined by "|", or
// "~" and alternatives for any consonant matching none of them. An alternative is "any", a
// manner word (with "voiceless-" or "voiced-" before it and "!n" after it for a place other than
// n), "placen", or "=" and a phoneme symbol.
constexpr const char *INITIAL_PAIRS[] = {
    "fricative nasal",
    "stop!0 =m",
    "stop =n",
    "=s voiceless-stop|place1",
    "=k|=p|voiceless-fricative =t",
    "voiceless-stop =s",
    "voiced-stop =z",
    "=p =f",
    "=d =Z",
    "=t =S",
    "stop|nasal|fricative liquid",
    "stop|fricative trill",
    "=s =x",
    "stop =w|=j",
    "voiceless-fricative =w",
    "=l|=r|=z =w",
    "nasal|voiceless-fricative|trill|=h|=l =j",
    "=k =h|=z",
    "=x =d",
    "=X =w|=j",
    "=l =v",
    "=z =v",
    "=v =j",
    "=n =s",
    "=n =w",
    "=d =v",
    "=S =k",
    "=t =f",
    "=m =p|=w|=n",
};

// The order matters: FRICATIVE_BEFORE_T names an entry by its index, so adding or removing an
// entry above "fricative =t" means changing that constant too.
constexpr const char *FINAL_PAIRS[] = {
    "=s voiceless-stop",
    "=k|=p|voiceless-fricative =t",
    "~=s|voiced-fricative =z",
    "liquid any",
    "trill voiceless-stop|voiceless-fricative|=m|=n|=d|=X|=v",
    "=j|=w stop|voiceless-fricative|nasal|=l|=X",
    "nasal voiceless-stop|voiceless-fricative|=d",
    "stop =s",
    "fricative =t",
    "=f|=h|=x|=X =s",
    "=p =f",
    "=z =m",
    "=d =l",
    "=d =Z",
    "=j =r",
    "=m =n",
    "=r =l",
    "=t =S",
};
// The final pair of a fricative before "t", left out where an internal quadruple's first two
// consonants are judged as the end of a syllable.
constexpr size_t FRICATIVE_BEFORE_T = 8;

// Also tried on the last three consonants of an internal cluster of four, so an added entry
// loosens both tests.
constexpr const char *INITIAL_TRIPLES[] = {
    "fricative stop liquid",
    "fricative stop trill",
    "=s =x trill|nasal|liquid|=w",
    "=s =k =w",
    "=p =r =z",
    "=b =r =j",
    "=t =s =j",
    "=k =h =m",
    "=t =S =j",
    "=s =t =j",
    "=t =S =m",
    "=t =s =h",
};

// Also tried on the first three consonants of an internal cluster of four, so an added entry
// loosens both tests.
constexpr const char *FINAL_TRIPLES[] = {
    "liquid fricative stop",
    "nasal fricative stop",
    "any stop fricative!1",
    "=k =s voiceless-stop",
    "trill fricative stop",
    "=j|=t|=w|=X =s =t",
    "liquid fricative fricative",
    "=r|=t =s =x",
    "=j|=l|=r|=w =m|=n =s",
    "=j|=w|=r nasal =t",
    "=r|=w =l =t",
    "=j|=n|=NG\"|=r =k =t",
    "=w|=m =p =t",
    "=m =b =t",
    "=j =n|=NG\" =k",
    "=j =f|=X =t",
    "=r =l|=t|=X =s",
    "=r =w =t",
    "=r =f =s",
    "=j =f =s",
    "=j =l =s",
    "=j =l =t",
    "=t =s =k",
    "=t =S =t",
    "=m =n =s",
    "=j =r =s",
    "=j =d =n",
};

constexpr const char *INTERNAL_TRIPLES[] = {
    "liquid any any",
    "any liquid any",
    "any any liquid",
    "fricative stop any",
    "any fricative stop",
    "nasal any any",
    "any any nasal",
    "trill any any",
    "any trill any",
    "any any trill",
    "=s =x any",
    "any =s =x",
    "=j|=w any any",
    "any any =j|=w",
    "fricative fricative any",
    "any fricative fricative",
    "voiceless-stop voiceless-stop any",
    "stop fricative any",
};

constexpr const char *FINAL_QUADRUPLES[] = {
    "trill|liquid =f|nasal =s =t",
    "=j|=w =n =t|=d =s",
    "=n =t|=d =s =t",
};

// The "~" belongs to one slot only: here the first and fifth consonants may be anything but a
// glottal, while the three between them must match one of their alternatives.
constexpr const char *INTERNAL_QUINTUPLES[] = {
    "~glottal stop|nasal|fricative|liquid fricative|stop stop|fricative ~glottal",
};

constexpr const char *INTERNAL_SEXTUPLES[] = {
    "trill|liquid voiceless-fricative voiceless-fricative voiceless-stop any any",
    "any any any any =s =x",
    "any any any =s =x any",
    "any any any =s stop trill|liquid",
};

constexpr const char *INTERNAL_SEPTUPLES[] = {
    "trill|liquid voiceless-fricative voiceless-fricative voiceless-stop any any any",
    "any any any any =s stop trill|liquid",
};

// One alternative of a slot. Every field that is set must hold and a field left at its default
// tests nothing, so "any" is simply a default Term. A symbol, when present, decides alone.
struct Term {
    int manner = -1; // -1: any
    int voiceless = -1;
    int place = -1;
    int otherPlace = -1; // a place the consonant must not have
    std::string symbol;  // empty: any
};

// except covers the whole slot: "~=s|voiced-fricative" refuses the symbol s and the voiced
// fricatives alike.
struct Slot {
    bool except = false;
    std::vector<Term> terms;
};

using Pattern = std::vector<Slot>;
using PatternList = std::vector<Pattern>;

// The codes are compared with alphabet.manner. A pattern's manner word must be spelled exactly as
// here, because a word not found leaves the manner at -1, which matches any.
constexpr std::array<std::pair<std::string_view, int>, 7> MANNERS = {{
    {"stop", 0},
    {"nasal", 1},
    {"trill", 2},
    {"fricative", 4},
    {"approximant", 5},
    {"liquid", 6},
    {"glottal", 7},
}};

// The voicing prefix is cut from the left and the "!n" tail from the right before the rest is
// looked up as a manner. "voiceless-stop" gives voiceless 1 and manner 0; "stop!0" gives manner 0
// and otherPlace 0.
Term parseTerm(std::string_view text) {
    Term term;
    if (text == "any")
        return term;
    // Tested ahead of the keyword forms so that everything after "=" is taken literally as the
    // symbol.
    if (text.front() == '=') {
        term.symbol = std::string(text.substr(1));
        return term;
    }
    if (text.starts_with("place")) {
        term.place = std::stoi(std::string(text.substr(5)));
        return term;
    }
    if (text.starts_with("voiceless-")) {
        term.voiceless = 1;
        text.remove_prefix(10);
    } else if (text.starts_with("voiced-")) {
        term.voiceless = 0;
        text.remove_prefix(7);
    }
    if (size_t bang = text.find('!'); bang != std::string_view::npos) {
        term.otherPlace = std::stoi(std::string(text.substr(bang + 1)));
        text = text.substr(0, bang);
    }
    for (const auto &[word, code] : MANNERS)
        if (text == word)
            term.manner = code;
    return term;
}

// Words must be separated by a single space, since front() needs a non-empty word.
Pattern parsePattern(std::string_view text) {
    Pattern pattern;
    while (!text.empty()) {
        size_t space = text.find(' ');
        std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        Slot slot;
        if (word.front() == '~') {
            slot.except = true;
            word.remove_prefix(1);
        }
        while (!word.empty()) {
            size_t bar = word.find('|');
            slot.terms.push_back(parseTerm(word.substr(0, bar)));
            word = bar == std::string_view::npos ? std::string_view() : word.substr(bar + 1);
        }
        pattern.push_back(std::move(slot));
    }
    return pattern;
}

// Keeps the order of the texts, so an index into the array, such as FRICATIVE_BEFORE_T, is also an
// index into the list.
template <size_t N> PatternList parseList(const char *const (&texts)[N]) {
    PatternList list;
    for (const char *text : texts)
        list.push_back(parsePattern(text));
    return list;
}

struct Lists {
    PatternList initialPairs = parseList(INITIAL_PAIRS);
    PatternList finalPairs = parseList(FINAL_PAIRS);
    PatternList initialTriples = parseList(INITIAL_TRIPLES);
    PatternList finalTriples = parseList(FINAL_TRIPLES);
    PatternList internalTriples = parseList(INTERNAL_TRIPLES);
    PatternList finalQuadruples = parseList(FINAL_QUADRUPLES);
    PatternList internalQuintuples = parseList(INTERNAL_QUINTUPLES);
    PatternList internalSextuples = parseList(INTERNAL_SEXTUPLES);
    PatternList internalSeptuples = parseList(INTERNAL_SEPTUPLES);
};

// A local static is built once, by the first caller, while other threads arriving meanwhile wait
// for it.
const Lists &lists() {
    static const Lists parsed;
    return parsed;
}

// Holds only a reference, so it must not outlive the alphabet.
struct Matcher {
    const PhonemeAlphabet &alphabet;

    bool term(const Term &t, int32_t id) const {
        if (!t.symbol.empty())
            return alphabet.compareSymbol(t.symbol.c_str(), alphabet.symbol(id));
        return (t.manner < 0 || alphabet.manner(id) == t.manner) &&
               (t.voiceless < 0 || alphabet.voiceless(id) == t.voiceless) &&
               (t.place < 0 || alphabet.place(id) == t.place) &&
               (t.otherPlace < 0 || alphabet.place(id) != t.otherPlace);
    }
    bool slot(const Slot &s, int32_t id) const {
        // The first matching alternative settles the slot. With except set that match refuses the
        // consonant, and only one that matches no alternative is accepted.
        for (const Term &t : s.terms)
            if (term(t, id))
                return !s.except;
        return s.except;
    }
    bool pattern(const Pattern &p, const int32_t *c, size_t n) const {
        // A pattern of another length never matches. Since n is passed in, a caller can test part
        // of a cluster, as the internal case of four does.
        if (p.size() != n)
            return false;
        for (size_t i = 0; i < n; i++)
            if (!slot(p[i], c[i]))
                return false;
        return true;
    }
    // skip: an index of the list left out, or past its end for none.
    bool any(const PatternList &list, const int32_t *c, size_t n, size_t skip = SIZE_MAX) const {
        for (size_t i = 0; i < list.size(); i++)
            if (i != skip && pattern(list[i], c, n))
                return true;
        return false;
    }
};

enum Position { INITIAL, FINAL, INTERNAL };

// A single consonant passes anywhere, and so does an internal pair. Four or more are refused at
// the start, five or more at the end and eight or more everywhere.
bool clusterPasses(const Matcher &m, const int32_t *c, size_t n, Position at) {
    const Lists &l = lists();
    switch (n) {
    case 1:
        return true;
    case 2:
        return at == INITIAL ? m.any(l.initialPairs, c, 2)
               : at == FINAL ? m.any(l.finalPairs, c, 2)
                             : true;
    case 3:
        return m.any(at == INITIAL ? l.initialTriples
                     : at == FINAL ? l.finalTriples
                                   : l.internalTriples,
                     c, 3);
    // Inside the word one fitting part is enough: the last three or last two as a start, or the
    // first three or first two as an end. The consonants outside the part that fits are not
    // judged.
    case 4:
        if (at == INITIAL)
            return false;
        if (at == FINAL)
            return m.any(l.finalQuadruples, c, 4);
        // The end of one syllable and the start of the next.
        return m.any(l.initialTriples, c + 1, 3) || m.any(l.finalTriples, c, 3) ||
               m.any(l.finalPairs, c, 2, FRICATIVE_BEFORE_T) || m.any(l.initialPairs, c + 2, 2);
    case 5:
        return at == INTERNAL && m.any(l.internalQuintuples, c, 5);
    case 6:
        return at == INTERNAL && m.any(l.internalSextuples, c, 6);
    case 7:
        return at == INTERNAL && m.any(l.internalSeptuples, c, 7);
    default:
        return false;
    }
}

struct Kept {
    int32_t id;
    int32_t phonemeClass;
};

// Both classes can give the nucleus, yet runs are formed by exact class, so a VOWEL beside an
// OPTIONAL_VOWEL makes two runs of one and not a run of two.
bool isVowelClass(int32_t c) {
    return c == VOWEL || c == OPTIONAL_VOWEL;
}

} // namespace

int nl_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count) {
    std::vector<Kept> kept;
    std::vector<int32_t> cluster;
    try {
        // Neither vector can grow past count, so the later push_back calls need no further memory.
        kept.reserve(count);
        cluster.reserve(count);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    for (size_t i = 0; i < count; i++) {
        int32_t c = alphabet.phonemeClass(ids[i]);
        if (c != -1)
            kept.push_back({ids[i], c});
    }
    // An empty sequence, or one whose ids were all dropped, has no nucleus.
    if (kept.empty())
        return 0;
    const Matcher matcher{alphabet};
    const size_t size = kept.size();
    bool nucleus = false;
    size_t start = 0;
    while (start < size) {
        const int32_t runClass = kept[start].phonemeClass;
        size_t end = start;
        while (end < size && kept[end].phonemeClass == runClass)
            end++;
        bool consonants = runClass == CONSONANT;
        if (runClass == SEMIVOWEL) {
            // Semivowels with no vowel after them nor before their last one join the consonants
            // that follow.
            const bool vowelAfter = end < size && isVowelClass(kept[end].phonemeClass);
            // For a lone semivowel this looks at the phoneme before it. In a longer run kept[end -
            // 2] is itself a semivowel, so the result is false whatever precedes the run.
            const bool vowelBefore = end >= 2 && isVowelClass(kept[end - 2].phonemeClass);
            if (!vowelAfter && !vowelBefore) {
                consonants = true;
                // Extends the run, so the semivowels count towards the cluster's length: one
                // semivowel and two consonants at the start are tested as an initial triple.
                while (end < size && kept[end].phonemeClass == CONSONANT)
                    end++;
            }
        }
        const size_t n = end - start;
        if (consonants) {
            cluster.clear();
            for (size_t i = start; i < end; i++)
                cluster.push_back(kept[i].id);
            // The start is tested first, so a sequence made of one consonant run counts as
            // initial. It fails in the end anyway, for want of a nucleus.
            const Position at = start == 0 ? INITIAL : end == size ? FINAL : INTERNAL;
            if (!clusterPasses(matcher, cluster.data(), n, at))
                return 0;
        } else if (isVowelClass(runClass)) {
            // Two vowels count only when they differ, three only when they are optional vowels
            // whose last two differ, and longer runs not at all. A run that does not count refuses
            // nothing: another run may still supply the nucleus.
            if (n == 1)
                nucleus = true;
            else if (n == 2)
                nucleus = nucleus || kept[start].id != kept[start + 1].id;
            else if (n == 3)
                nucleus = nucleus ||
                          (runClass == OPTIONAL_VOWEL && kept[start + 1].id != kept[start + 2].id);
        } else if (runClass != SEMIVOWEL && runClass != MARK) {
            return 0;
        }
        // Marks and the remaining semivowel runs pass untested, but they still part the consonants
        // on either side into separate clusters.
        start = end;
    }
    return nucleus ? 1 : 0;
}

} // namespace tessivane
