#include "modules/polyglot/lexique_morph.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

size_t replacementLength(const MorphRule &r) {
    return r.replacement ? r.replacement[0] : 0;
}

bool atStart(const LexResult &r) {
    return r.position == 0 && r.record->offset == 0;
}

// The word with the result's rewrite; false when the rewrite runs past the word.
bool rewrite(const std::string &word, const LexResult &r, std::string &out) {
    size_t at = static_cast<size_t>(r.position) + r.record->offset;
    if (r.position < 0 || at + r.record->removed > word.size())
        return false;
    // Written in place: the scanner brings dozens of rewrites of each word.
    const size_t rep = replacementLength(*r.record);
    const size_t restAt = at + r.record->removed, rest = word.size() - restAt;
    out.resize(at + rep + rest);
    char *o = out.data();
    std::memcpy(o, word.data(), at);
    if (rep)
        std::memcpy(o + at, r.record->replacement + 1, rep);
    std::memcpy(o + at + rep, word.data() + restAt, rest);
    return true;
}

// The bytes between a tag list's alternatives.
bool separatesAlternatives(char c) {
    return c == '/' || c == ';';
}

std::vector<std::string> alternativesOf(const std::string &tags) {
    std::vector<std::string> out;
    size_t begin = 0;
    for (size_t i = 0; i <= tags.size(); i++)
        if (i == tags.size() || separatesAlternatives(tags[i])) {
            out.push_back(tags.substr(begin, i - begin));
            begin = i + 1;
        }
    return out;
}

uint32_t costOf(const LexResult &r) {
    return static_cast<uint32_t>(replacementLength(*r.record) + r.record->removed);
}

// The order of the results: at the word's start or not alike, the cheaper rewrite first, then
// the longer match; then the record's place in the table.
bool precedes(bool aStart, uint32_t aCost, const LexResult &a, bool bStart, uint32_t bCost,
              const LexResult &b) {
    if (aStart == bStart) {
        if (aCost != bCost)
            return aCost < bCost;
        if (a.length != b.length)
            return a.length > b.length;
    }
    return a.record < b.record;
}

} // namespace

void LexResultList::reset(size_t n) {
    results.clear();
    results.reserve(n ? n : 10);
}

void LexResultList::sort() {
    if (results.size() < 2)
        return;
    // The order compares each result's cost, length, record and place many times: they are
    // read once into small keys, which move faster than the results. Keys that would not hold
    // them leave the results to be sorted as they are.
    keyed.clear();
    bool packed = table && results.size() < (uint32_t(1) << 31);
    for (size_t i = 0; i < results.size() && packed; i++) {
        const LexResult &r = results[i];
        const ptrdiff_t record = r.record - table;
        packed = record >= 0 && record <= UINT32_MAX && r.length <= UINT32_MAX;
        keyed.push_back({(uint64_t(costOf(r)) << 32) | (UINT32_MAX - r.length),
                         static_cast<uint32_t>(record),
                         static_cast<uint32_t>(i) | (atStart(r) ? uint32_t(1) << 31 : 0)});
    }
    if (!packed) {
        holdsScan = false; // the scanner's order is not kept
        std::stable_sort(results.begin(), results.end(),
                         [](const LexResult &a, const LexResult &b) {
                             return precedes(atStart(a), costOf(a), a, atStart(b), costOf(b), b);
                         });
        return;
    }
    // Words of like endings bring like keys, which a stable sort orders alike: the order of
    // keys met before is taken again, else the keys are sorted and their order kept.
    const bool known = reuseOrder();
    if (!known)
        sortKeyed();
    unsorted = results;
    for (size_t i = 0; i < keyed.size(); i++)
        results[i] = unsorted[keyed[i].indexAndStart & ~(uint32_t(1) << 31)];
    sortedScan = true;
}

bool LexResultList::orderIsConsistent() const {
    for (const LexResult &r : results)
        if (atStart(r) != atStart(results.front()))
            return false;
    return true;
}

void LexResultList::countGaps(const std::vector<uint32_t> &sorted,
                              std::vector<uint32_t> &gaps) const {
    gaps.assign(sorted.size() + 1, 0);
    // Whether result a comes before result b in the sorted list.
    auto before = [this](uint32_t a, uint32_t b) {
        const LexResult &x = results[a], &y = results[b];
        const bool xStart = atStart(x), yStart = atStart(y);
        const uint32_t xCost = costOf(x), yCost = costOf(y);
        if (precedes(xStart, xCost, x, yStart, yCost, y))
            return true;
        return !precedes(yStart, yCost, y, xStart, xCost, x) && a < b;
    };
    for (uint32_t s : silent) {
        size_t low = 0, high = sorted.size(); // the first of sorted that s comes before
        while (low < high) {
            size_t middle = (low + high) / 2;
            if (before(s, sorted[middle]))
                high = middle;
            else
                low = middle + 1;
        }
        gaps[low]++;
    }
}

void LexResultList::sortIndices(std::vector<uint32_t> &indices) const {
    if (indices.size() > 16) {
        std::stable_sort(indices.begin(), indices.end(), [this](uint32_t a, uint32_t b) {
            const LexResult &x = results[a], &y = results[b];
            return precedes(atStart(x), costOf(x), x, atStart(y), costOf(y), y);
        });
        return;
    }
    // A handful of indices: an insertion sort, stable as sort is.
    for (size_t i = 1; i < indices.size(); i++) {
        const uint32_t moved = indices[i];
        const LexResult &m = results[moved];
        const bool mStart = atStart(m);
        const uint32_t mCost = costOf(m);
        size_t j = i;
        for (; j > 0; j--) {
            const LexResult &o = results[indices[j - 1]];
            if (!precedes(mStart, mCost, m, atStart(o), costOf(o), o))
                break;
            indices[j] = indices[j - 1];
        }
        indices[j] = moved;
    }
}

void pushLexResult(LexResultList &list, int action, int32_t position, uint64_t length) {
    if (!list.table || action < 0)
        fail(list.module, ERR_MISUSE, "%s (%d): morphology action %d has no record",
             "lexique_morph.cpp", __LINE__, action);
    try {
        list.results.push_back({list.table + action, position, length});
    } catch (const std::bad_alloc &) {
        fail(list.module, ERR_MEMORY, "%s (%d): out of memory", "lexique_morph.cpp", __LINE__);
    }
}

int LexiqueModule::checkMorphology(LexiqueWord &word, int depth) {
    if (!hasVowelLetter(word.folded.data(), word.folded.size(), orNullTags(word)))
        return 0;
    return analyseMorphology(word, depth, 0, 0);
}

const char *LexiqueModule::orNullTags(const LexiqueWord &word) {
    return word.tags.empty() ? nullptr : word.tags.c_str();
}

bool LexiqueModule::scanMorphology(const std::string &word, LexResultList &list, bool sorted) {
    if (!morphTable()) // a language without records has no rewrite to propose
        return false;
    if (word.size() > MORPH_WORD_MAX) {
        reportWarning("%s (%d): word of %zu bytes too long for morphological analysis",
                      "lexique_morph.cpp", __LINE__, word.size());
        return false;
    }
    char input[MORPH_WORD_MAX + 3];
    std::memcpy(input, word.data(), word.size());
    input[word.size()] = '\n';
    input[word.size() + 1] = input[word.size() + 2] = '\0';
    list.module = this;
    list.table = morphTable();
    list.reset(10);
    list.holdsScan = list.sortedScan = false;
    runMorphScanner(input, word.size() + 1, list);
    list.scannedWord = word;
    list.holdsScan = true;
    if (sorted)
        list.sort();
    return true;
}

LexiqueModule::LemmaTagList LexiqueModule::readLemmaTags(const char *tags) {
    LemmaTagList out;
    out.alternatives = alternativesOf(tags);
    size_t n = out.alternatives.size();
    if (n > 64) {
        reportWarning("tag filter size %d is insufficient", TAG_FILTER_SIZE);
        n = 64;
        out.alternatives.resize(n);
    }
    const char *lemmaTags = morphTagPatterns();
    for (size_t i = 0; i < n; i++) {
        const std::string &a = out.alternatives[n - 1 - i];
        if (lemmaTags && tagSet.matchTag(a.c_str(), a.size(), lemmaTags))
            out.lemmas |= uint64_t(1) << i;
    }
    out.all = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    return out;
}

const char *LexiqueModule::scanLemmas(const char *text, size_t length, const char *tags) {
    if (!tags || !*tags || !text)
        return nullptr;
    lemmaTags_ = readLemmaTags(tags);
    return scanLemmas(text, length, lemmaTags_);
}

const char *LexiqueModule::scanLemmas(const char *text, size_t length, LemmaTagList &tagList) {
    std::string word(text, length);
    const std::vector<std::string> &alternatives = tagList.alternatives;
    const size_t n = alternatives.size();
    const uint64_t lemmaSet = tagList.lemmas, all = tagList.all;
    if (lemmaSet == all)
        return text;
    LexResultList &list = lemmaList_;
    // The word's lemma is asked right after its analysis, whose first level scanned it: that
    // scan is taken, sorted if it was.
    const LexResultList *analysed = morphLists_.empty() ? nullptr : morphLists_[0].get();
    bool sortedCopy = false;
    if (analysed && analysed->holdsScan && analysed->scannedWord == word && morphTable() &&
        analysed->table == morphTable() && word.size() <= MORPH_WORD_MAX) {
        list.module = this;
        list.table = analysed->table;
        list.holdsScan = false;
        sortedCopy = analysed->sortedScan && !analysed->orderIsConsistent();
        list.results = sortedCopy ? analysed->results : analysed->scannerOrder();
    } else if (!scanMorphology(word, list, false)) {
        return nullptr;
    }
    // The alternatives each condition's tags match, by the condition's text: matched once per
    // tag list.
    auto matchesOf = [&](const char *tested) {
        for (const auto &[text, mask] : tagList.matches)
            if (text == tested)
                return mask;
        uint64_t mask = 0;
        for (size_t i = 0; i < n; i++) {
            const std::string &a = alternatives[n - 1 - i];
            if (tagSet.matchTag(a.c_str(), a.size(), tested))
                mask |= uint64_t(1) << i;
        }
        tagList.matches.emplace_back(tested, mask);
        return mask;
    };
    auto ruleSetOf = [&](const LexResult &r) {
        uint64_t ruleSet = 0;
        for (const MorphTagCondition *c = r.record->conditions; c; c = c->next) {
            bool useFirst = r.record->direction == 0 && c->useB && !c->useA;
            bool useSecond = r.record->direction == 1 && c->useA && !c->useB;
            if (const char *tested = useFirst ? c->first : useSecond ? c->second : nullptr)
                ruleSet |= matchesOf(tested);
        }
        uint64_t lemmas = lemmaSet;
        if (ruleSet != lemmas) {
            if ((lemmas & ruleSet) == ruleSet)
                lemmas = 0;
            ruleSet &= ~lemmas;
        }
        return std::pair<uint64_t, uint64_t>(ruleSet, lemmas);
    };
    // The first result in the sorted order whose rule applies and whose rewrite holds: when the
    // order is consistent, only the results whose rule applies are sorted.
    std::vector<uint32_t> &picked = list.picked;
    picked.clear();
    if (list.orderIsConsistent()) {
        for (size_t i = 0; i < list.results.size(); i++)
            if (ruleSetOf(list.results[i]).first)
                picked.push_back(static_cast<uint32_t>(i));
        list.sortIndices(picked);
    } else {
        if (!sortedCopy)
            list.sort();
        for (size_t i = 0; i < list.results.size(); i++)
            picked.push_back(static_cast<uint32_t>(i));
    }
    for (uint32_t index : picked) {
        const LexResult &r = list.results[index];
        const auto [ruleSet, lemmas] = ruleSetOf(r);
        if (!ruleSet)
            continue;
        std::string lemma;
        if (!rewrite(word, r, lemma))
            continue;
        morphLemma_ = lemma;
        if (ruleSet != all)
            setEntryId(morphLemma_, static_cast<int64_t>(ruleSet));
        if (lemmas) {
            std::string self = word;
            setEntryId(self, static_cast<int64_t>(lemmas));
            morphLemma_ += ";" + self;
        }
        return morphLemma_.c_str();
    }
    return nullptr;
}

std::string LexiqueModule::filterTags(const std::string &tags, const MorphRule &record) {
    return deriveTags(tags, record, nullptr, nullptr);
}

std::string LexiqueModule::deriveTags(const std::string &tags, const MorphRule &record,
                                      std::vector<uint64_t> *producedBy,
                                      std::vector<int> *groupOf) {
    std::string out;
    size_t total = 0, first = 0; // W alternatives so far; V's first alternative of the group
    size_t begin = 0;
    for (size_t end = 0; end <= tags.size(); end++) {
        if (end < tags.size() && tags[end] != ';')
            continue;
        std::vector<std::string> alternatives = alternativesOf(tags.substr(begin, end - begin));
        begin = end + 1;
        auto bitOf = [&](size_t i) {
            return first + i < 64 ? uint64_t(1) << (first + i) : uint64_t(0);
        };
        std::vector<std::string> derived;
        std::vector<uint64_t> from; // V's alternatives behind each derived one
        auto add = [&](const std::string &tag, uint64_t source) {
            auto at = std::find(derived.begin(), derived.end(), tag);
            if (at != derived.end()) {
                from[static_cast<size_t>(at - derived.begin())] |= source;
                return;
            }
            if (total + derived.size() >= 64)
                fail(this, ERR_MISUSE, "too many (>%d) tags in %s", 64, tags.c_str());
            derived.push_back(tag);
            from.push_back(source);
        };
        if (!record.conditions) {
            for (size_t i = 0; i < alternatives.size(); i++)
                add(alternatives[i], bitOf(i));
        }
        for (const MorphTagCondition *c = record.conditions; c; c = c->next) {
            const char *tested = record.direction == 0 ? c->second : c->first;
            const char *produced = record.direction == 0 ? c->first : c->second;
            if (!tested || !produced)
                continue;
            // Every tested alternative must match one of the group's.
            std::vector<size_t> matched;
            bool applies = true;
            for (const std::string &t : alternativesOf(tested)) {
                bool any = false;
                for (size_t i = 0; i < alternatives.size(); i++) {
                    const std::string &g = alternatives[i];
                    if (tagSet.compareTags(t.data(), t.size(), g.data(), g.size()) == 0) {
                        any = true;
                        if (std::find(matched.begin(), matched.end(), i) == matched.end())
                            matched.push_back(i);
                    }
                }
                applies = applies && any;
            }
            if (!applies)
                continue;
            uint64_t matchedBits = 0;
            for (size_t i : matched)
                matchedBits |= bitOf(i);
            for (const std::string &p : alternativesOf(produced)) {
                bool unified = false;
                for (size_t i : matched) {
                    const std::string &g = alternatives[i];
                    if (g.empty() || p.empty() || g[0] != p[0])
                        continue;
                    char unifiedTag[65];
                    size_t n = tagSet.unifyWithSuffix(g.data(), g.size(), p.data(), p.size(),
                                                      unifiedTag, sizeof unifiedTag);
                    if (n == 0 || n >= sizeof unifiedTag)
                        continue;
                    unified = true;
                    add(std::string(unifiedTag, n), bitOf(i));
                }
                if (!unified && std::find(derived.begin(), derived.end(), p) == derived.end())
                    add(p, matchedBits);
            }
        }
        first += alternatives.size();
        total += derived.size();
        if (groupOf)
            groupOf->push_back(static_cast<int>(derived.size()));
        if (producedBy)
            producedBy->insert(producedBy->end(), from.begin(), from.end());
        if (derived.empty())
            continue;
        if (!out.empty())
            out += ';';
        for (size_t i = 0; i < derived.size(); i++)
            out += (i ? "/" : "") + derived[i];
    }
    return out;
}

namespace {

// A transcription's symbols as the alphabet reads them, with the vowels and the marks (stress,
// length, syllable) told apart.
struct AlignSymbol {
    size_t at, length;
    bool vowel, mark;
};

std::vector<AlignSymbol> alignSymbols(const PhonemeAlphabet &alphabet, const char *text,
                                      size_t length) {
    std::vector<AlignSymbol> out;
    for (size_t i = 0; i < length;) {
        size_t n =
            std::max<size_t>(1, std::min(alphabet.advance(text + i, length - i), length - i));
        int32_t c = alphabet.phonemeClass(alphabet.find(text + i, n));
        out.push_back({i, n, c == 0 || c == 3, c == 4});
        i += n;
    }
    return out;
}

bool sameSymbol(const char *a, const AlignSymbol &x, const char *b, const AlignSymbol &y) {
    return x.length == y.length && std::memcmp(a + x.at, b + y.at, x.length) == 0;
}

// How many of g's symbols, from its start (or its end, backwards), hold r's symbols in order
// where marks that only one of the two has are passed over; -1 when r is not held.
long heldSymbols(const char *g, const std::vector<AlignSymbol> &gs, const char *r,
                 const std::vector<AlignSymbol> &rs, bool backwards) {
    size_t i = 0, j = 0;
    auto G = [&](size_t k) -> const AlignSymbol & { return gs[backwards ? gs.size() - 1 - k : k]; };
    auto R = [&](size_t k) -> const AlignSymbol & { return rs[backwards ? rs.size() - 1 - k : k]; };
    while (j < rs.size()) {
        if (i < gs.size() && sameSymbol(g, G(i), r, R(j))) {
            i++;
            j++;
        } else if (i < gs.size() && G(i).mark) {
            i++;
        } else if (R(j).mark) {
            j++;
        } else {
            return -1;
        }
    }
    return static_cast<long>(i);
}

bool holdsSymbol(const char *text, const std::vector<AlignSymbol> &symbols, const char *s,
                 const AlignSymbol &x) {
    for (const AlignSymbol &y : symbols)
        if (sameSymbol(text, y, s, x))
            return true;
    return false;
}

} // namespace

std::string LexiqueModule::alignTranscription(const std::string &v, const std::string &w,
                                              const std::string &group) {
    constexpr size_t IN = MORPH_WORD_MAX + 3, OUT = 1024;
    if (v.size() + 2 >= IN || w.size() + 2 >= IN)
        return {};
    char vIn[IN], wIn[IN], vOut[OUT], wOut[OUT];
    int vRules[IN] = {}, wRules[IN] = {};
    auto frame = [](const std::string &text, char *in) {
        in[0] = '\x02';
        std::memcpy(in + 1, text.data(), text.size());
        in[text.size() + 1] = '\x03';
        in[text.size() + 2] = '\0';
        return text.size() + 2;
    };
    size_t lv = frame(v, vIn), lw = frame(w, wIn);
    vOut[0] = wOut[0] = '\0';
    size_t nv = std::min(runTransScanner(vIn, lv, vOut, OUT, vRules, nullptr), OUT - 1);
    size_t nw = std::min(runTransScanner(wIn, lw, wOut, OUT, wRules, nullptr), OUT - 1);
    // The longest common prefix and suffix of the rule sequences, ending at rule boundaries.
    size_t p = 0;
    while (p < lv && p < lw && vRules[p] == wRules[p])
        p++;
    while (p > 0 && ((p < lv && vRules[p] == 0) || (p < lw && wRules[p] == 0)))
        p--;
    size_t s = 0;
    while (s < lv - p && s < lw - p && vRules[lv - 1 - s] == wRules[lw - 1 - s])
        s++;
    while (s > 0 && (vRules[lv - s] == 0 || wRules[lw - s] == 0))
        s--;
    // Their places in the two outputs.
    auto outputAt = [&](const int *rules, size_t upTo, size_t limit) {
        size_t at = 0;
        for (size_t i = 0; i < upTo; i++)
            if (rules[i] > 0)
                at += static_cast<size_t>(std::max(0, transRuleLength(rules[i])));
        return std::min(at, limit);
    };
    size_t vp = outputAt(vRules, p, nv), wp = outputAt(wRules, p, nw);
    size_t vs = std::max(vp, outputAt(vRules, lv - s, nv));
    size_t ws = std::max(wp, outputAt(wRules, lw - s, nw));
    if (vs - vp == ws - wp &&
        alphabet.compareStrings(vOut + vp, vs - vp, wOut + wp, ws - wp, vs - vp) == 0) {
        vp = vs;
        wp = ws;
    }
    // The group's beginning and end that hold V's own output before the prefix and from the
    // suffix, symbol by symbol: marks of the lexicon's (stress, syllables) that the rules do not
    // write are passed over and kept.
    const char *g = group.c_str();
    const std::vector<AlignSymbol> gs = alignSymbols(alphabet, g, group.size());
    long begin = heldSymbols(g, gs, vOut, alignSymbols(alphabet, vOut, vp), false);
    long end = heldSymbols(g, gs, vOut + vs, alignSymbols(alphabet, vOut + vs, nv - vs), true);
    if (begin < 0 || end < 0 || static_cast<size_t>(begin + end) > gs.size())
        return {};
    const size_t ge = gs.size() - static_cast<size_t>(end);
    auto byteAt = [&](size_t i) { return i < gs.size() ? gs[i].at : group.size(); };
    // The marks of the group's middle that the rules write in neither middle are the lexicon's
    // own; those right after a vowel (the stress) go with a vowel of W's middle.
    const std::vector<AlignSymbol> vm = alignSymbols(alphabet, vOut + vp, vs - vp);
    const char *wMiddle = wOut + wp;
    const std::vector<AlignSymbol> wm = alignSymbols(alphabet, wMiddle, ws - wp);
    auto own = [&](const AlignSymbol &x) {
        return x.mark && !holdsSymbol(vOut + vp, vm, g, x) && !holdsSymbol(wMiddle, wm, g, x);
    };
    // Those after the beginning's last vowel stay with it.
    size_t kept = static_cast<size_t>(begin);
    size_t last = kept;
    while (last > 0 && gs[last - 1].mark)
        last--;
    if (last > 0 && gs[last - 1].vowel)
        while (kept < ge && own(gs[kept]))
            kept++;
    // Those after the middle's k-th vowel follow W's k-th (its last when it has fewer), past
    // those of the marks after it that stand before them in the group too (length before stress).
    size_t wVowels = 0;
    for (const AlignSymbol &x : wm)
        wVowels += x.vowel ? 1 : 0;
    std::vector<std::string> after(wVowels + 1), before(wVowels + 1);
    size_t vowels = 0;
    bool afterVowel = false;
    std::string run; // the marks since the last vowel
    for (size_t i = kept; i < ge; i++) {
        const AlignSymbol &x = gs[i];
        if (x.vowel) {
            vowels++;
            afterVowel = true;
            run.clear();
        } else if (!x.mark) {
            afterVowel = false;
        } else if (afterVowel && own(x) && wVowels > 0) {
            size_t k = std::min(vowels, wVowels);
            if (after[k].empty())
                before[k] = run;
            after[k].append(g + x.at, x.length);
        } else {
            run.append(g + x.at, x.length);
        }
    }
    std::string middle;
    size_t seen = 0;
    for (size_t i = 0; i < wm.size();) {
        size_t j = i + 1;
        if (wm[i].vowel) {
            seen++;
            while (j < wm.size() && wm[j].mark &&
                   before[seen].find(std::string(wMiddle + wm[j].at, wm[j].length)) !=
                       std::string::npos)
                j++;
        }
        for (size_t k = i; k < j; k++)
            middle.append(wMiddle + wm[k].at, wm[k].length);
        if (wm[i].vowel)
            middle += after[seen];
        i = j;
    }
    return group.substr(0, byteAt(kept)) + middle + group.substr(byteAt(ge));
}

struct LexiqueModule::MorphAnalysis {
    explicit MorphAnalysis(const Reporter *reporter) : accumulated(reporter) {}
    LexiconEntry accumulated;
    bool applied = false;
    std::string fallbackTags, fallbackLemmas;
};

void LexiqueModule::analyseCandidate(LexiqueWord &word, const LexResult &result,
                                     const std::string &v, std::string vTags,
                                     std::string vTranscriptions, std::string vLemmas,
                                     MorphAnalysis &analysis) {
    if (vTags.empty() && vTranscriptions.empty())
        return;
    if (vTags.empty())
        vTags = guessTags(v.data(), v.size());
    if (vTranscriptions.empty())
        vTranscriptions = guessTranscriptions(v.data(), v.size(),
                                              vTags.empty() ? nullptr : vTags.c_str(), nullptr);
    std::vector<uint64_t> producedBy;
    std::vector<int> groupOf;
    std::string derived = deriveTags(vTags, *result.record, &producedBy, &groupOf);
    if (derived.empty())
        return;
    if (vLemmas.empty())
        vLemmas = v;
    const MorphRule &rule = *result.record;
    size_t at = static_cast<size_t>(result.position) + rule.offset;
    size_t replaced = replacementLength(rule);
    size_t vCount = std::min<size_t>(alternativesOf(vTags).size(), 64);

    // W's transcription per derived group, aligned with V's.
    std::vector<std::string> vGroups;
    {
        size_t begin = 0;
        for (size_t i = 0; i <= vTranscriptions.size(); i++)
            if (i == vTranscriptions.size() || vTranscriptions[i] == ';') {
                vGroups.push_back(vTranscriptions.substr(begin, i - begin));
                begin = i + 1;
            }
    }
    std::vector<bool> kept(producedBy.size(), false);
    std::string wTags, wTranscriptions;
    std::vector<std::string> wAlternatives = alternativesOf(derived);
    size_t w0 = 0; // W's first alternative of the group
    for (size_t g = 0; g < groupOf.size(); g++) {
        auto n = static_cast<size_t>(groupOf[g]);
        if (n == 0)
            continue;
        std::string aligned =
            alignTranscription(v, word.folded, vGroups[std::min(g, vGroups.size() - 1)]);
        if (!aligned.empty()) {
            wTranscriptions += (wTranscriptions.empty() ? "" : ";") + aligned;
            wTags += wTags.empty() ? "" : ";";
            for (size_t j = w0; j < w0 + n && j < wAlternatives.size(); j++) {
                kept[j] = true;
                wTags += (j > w0 ? "/" : "") + wAlternatives[j];
            }
        }
        w0 += n;
    }
    // W's lemmas: each of V's lemma groups masked over the W alternatives its own map to.
    auto deriveLemmas = [&](bool onlyKept) {
        std::vector<size_t> places; // W alternatives counted
        for (size_t j = 0; j < producedBy.size() && places.size() < 64; j++)
            if (!onlyKept || kept[j])
                places.push_back(j);
        size_t nw = places.size();
        uint64_t all = nw >= 64 ? ~uint64_t(0) : (uint64_t(1) << nw) - 1;
        std::string out;
        size_t begin = 0;
        for (size_t i = 0; i <= vLemmas.size(); i++) {
            if (i < vLemmas.size() && vLemmas[i] != ';')
                continue;
            std::string group = vLemmas.substr(begin, i - begin);
            begin = i + 1;
            int64_t id = parseEntryId(group.c_str());
            uint64_t vSet = 0;
            for (size_t k = 0; k < vCount; k++)
                if (id < 0 || ((static_cast<uint64_t>(id) >> (vCount - 1 - k)) & 1))
                    vSet |= uint64_t(1) << k;
            uint64_t mask = 0;
            for (size_t q = 0; q < nw; q++)
                if (producedBy[places[q]] & vSet)
                    mask |= uint64_t(1) << (nw - 1 - q);
            if (!mask)
                continue;
            std::string text = group.substr(0, group.find('@'));
            if (at == 0 && replaced > 0 &&
                text.compare(0, replaced, reinterpret_cast<const char *>(rule.replacement + 1),
                             replaced) == 0)
                text.erase(0, replaced);
            if (at == 0 && rule.removed > 0)
                text = word.folded.substr(0, rule.removed) + text;
            if (mask != all)
                setEntryId(text, static_cast<int64_t>(mask));
            out += (out.empty() ? "" : ";") + text;
        }
        return out;
    };
    if (verbose_)
        reportInfo("morphrules.r (%d): rule applied with '%.*s'%s", rule.line,
                   static_cast<int>(v.size()), v.c_str(),
                   wTranscriptions.empty() ? " (lemma only)" : "");
    if (!wTranscriptions.empty()) {
        std::string lemmas = deriveLemmas(true);
        analysis.accumulated.merge(wTranscriptions.c_str(), wTags.c_str(),
                                   lemmas.empty() ? nullptr : lemmas.c_str(), nullptr, tagSet);
        analysis.applied = true;
    } else if (!analysis.applied && analysis.fallbackTags.empty()) {
        analysis.fallbackTags = derived;
        analysis.fallbackLemmas = deriveLemmas(false);
    }
}

void LexiqueModule::warnWorkLimit(const LexiqueWord &word) {
    // Messages are UTF-8: the word is shown through the module's encoding.
    std::string shown;
    if (textToUtf8(encoding_, word.folded.data(), word.folded.size(), shown) != 0)
        shown = word.folded;
    reportWarning("%s (%d): morphological analysis of '%s' stopped after %d candidates",
                  "lexique_morph.cpp", __LINE__, shown.c_str(), MORPH_WORK_LIMIT);
}

int LexiqueModule::analyseMorphology(LexiqueWord &word, int depth, size_t head, size_t tail) {
    if (accentuation_ == 0 && word.caseClass == 1 &&
        (static_cast<uint32_t>(word.tokenKinds) & TOKEN_MC))
        return 0;
    if (rememberBarrenWords_ && !morphMemo_.active && morphLevel_ == 0 && head == 0 && tail == 0 &&
        depth <= MorphMemo::DEPTH_MAX && word.folded.size() <= MorphMemo::WORD_MAX)
        return rememberMorphology(word, depth);
    if (morphLevel_ == 0)
        morphWork_ = 0;
    // One result list per level of recursion, kept with its buffers.
    const auto level = static_cast<size_t>(morphLevel_);
    while (morphLists_.size() <= level)
        morphLists_.push_back(std::make_unique<LexResultList>());
    LexResultList &list = *morphLists_[level];
    // The last level of the recursion, the first included, only looks its candidates up.
    const bool filtered =
        depth <= 0 && !limitFirstLevel_ && filterLexiconKeys_ && store_->hasKeyFilter();
    // The entry is only ever looked up into or cleared here; the memo of barren words learns
    // how it was last.
    auto clearEntry = [this] {
        morphMemo_.last.touch = MorphMemo::CLEARED;
        entry_.clear();
    };
    std::string candidate;
    auto lookUp = [this, &candidate] {
        morphMemo_.last.touch = MorphMemo::LOOKED_UP;
        const bool found = store_->lookup(candidate.c_str(), candidate.size(), entry_) != 0;
        if (found) // what the entry holds if no other look-up follows
            morphMemo_.last.key = candidate;
        return found;
    };
    if (filtered && head == 0 && tail == 0 && !barrenWord_.empty() && word.folded == barrenWord_ &&
        morphTable() && word.folded.size() <= MORPH_WORD_MAX) {
        if (barrenLookedUp_)
            clearEntry();
        return 0;
    }
    if (word.folded.size() > MORPH_WORD_MAX && morphTable())
        morphMemo_.reported = true; // scanMorphology warns
    if (!scanMorphology(word.folded, list, false))
        return 0;
    size_t newHead = head, newTail = tail;
    // The candidate of a result, with the rewritten lengths at its ends; false for a rewrite
    // that is not looked up.
    auto candidateOf = [&](const LexResult &r) {
        if (!rewrite(word.folded, r, candidate))
            return false;
        size_t at = static_cast<size_t>(r.position) + r.record->offset;
        size_t removedEnd = at + r.record->removed;
        size_t rep = replacementLength(*r.record);
        newHead = head;
        newTail = tail;
        bool touched = false;
        if (at == 0) {
            newHead = head > removedEnd ? rep + head - removedEnd : rep;
            touched = head > 0;
        }
        if (removedEnd == word.folded.size()) {
            size_t fromEnd = word.folded.size() - at;
            newTail = tail > fromEnd ? rep + tail - fromEnd : rep;
            touched = touched || tail > 0;
        }
        if (candidate.size() <= newHead + newTail + 1)
            return false;
        return !touched || hasVowelLetter(candidate.data() + newHead,
                                          candidate.size() - newHead - newTail, nullptr);
    };
    // Without recursion or a bound on the work, only a candidate the lexicon holds acts, and
    // the order matters only among those: with the key filter, a word none of whose candidates
    // the lexicon may hold is done, and one with a single such candidate needs no sort.
    const LexResult *only = nullptr;
    // The candidates the key filter lets through, in the scanner's order.
    std::vector<uint32_t> &possibles = list.possibles;
    if (filtered) {
        size_t possible = 0;
        bool lookedUp = false;
        possibles.clear();
        for (const LexResult &r : list.results) {
            if (!candidateOf(r))
                continue;
            lookedUp = true;
            if (store_->mayFind(candidate.c_str(), candidate.size())) {
                possibles.push_back(static_cast<uint32_t>(&r - list.results.data()));
                if (possible++ == 0)
                    only = &r;
            }
        }
        if (possible == 0) {
            if (lookedUp)
                clearEntry(); // as the missed look-ups leave it
            if (head == 0 && tail == 0) {
                barrenWord_ = word.folded;
                barrenLookedUp_ = lookedUp;
            }
            return 0;
        }
        if (possible > 1)
            only = nullptr;
    }
    const bool limited = limitFirstLevel_ || morphLevel_ > 0;
    // Only the candidates that the lexicon holds or that are analysed further act, in the
    // sorted order; the others at most count towards the work limit. When the order is
    // consistent, the candidates are looked up as the scanner gave them, only those that act
    // are sorted, and each is tried once the work of the others that the sorted order puts
    // before it has been counted, as the walk of the sorted list would count it.
    std::vector<uint32_t> &picked = list.picked;
    std::vector<uint32_t> &gaps = list.gaps;
    // A list longer than the work left is sorted: the walk stops before its end, and the
    // candidates past the stop are not worth looking up.
    const bool ranked = !only && list.orderIsConsistent() &&
                        (!limited || !limitCountsMisses_ ||
                         static_cast<int>(list.results.size()) <= MORPH_WORK_LIMIT - morphWork_);
    if (ranked) {
        picked.clear();
        list.silent.clear();
        // Without a limit, those the filter let through are all that may act.
        const bool onlyPossible = filtered && !limited;
        const size_t tried = onlyPossible ? possibles.size() : list.results.size();
        for (size_t k = 0; k < tried; k++) {
            const size_t i = onlyPossible ? possibles[k] : k;
            const LexResult &r = list.results[i];
            if (r.record->recursive == 2 && morphLevel_ > 0)
                continue;
            const bool rewritten = candidateOf(r);
            if (filtered && rewritten && !store_->mayFind(candidate.c_str(), candidate.size()))
                continue;
            const bool acts = rewritten && (lookUp() || (depth > 0 && r.record->recursive == 1));
            if (acts)
                picked.push_back(static_cast<uint32_t>(i));
            else if (limited && limitCountsMisses_)
                list.silent.push_back(static_cast<uint32_t>(i));
        }
        list.sortIndices(picked);
        list.countGaps(picked, gaps);
    } else if (!only) {
        list.sort();
    }
    // Counts n candidates that do not act; false when the limit stops the analysis there.
    auto countSilent = [&](uint32_t n) {
        if (n == 0 || morphWork_ + static_cast<int>(n) <= MORPH_WORK_LIMIT) {
            morphWork_ += static_cast<int>(n);
            return true;
        }
        morphWork_ = std::max(morphWork_ + 1, MORPH_WORK_LIMIT + 1);
        if (morphWork_ == MORPH_WORK_LIMIT + 1)
            warnWorkLimit(word);
        return false;
    };
    if (ranked && picked.empty()) {
        countSilent(gaps[0]);
        return 0;
    }
    // On the heap: recursion may go as deep as the work limit allows.
    auto held = std::make_unique<MorphAnalysis>(this);
    MorphAnalysis &analysis = *held;
    const size_t count = ranked ? picked.size() : only ? 1 : list.results.size();
    bool stopped = false;
    for (size_t k = 0; k < count; k++) {
        const LexResult &r = ranked ? list.results[picked[k]] : only ? *only : list.results[k];
        if (ranked && !countSilent(gaps[k])) {
            stopped = true;
            break;
        }
        if (r.record->recursive == 2 && morphLevel_ > 0)
            continue;
        // A candidate the key filter rejects would be a missed look-up: no work.
        if (filtered && !only && candidateOf(r) &&
            !store_->mayFind(candidate.c_str(), candidate.size())) {
            clearEntry();
            continue;
        }
        bool found = false;
        if (!limitCountsMisses_ && limited) {
            if (!candidateOf(r))
                continue;
            found = lookUp();
            if (!found && !(depth > 0 && r.record->recursive == 1))
                continue;
        }
        if (limited && ++morphWork_ > MORPH_WORK_LIMIT) {
            if (morphWork_ == MORPH_WORK_LIMIT + 1)
                warnWorkLimit(word);
            stopped = true;
            break;
        }
        if (limitCountsMisses_ || !limited) {
            if (!candidateOf(r))
                continue;
            found = lookUp();
        }
        std::string vTags, vTranscriptions, vLemmas, vForms;
        if (found) {
            vTags = entry_.field(LEX_TAGS);
            vTranscriptions = entry_.field(LEX_TRANSCRIPTIONS);
            vLemmas = entry_.field(LEX_LEMMAS);
            vForms = entry_.field(LEX_FORMS);
        } else if (depth > 0 && r.record->recursive == 1) {
            LexiqueWord inner;
            newWord(candidate.c_str(), nullptr, 2, nullptr, nullptr, nullptr, word.tokenKinds,
                    nullptr, inner);
            morphLevel_++;
            int known = 0;
            try {
                known = analyseMorphology(inner, depth - 1, newHead, newTail);
            } catch (...) {
                morphLevel_--;
                throw;
            }
            morphLevel_--;
            if (!known)
                continue;
            vTags = inner.tags;
            vTranscriptions = inner.transcriptions;
            vLemmas = inner.lemmas;
        } else {
            continue;
        }
        analyseCandidate(word, r, candidate, vTags, vTranscriptions, vLemmas, analysis);
        // Its traces, and what a merge may warn.
        morphMemo_.reported = morphMemo_.reported || verbose_ || analysis.applied;
        // The accented spellings the candidate's entry lists.
        if (vForms.empty() || !(accentuation_ == 0 || word.caseClass >= 3))
            continue;
        std::string plainCandidate = candidate;
        size_t plainLength = plainCandidate.size();
        if (charset_)
            charset_->removeDiacritics(plainCandidate.data(), &plainLength);
        plainCandidate.resize(plainLength);
        size_t begin = 0;
        for (size_t i = 0; i <= vForms.size(); i++) {
            if (i < vForms.size() && vForms[i] != ';')
                continue;
            std::string form = vForms.substr(begin, i - begin);
            begin = i + 1;
            if (form.empty() || form == candidate)
                continue;
            if (accentuation_ == 1 && word.caseClass == 3 &&
                form.compare(1, std::string::npos, candidate, 1, std::string::npos) != 0)
                continue;
            std::string plainForm = form;
            size_t formLength = plainForm.size();
            if (charset_)
                charset_->removeDiacritics(plainForm.data(), &formLength);
            plainForm.resize(formLength);
            if (plainForm != plainCandidate)
                fail(this, ERR_MISUSE,
                     "alignement error with alternative in morphological analysis");
            auto formEntry = std::make_unique<LexiconEntry>(this);
            if (!store_->lookup(form.c_str(), form.size(), *formEntry))
                continue;
            analyseCandidate(word, r, form, formEntry->field(LEX_TAGS),
                             formEntry->field(LEX_TRANSCRIPTIONS), formEntry->field(LEX_LEMMAS),
                             analysis);
            morphMemo_.reported = morphMemo_.reported || verbose_ || analysis.applied;
        }
    }
    if (ranked && !stopped)
        countSilent(gaps[count]);
    std::string tags, transcriptions, lemmas;
    if (analysis.applied) {
        tags = analysis.accumulated.field(LEX_TAGS);
        transcriptions = analysis.accumulated.field(LEX_TRANSCRIPTIONS);
        lemmas = analysis.accumulated.field(LEX_LEMMAS);
    } else {
        tags = analysis.fallbackTags;
        lemmas = analysis.fallbackLemmas;
    }
    if (tags.empty())
        return 0;
    if (word.pronType == LEX_ORIGIN_NONE && !transcriptions.empty())
        word.pronType = LEX_ORIGIN_MORPHOLOGY;
    if (word.tagType == LEX_ORIGIN_NONE)
        word.tagType = LEX_ORIGIN_MORPHOLOGY;
    // A lemma equal to the word itself says nothing.
    std::string kept;
    size_t begin = 0;
    for (size_t i = 0; i <= lemmas.size(); i++) {
        if (i < lemmas.size() && lemmas[i] != ';')
            continue;
        std::string group = lemmas.substr(begin, i - begin);
        begin = i + 1;
        if (group.empty() || group.substr(0, group.find('@')) == word.folded)
            continue;
        kept += (kept.empty() ? "" : ";") + group;
    }
    if (word.lemmaType == LEX_ORIGIN_NONE && !kept.empty())
        word.lemmaType = LEX_ORIGIN_MORPHOLOGY;
    setAlternatives(transcriptions.empty() ? nullptr : transcriptions.c_str(), tags.c_str(),
                    kept.empty() ? nullptr : kept.c_str(), word);
    return 1;
}

int LexiqueModule::rememberMorphology(LexiqueWord &word, int depth) {
    const std::string &key =
        morphMemo_.keyOf(word.folded, depth, word.tokenKinds, word.caseClass, accentuation_);
    if (auto known = morphMemo_.barren.find(key); known != morphMemo_.barren.end()) {
        if (known->second.touch == MorphMemo::CLEARED)
            entry_.clear();
        else if (known->second.touch == MorphMemo::LOOKED_UP)
            store_->lookup(known->second.key.data(), known->second.key.size(), entry_);
        return 0;
    }
    morphMemo_.active = true;
    morphMemo_.reported = false;
    morphMemo_.last.touch = MorphMemo::UNTOUCHED;
    int analysed = 0;
    try {
        analysed = analyseMorphology(word, depth, 0, 0);
    } catch (...) {
        morphMemo_.active = false;
        throw;
    }
    morphMemo_.active = false;
    // The work limit warns as the work passes it.
    if (analysed || morphMemo_.reported || morphWork_ > MORPH_WORK_LIMIT)
        return analysed;
    // A missed look-up leaves the entry as clearing it does.
    bool empty = true;
    for (int f = 0; f < LEX_FIELD_COUNT; f++)
        empty = empty && entry_.fieldLength(f) == 0;
    if (empty && morphMemo_.last.touch == MorphMemo::LOOKED_UP)
        morphMemo_.last.touch = MorphMemo::CLEARED;
    morphMemo_.remember();
    return 0;
}

void LexiqueModule::forgetBarrenWords() {
    barrenWord_.clear();
    for (const auto &list : morphLists_)
        list->holdsScan = false;
    selfLemmaLists_.clear();
    morphMemo_.clear();
}

const std::string &MorphMemo::keyOf(const std::string &folded, int depth, int tokenKinds,
                                    int caseClass, int accentuation) {
    key.assign(folded);
    key.push_back('\0');
    for (int v : {depth, tokenKinds, caseClass, accentuation})
        key.append(reinterpret_cast<const char *>(&v), sizeof v);
    return key;
}

void MorphMemo::remember() {
    if (barren.size() >= CAPACITY)
        barren.clear();
    barren.emplace(key, last);
}

bool LexResultList::reuseOrder() {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Keyed &k : keyed)
        for (uint64_t v : {k.key, uint64_t(k.record) << 32 | k.indexAndStart})
            h = (h ^ v) * 0x100000001b3ull;
    if (orders.empty())
        orders.resize(ORDER_SLOTS);
    order = &orders[(h ^ (h >> 29)) & (ORDER_SLOTS - 1)];
    if (order->keys.size() != keyed.size() ||
        std::memcmp(order->keys.data(), keyed.data(), keyed.size() * sizeof(Keyed)) != 0)
        return false;
    keyed = order->sorted;
    return true;
}

void LexResultList::sortKeyed() {
    order->keys = keyed;
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if ((a.indexAndStart >> 31) == (b.indexAndStart >> 31) && a.key != b.key)
            return a.key < b.key;
        return a.record < b.record;
    });
    order->sorted = keyed;
}

const char *LexiqueModule::runMorphology(const char *text, size_t length, const char *tags) {
    if (!tags || !*tags || !text)
        return nullptr;
    lemmaKey_.assign(tags);
    auto known = selfLemmaLists_.find(lemmaKey_);
    if (known == selfLemmaLists_.end()) {
        if (std::count_if(lemmaKey_.begin(), lemmaKey_.end(), separatesAlternatives) + 1 >
            64) // more alternatives than a mask holds: warned each time
            return scanLemmas(text, length, tags);
        if (selfLemmaLists_.size() >= SELF_LEMMA_LISTS_MAX)
            selfLemmaLists_.clear();
        known = selfLemmaLists_.emplace(lemmaKey_, readLemmaTags(tags)).first;
    }
    return scanLemmas(text, length, known->second);
}

} // namespace tessivane
