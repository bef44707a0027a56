// The French group and word rules of prosodic phrasing: how the stretch ends, the codes of each
// group end from its syntax id, the break levels of words inside groups, and the final break.
#include <algorithm>
#include <cstring>

#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/fr/fr_promot.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

namespace {

// Rewrites break levels and pauses in place, in the words and groups the caller passes. The last
// word and mark first become a set of flag bits, which steer the later steps. Start rules for
// exclamations and questions then mark the opening words and may re-label the first group, so they
// must precede the group codes. After that each group is taken in order: its words are marked, its
// end codes are adjusted to those marks, and the result is written on its last word. Splitting
// into breath groups is a separate entry point that sets the joined flags these steps read.
constexpr const char *PROMOT_SYNTAX_SOURCE = "modules/fr/fr_promot_syntax";

// Word lists, cp1252.
constexpr const char *QL =
    "comment/combien/quand/quoi/laquelle/lesquels/lesquelles/qui/lequel/pourquoi/o\xF9/que/qu'";
// The same list without "comment" and "combien"; verbalRule uses it to look at the word before the
// end of a verb stretch.
constexpr const char *QL2 =
    "quand/quoi/laquelle/lesquels/lesquelles/qui/lequel/pourquoi/o\xF9/que/qu'";
constexpr const char *COMMA_LIKE = "-/\\//,/;/:";
// The plain double quote stands here and not in CLOSING, so a stretch that ends on one is
// classified as ending on an opening mark.
constexpr const char *OPENING = "(/{/[/\xAB/\x8B/``/`/\"/\x93/\x91/\x91\x91/\x82/\x84";
constexpr const char *CLOSING = ")/}/]/\xBB/\x9B/''/'/\x94/\x92/\x92\x92";
// Tested on the word before the last. Unlike CLOSING it does hold the plain double quote.
constexpr const char *CLOSING_BEFORE = ")/\"/\xBB/]/\x94";
constexpr const char *FINITE = "V.i.../V.s.../V.m../V.c..";
constexpr const char *DCS = "D.../C./S.";

bool inSet(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

// Besides gating the split in assignGroupCodes, this covers two closed ranges: 117 and 130 pass,
// 118 and 129 do not.
bool chunkId(int id) { // the ids that may end a breath inside a long unit
    return (id >= 98 && id <= 117) || (id >= 130 && id <= 133);
}

// Working state of one run over one stretch. It holds references to the caller's words and groups
// and edits them directly, so both must outlive it and keep their size while it works. prepare()
// has to run before tag() or in(), because those index per-word caches that it sizes.
struct Phrasing {
    const FrPhrasingContext &c;
    std::vector<PhrasingWord> &words;
    std::vector<SyntaxGroup> &groups;
    const int count;
    const int wordCount;
    // Flag bits: 0x1 comma-like end, 0x2 opening and 0x4 closing mark, 0x8 and 0x10 the inverted
    // marks, 0x20 ellipsis, 0x40, 0x80 and 0x100 exclamations, 0x400 with 0x1000 a question,
    // 0x8000 another mark, 0x200 a closing mark before the last word, 0x10000 the last word's
    // end-of-sentence field. The rules themselves add 0x800, 0x2000 and 0x4000 and may clear 0x1
    // and 0x1000.
    int F = 0;
    // Word positions, with -1 for none. The start rules fill them; wordScan takes resumeAt once
    // and then drops it, and clears the question positions after placing their mark.
    int resumeAt = -1, questionStart = -1, questionWord = -1, secondQuestionWord = -1,
        questionObject = -1;
    int specialGroup = -1;
    // Set by groupEnd as soon as a group ends on level 22 and never cleared in the run, so it
    // still shapes the final break several groups later.
    int sawLevel22 = 0;
    // Recomputed in run() for each group before wordScan, and read by the word rules and
    // finalAssignment. groupLevel is 3 or 4, the others are 0 or 1.
    int groupLevel = 3, continuation = 0, shortStart = 0, shortEnd = 0;

    PhrasingWord &W(int i) { return words[static_cast<size_t>(i)]; }
    SyntaxGroup &G(int i) { return groups[static_cast<size_t>(i)]; }
    bool valid(int i) const { return i >= 0 && i < wordCount; }
    // TagSet::matchList of a literal pattern list and the word's tags, over their compiled
    // forms, and wordInList of a literal word list over folded texts, with the context's lists
    // or, without them, lists of this run.
    FrPhrasingLists ownLists{};
    FrPhrasingLists &lists() { return c.lists ? *c.lists : ownLists; }
    // True when some alternative of the patterns matches some alternative of the word's tag. An
    // index outside the stretch gives false, which lets the rules test neighbours such as w + 1
    // without a bounds check of their own. A negated test on such an index is therefore true.
    bool tag(int i, const char *patterns) {
        if (!valid(i))
            return false;
        const FrCompiledList &compiledPatterns = compiledList(patterns);
        const FrTagFirsts &firsts = tagFirsts(i);
        // Quick rejection: with no open alternative on either side, a match needs a shared first
        // byte. Patterns "D.../C./S." against a tag starting with N have none, so the pairwise
        // comparison is skipped.
        if (!compiledPatterns.firsts.open && !firsts.open &&
            (compiledPatterns.firsts.bytes & firsts.bytes).none())
            return false;
        const CompiledTags &list = compiledPatterns.compiled;
        const CompiledTags &tags = compiledTags(i);
        for (const CompiledTag &a : list.tags)
            for (const CompiledTag &b : tags.tags)
                if (c.tags->compareCompiled(a, list.steps.data(), b, tags.steps.data()) == 0)
                    return true;
        return false;
    }
    // True when the word's folded text is an entry of the list. As in tag(), an index outside the
    // stretch gives false.
    bool in(int i, const char *list) {
        if (!valid(i))
            return false;
        const FrFoldedList &folded = foldedList(list);
        // The first-character shortcut holds only for one-byte charsets and lists without an empty
        // entry. In other cases the full folded text decides.
        if (!folded.open && singleByte()) {
            const uint32_t first = firstFolded(i);
            if (first != NO_CHARACTER &&
                !std::binary_search(folded.firsts.begin(), folded.firsts.end(), first))
                return false;
        }
        return folded.words.count(foldedText(i)) != 0;
    }
    // One byte a character: the first character of a text is folded from its first byte, or
    // its second after a backslash.
    bool singleByte() const { return c.charset && !c.charset->isUtf8(); }
    // Marks an empty text. firstFolded stores it like a real result, so the ready bit still tells
    // "computed" from "not yet computed".
    static constexpr uint32_t NO_CHARACTER = 0xFFFFFFFF;
    // The "/" alternatives before any ";" of text compiled into out, as matchList reads them.
    void compileFirstGroup(const char *text, CompiledTags &out) {
        for (const char *t = text;;) {
            const size_t n = std::strcspn(t, "/;");
            c.tags->compile(t, n, 0, out);
            if (t[n] != '/')
                break;
            t += n + 1;
        }
    }
    // Collects the first byte of each alternative up to any ";". An alternative that is empty
    // before its "_" suffix, or starts with ".", can match on different first bytes, so it sets
    // open and switches the quick rejection off.
    static void firstsOf(const char *text, FrTagFirsts &out) {
        for (const char *t = text;;) {
            const size_t n = std::strcspn(t, "/;");
            const void *suffix = std::memchr(t, '_', n);
            const size_t body =
                suffix ? static_cast<size_t>(static_cast<const char *>(suffix) - t) : n;
            if (body == 0 || t[0] == '.')
                out.open = true;
            else
                out.bytes.set(static_cast<uint8_t>(t[0]));
            if (t[n] != '/')
                break;
            t += n + 1;
        }
    }
    // Compiles a pattern list at its first use and returns the stored form afterwards. The first
    // bytes are stored beside it, so tag() can reject before it touches the compiled steps.
    const FrCompiledList &compiledList(const char *patterns) {
        auto [at, added] = lists().tags.try_emplace(patterns);
        if (added) {
            compileFirstGroup(patterns, at->second.compiled);
            firstsOf(patterns, at->second.firsts);
        }
        return at->second;
    }
    const FrFoldedList &foldedList(const char *list) {
        auto [at, added] = lists().words.try_emplace(list);
        if (added) {
            FrFoldedList &folded = at->second;
            std::vector<uint32_t> chars, ends;
            foldWordList(c.charset, list, chars, ends);
            // The folded words lie end to end in chars, and ends holds where each one stops. For
            // "de/du" the ends are 2 and 4, so the words are characters 0 to 1 and 2 to 3. An end
            // equal to the previous one is an empty entry.
            uint32_t from = 0;
            for (uint32_t end : ends) {
                folded.words.emplace(chars.begin() + from, chars.begin() + end);
                if (end == from)
                    folded.open = true;
                else
                    folded.firsts.push_back(chars[from]);
                from = end;
            }
            // in() looks the first character up with a binary search, which needs this order.
            std::sort(folded.firsts.begin(), folded.firsts.end());
            folded.firsts.erase(std::unique(folded.firsts.begin(), folded.firsts.end()),
                                folded.firsts.end());
        }
        return at->second;
    }
    // Each word's tags compiled and text folded at its first test in this run.
    std::vector<const CompiledTags *> wordTags{};
    std::vector<std::u32string> wordTexts{};
    std::vector<FrTagFirsts> wordFirsts{};
    std::vector<uint32_t> wordFirstFolded{};
    std::vector<uint8_t> wordReady{}; // bit 0 tags, bit 1 text, bit 2 first bytes, bit 3 first
                                      // character
    // Sized for the words before the rules run.
    void prepare() {
        // A negative count is raised to 0 before the conversion; otherwise it would become a huge
        // unsigned size.
        const size_t n = static_cast<size_t>(std::max(wordCount, 0));
        wordReady.assign(n, 0);
        wordTags.resize(n);
        wordTexts.resize(n);
        wordFirsts.resize(n);
        wordFirstFolded.resize(n);
    }
    uint8_t &ready(int i) { return wordReady[static_cast<size_t>(i)]; }
    // Like the two caches below, this computes once per word and sets its own ready bit. The tag
    // and text of a word must therefore stay unchanged while the rules run; only levels, pauses
    // and group fields may change.
    const FrTagFirsts &tagFirsts(int i) {
        uint8_t &r = ready(i);
        if (!(r & 4)) {
            firstsOf(W(i).tag.c_str(), wordFirsts[static_cast<size_t>(i)]);
            r |= 4;
        }
        return wordFirsts[static_cast<size_t>(i)];
    }
    const CompiledTags &compiledTags(int i) {
        uint8_t &r = ready(i);
        if (!(r & 1)) {
            // The map's nodes stay put, and it is emptied only between runs.
            auto [at, added] = lists().wordTags.try_emplace(W(i).tag);
            if (added)
                compileFirstGroup(at->first.c_str(), at->second);
            wordTags[static_cast<size_t>(i)] = &at->second;
            r |= 1;
        }
        return *wordTags[static_cast<size_t>(i)];
    }
    // The first character of a single-byte word's text lower-cased; NO_CHARACTER when empty.
    uint32_t firstFolded(int i) {
        uint8_t &r = ready(i);
        if (!(r & 8)) {
            const std::string &text = W(i).text;
            uint32_t first = NO_CHARACTER;
            if (!text.empty()) {
                std::vector<uint32_t> chars;
                foldWord(c.charset, text.c_str(), text[0] == '\\' && text.size() > 1 ? 2 : 1,
                         chars);
                first = chars.at(0);
            }
            wordFirstFolded[static_cast<size_t>(i)] = first;
            r |= 8;
        }
        return wordFirstFolded[static_cast<size_t>(i)];
    }
    const std::u32string &foldedText(int i) {
        uint8_t &r = ready(i);
        if (!(r & 2)) {
            std::vector<uint32_t> chars;
            foldWord(c.charset, W(i).text.c_str(), W(i).text.size(), chars);
            wordTexts[static_cast<size_t>(i)].assign(chars.begin(), chars.end());
            r |= 2;
        }
        return wordTexts[static_cast<size_t>(i)];
    }
    // Compares the whole word with one literal after folding, without the caches that in() fills.
    bool is(int i, const char *text) {
        return valid(i) && wordsEqualFolded(c.charset, W(i).text.c_str(), W(i).text.size(), text,
                                            std::strlen(text)) == 0;
    }
    // Level -2 or breakFixed 1 locks a word. set() and setPause() silently leave such a word
    // alone, so a rule that needs its mark to land has to choose another word first.
    bool isFree(int i) { return valid(i) && W(i).breakLevel != -2 && W(i).breakFixed != 1; }
    // A word outside the stretch reads as -1, the same value the rules write to take a mark away,
    // so a test for -1 does not prove that the word exists.
    int level(int i) { return valid(i) ? W(i).breakLevel : -1; }
    int syl(int i) { return valid(i) ? W(i).syllables : 0; }
    void set(int i, int lvl) {
        if (isFree(i))
            W(i).breakLevel = static_cast<int16_t>(lvl);
    }
    // Writes level and pause together, and changes neither when the word is locked.
    void setPause(int i, int lvl, int pause) {
        if (isFree(i)) {
            W(i).breakLevel = static_cast<int16_t>(lvl);
            W(i).pause = static_cast<int16_t>(pause);
        }
    }
    uint32_t firstChar(int i) {
        if (!valid(i) || W(i).text.empty())
            return 0;
        return charToUnicode(c.charset, static_cast<uint8_t>(W(i).text[0]));
    }
    bool upperStart() { return uisupper(firstChar(0)) != 0; }
    bool lowerStart(int i) { return uislower(firstChar(i)) != 0; }
    int32_t sum(int from, int to) { return frSumSyllables(words, from, to); }
    int32_t groupSyl(int g) { return frGroupSyllables(words, groups, g); }
    int32_t following(int g) { return frFollowingSyllables(words, groups, g, count); }
    // Groups store only their last word, so a group starts one past the end of the one before. An
    // empty group gives a first word greater than its last.
    int firstOf(int g) { return g == 0 ? 0 : G(g - 1).lastWord + 1; }
    // Class of the last, or else the first, phoneme whose class is not -1. Symbols the alphabet
    // gives no class are passed over, and a word without a classed phoneme gives -1.
    int knownClass(int i, bool last) {
        if (!valid(i))
            return -1;
        const auto &p = W(i).phonemes;
        if (last) {
            for (size_t k = p.size(); k-- > 0;)
                if (c.alphabet->phonemeClass(p[k]) != -1)
                    return c.alphabet->phonemeClass(p[k]);
        } else {
            for (int32_t id : p)
                if (c.alphabet->phonemeClass(id) != -1)
                    return c.alphabet->phonemeClass(id);
        }
        return -1;
    }
    // Same search as knownClass, but it returns the phoneme id and does not check the index, so
    // callers must pass a word inside the stretch.
    int32_t knownId(int i, bool last) {
        const auto &p = W(i).phonemes;
        if (last) {
            for (size_t k = p.size(); k-- > 0;)
                if (c.alphabet->phonemeClass(p[k]) != -1)
                    return p[k];
        } else {
            for (int32_t id : p)
                if (c.alphabet->phonemeClass(id) != -1)
                    return id;
        }
        return -1;
    }
    // The class of the known phoneme at or before position back from the end.
    int classFromEnd(int i, size_t back) {
        const auto &p = W(i).phonemes;
        if (p.size() < back)
            return -1;
        // Starts at index size - back and moves towards the front. With 5 phonemes and back 3 it
        // looks at index 2, then 1, then 0. back must be at least 1, since 0 would begin one past
        // the end.
        for (size_t k = p.size() - back + 1; k-- > 0;)
            if (c.alphabet->phonemeClass(p[k]) != -1)
                return c.alphabet->phonemeClass(p[k]);
        return -1;
    }

    void run();
    int assignGroupCodes();
    void headCodes(int e, int j, int n, int32_t h, int32_t mm, int32_t a, int &counted,
                   int prevHead);
    void phraseRule(int j, int n, int32_t h, int32_t mm, int id, int &mel, int &pause);
    void clauseRule(int32_t h, int32_t mm, int32_t a, int id, int &pause);
    void countedRule(int32_t h, int32_t mm, int32_t a, int &pause, int &counted);
    void innerGroups(int e, int j, int n);
    void groupEnd(int i, int first, int last);
    void finalAssignment(int i, int first, int last);
    void wordScan(int i, int first, int last);
    void nominalRule(int first, int last, int w);
    int verbalRule(int first, int last, int i, int w);
    void exclamationStartRule(int end);
    void questionStartRule(int end);
};

} // namespace

// Both ends are included. from is raised to 0 and to is cut at the last word, so a reversed or
// empty range gives 0.
int32_t frSumSyllables(const std::vector<PhrasingWord> &words, int from, int to) {
    int32_t n = 0;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(words.size()); i++)
        n += words[static_cast<size_t>(i)].syllables;
    return n;
}

int32_t frGroupSyllables(const std::vector<PhrasingWord> &words,
                         const std::vector<SyntaxGroup> &groups, int g) {
    int from = g == 0 ? 0 : groups[static_cast<size_t>(g - 1)].lastWord + 1;
    // A group whose predecessor has pause code 0 is counted together with it, since nothing
    // separates them. If the predecessor has 5 syllables and this one 4, the result is 9. Only one
    // group back is added, and the answer changes once the predecessor's pause code is rewritten.
    if (g > 0 && groups[static_cast<size_t>(g - 1)].pauseCode == 0)
        from = g == 1 ? 0 : groups[static_cast<size_t>(g - 2)].lastWord + 1;
    return frSumSyllables(words, from, groups[static_cast<size_t>(g)].lastWord);
}

int32_t frFollowingSyllables(const std::vector<PhrasingWord> &words,
                             const std::vector<SyntaxGroup> &groups, int g, int count) {
    int k = g + 1;
    // Takes in the following groups as long as they are joined onwards. The last group of the
    // stretch ends the span whatever its flag says.
    while (k < count - 1 && (groups[static_cast<size_t>(k)].flags & FR_GROUP_JOINED))
        k++;
    if (k >= count)
        return 0;
    int from = g < 0 ? 0 : groups[static_cast<size_t>(g)].lastWord + 1;
    int32_t n = frSumSyllables(words, from, groups[static_cast<size_t>(k)].lastWord);
    // Above 15 syllables only the next group counts. Three following groups of 6, 6 and 5, the
    // first two joined, add up to 17, so the result is 6.
    if (n > 15)
        n = frSumSyllables(words, from, groups[static_cast<size_t>(g + 1)].lastWord);
    return n;
}

int frWeakestGroup(const std::vector<SyntaxGroup> &groups, int from, int to) {
    int best = from;
    // The lowest id wins, and "<=" gives a tie to the later group: ids 5, 3, 3 return the third.
    // An empty range returns from.
    for (int g = from; g <= to; g++)
        if (groups[static_cast<size_t>(g)].id <= groups[static_cast<size_t>(best)].id)
            best = g;
    return best;
}

namespace {

int32_t spanSyllables(const std::vector<PhrasingWord> &words,
                      const std::vector<SyntaxGroup> &groups, int from, int to) {
    if (to < from)
        return 0;
    int first = from == 0 ? 0 : groups[static_cast<size_t>(from - 1)].lastWord + 1;
    return frSumSyllables(words, first, groups[static_cast<size_t>(to)].lastWord);
}

// Joins the groups of a span that stays under 20 syllables, so that no break falls inside it, and
// cuts a longer span after its weakest group. For groups of 10, 8 and 9 syllables with ids 5, 3
// and 99, the 27 in all cause a cut after the second; the first two, 18 together, are joined and
// the third stands alone.
void bisectGroups(const std::vector<PhrasingWord> &words, std::vector<SyntaxGroup> &groups,
                  int start, int end, int top) {
    for (;;) {
        // A single group counts as 0 rather than its real length: there is nothing to join or cut
        // inside it, however long it is.
        int32_t left = start == end ? 0 : spanSyllables(words, groups, start, end);
        int32_t right = end == top ? 0 : spanSyllables(words, groups, end + 1, top);
        if (left >= 20) {
            // At least three groups are needed to look for a cut. Two groups that reach 20
            // syllables are simply left unjoined.
            if (end - 1 > start) {
                int m = frWeakestGroup(groups, start, end - 1);
                bisectGroups(words, groups, start, m, end);
                end = m;
            }
        } else if (left != 0) {
            for (int g = start; g <= end - 1; g++)
                groups[static_cast<size_t>(g)].flags |= FR_GROUP_JOINED;
        }
        start = end + 1;
        if (right >= 20) {
            if (start >= top)
                return;
            end = frWeakestGroup(groups, start, top);
            continue;
        }
        if (right != 0)
            for (int g = start; g <= top - 1; g++)
                groups[static_cast<size_t>(g)].flags |= FR_GROUP_JOINED;
        return;
    }
}

} // namespace

// Cuts the stretch into units that run up to and include the first group with an id below 98, or
// the last group. Joining never crosses such a unit, because bisectGroups gets one at a time.
void frSplitBreathGroups(const std::vector<PhrasingWord> &words, std::vector<SyntaxGroup> &groups,
                         int count) {
    int a = 0;
    while (a < count) {
        int j = a;
        // Safe to read before the bound is tested, as j starts below count and stops at count - 1.
        while (groups[static_cast<size_t>(j)].id >= 98 && j < count - 1)
            j++;
        bisectGroups(words, groups, a, j, j);
        a = j + 1;
    }
}

// Turns the last word, and a closing mark before it, into flag bits; n must be at least 1. A final
// "?" counts as a question only if the stretch starts with a capital or has under 16 syllables. A
// longer one in lower case gets 0x1 and is phrased like a comma end.
int frClassifySentenceEnd(const FrPhrasingContext &context, const std::vector<PhrasingWord> &words,
                          int n) {
    // Phrasing wants a mutable reference. The cast only serves that, as the helpers called here
    // read the words and write to their own caches.
    std::vector<PhrasingWord> &w = const_cast<std::vector<PhrasingWord> &>(words);
    std::vector<SyntaxGroup> none;
    Phrasing p{context, w, none, 0, n};
    p.prepare();
    const int L = n - 1, P = n - 2;
    int F = words[static_cast<size_t>(L)].endOfSentence == 1 ? 0x10000 : 0;
    const std::string &t = words[static_cast<size_t>(L)].text;
    if (p.tag(L, "F")) {
        if (p.in(L, COMMA_LIKE))
            F |= 0x1;
        else if (p.in(L, OPENING))
            F |= 0x2;
        else if (p.in(L, CLOSING))
            F |= 0x4;
        else if (t == "\xBF")
            F |= 0x8;
        else if (t == "\xA1")
            F |= 0x10;
        else if (t.rfind("..", 0) == 0 || t == "\x85")
            F |= 0x20;
        else if (!t.empty() && t[0] == '!') {
            // A word and its mark, or up to four words starting with a D, C or S tag, is a short
            // exclamation: "!" gives 0x80 and "!!!" gives 0x100. A longer one gets 0x40, which
            // makes run() apply exclamationStartRule.
            if (n == 2 || (n <= 4 && p.tag(0, DCS)))
                F |= t.rfind("!!!", 0) == 0 ? 0x100 : 0x80;
            else
                F |= 0x40;
        } else if (t == "?")
            F |= (p.upperStart() || p.sum(0, n - 1) < 16) ? 0x1400 : 0x1;
        else
            F |= 0x8000;
    }
    if (P >= 0 && p.in(P, CLOSING_BEFORE))
        F |= 0x200;
    return F;
}

// Needs count of at least 1, because the word total comes from the last group's lastWord. Words
// after that one are neither read nor changed by the rules.
void applyFrPhrasingRules(const FrPhrasingContext &context, std::vector<PhrasingWord> &words,
                          std::vector<SyntaxGroup> &groups, int count) {
    Phrasing p{context, words, groups, count, groups[static_cast<size_t>(count - 1)].lastWord + 1};
    p.prepare();
    p.run();
}

namespace {

void Phrasing::run() {
    // The classification uses a Phrasing of its own, so the caches of this run start empty
    // whatever it looked up.
    F = frClassifySentenceEnd(c, words, wordCount);
    if (F & 0x40)
        exclamationStartRule(G(0).lastWord);
    if (F & 0x400)
        questionStartRule(G(0).lastWord);
    // Must follow the start rules: questionStartRule may change the id and pause code of group 0
    // and the flag bits, and the group codes are chosen from those.
    specialGroup = assignGroupCodes();
    for (int i = 0; i < count; i++) {
        const int first = firstOf(i), last = G(i).lastWord;
        if (first > last)
            continue;
        groupLevel = (G(i).flags & FR_GROUP_LEVEL4) ? 4 : 3;
        // A strong end counts as a continuation when a later group starts in lower case, or when
        // the group ends within the first four words.
        continuation =
            ((G(i).flags & FR_GROUP_STRONG_END) && ((i > 0 && lowerStart(first)) || last < 4)) ? 1
                                                                                               : 0;
        shortStart = shortEnd = 0;
        // With a comma-like end, a capitalised single group of at most three words is a short
        // start. A lower-case single group, or a last group after an unjoined one with an id below
        // 98, is a short end if it has at most seven words.
        if (i == count - 1 && (F & 0x1)) {
            if (i == 0 && upperStart()) {
                shortStart = last - first <= 2 ? 1 : 0;
            } else if (((i == 0 && lowerStart(0)) ||
                        (i > 0 && G(i - 1).id < 98 && !(G(i - 1).flags & FR_GROUP_JOINED))) &&
                       last - first <= 6) {
                continuation = 1;
                shortEnd = 1;
            }
        }
        // The order of these three calls matters. groupEnd reads the level wordScan left on the
        // last word, and finalAssignment writes the codes groupEnd settled. Later groups also look
        // back at the finished pause code of this one.
        wordScan(i, first, last);
        groupEnd(i, first, last);
        finalAssignment(i, first, last);
    }
    const int f = G(count - 1).lastWord;
    // The word in front of a closing mark that precedes the final mark gets its own break,
    // replacing what the group steps put there.
    if (f >= 2 && (F & 0x200) && isFree(f - 2))
        setPause(f - 2, 44, 5);
    // Comes last, once the rules have written their pause values.
    convertFrPauses(words, wordCount);
}

// Handles one unit at a time: a run of joined groups and the first unjoined group after it, which
// is the head. The head gets its codes first, then the joined groups before it are settled from
// the end backwards.
int Phrasing::assignGroupCodes() {
    const int32_t a = count == 1 ? sum(0, G(0).lastWord) : 0;
    const int n = count - 1;
    int special = -1, counted = 0;
restart:
    int e = 0;
    while (e <= n) {
        int j = e;
        while (j < n && (G(j).flags & FR_GROUP_JOINED))
            j++;
        SyntaxGroup &head = G(j);
        if (j == n) {
            // The strong end is kept for stretches that end neither comma-like, nor as a question,
            // nor with the end-of-sentence field set. It later selects melody code 0 in the
            // fallback below and pause 90 for several final breaks.
            head.flags |= (F & (0x1 | 0x400 | 0x10000)) ? FR_GROUP_LEVEL2 : FR_GROUP_STRONG_END;
            if (count > 1 && e == 0) {
                int m = frWeakestGroup(groups, 0, count - 2);
                // When the whole stretch is one unit of more than 17 syllables, it is split after
                // its weakest group, provided more than 8 syllables lie before the cut. With 22 in
                // all and 10 up to a group of id 12, the cut is made; after a comma-like end that
                // id would also have to pass chunkId.
                if (sum(0, G(n).lastWord) > 17 && (!(F & 0x1) || chunkId(G(m).id)) &&
                    sum(0, G(m).lastWord) > 8 && G(m).id < 150) {
                    // Group m now ends a unit, so on the second pass the last unit starts after
                    // group 0 and this split cannot repeat. counted goes back to 0 because the
                    // units are numbered afresh.
                    G(m).flags &= ~FR_GROUP_JOINED;
                    counted = 0;
                    goto restart;
                }
            }
            special = -1;
        } else {
            int32_t h = groupSyl(j), mm = following(j);
            head.flags |= FR_GROUP_LEVEL2;
            int before = specialGroup;
            specialGroup = special;
            headCodes(e, j, n, h, mm, a, counted, e > 0 ? e - 1 : -1);
            special = specialGroup;
            specialGroup = before;
        }
        innerGroups(e, j, n);
        // Covers a head that still has no melody code, such as the last group when it came in with
        // -1. The pause follows its length: 16 syllables or more give 7, 11 to 15 give 9, fewer
        // give 12.
        if (head.melCode == -1) {
            head.flags &= ~FR_GROUP_JOINED;
            head.melCode = (head.flags & FR_GROUP_STRONG_END) ? 0 : 44;
            int32_t s = groupSyl(j);
            head.pauseCode = s > 15 ? 7 : s > 10 ? 9 : 12;
        }
        e = j + 1;
    }
    // Adjusts the break just before the last group once all units have their codes. With under 10
    // syllables still to come, melody 7 becomes 68.
    if (count >= 2 && G(count - 2).melCode == 7 && G(count - 2).pauseCode != 0 &&
        G(count - 2).pauseCode != 3) {
        int lastFirst = firstOf(n);
        if (sum(lastFirst, G(n).lastWord) < 10)
            G(count - 2).melCode = 68;
        // The last unit began at group 0 when no group before the last stands alone.
        int start = n;
        while (start > 0 && (G(start - 1).flags & FR_GROUP_JOINED))
            start--;
        if (start == 0)
            G(count - 2).pauseCode = 12;
    }
    return special;
}

// Fits the break to the length before it, h, and after it, mm. The caller's pause remains where no
// case below applies, for example with h 6 and mm 12.
void Phrasing::phraseRule(int j, int n, int32_t h, int32_t mm, int id, int &mel, int &pause) {
    mel = 1;
    if (j + 1 < n && id < 25 && (G(j + 1).flags & FR_GROUP_JOINED) &&
        inSet(G(j + 1).id, {100, 101, 102, 103, 106, 107, 125, 126, 127, 128, 151})) {
        if (count == j + 3 || id == 13 ||
            (j + 2 < n && G(j + 2).id < 25 && !(G(j + 2).flags & FR_GROUP_JOINED))) {
            G(j + 1).melCode = -1;
            pause = 9;
        }
    }
    if (id == 13 && j + 1 == n && mm < 15) {
        mel = 44;
        pause = 12;
    } else if (h > 9) {
        // From 10 to 15 syllables before the break the pause is 4. From 16 on it becomes 3 only
        // when at most 9 follow; otherwise the caller's value stays.
        if (h < 16)
            pause = 4;
        else if (mm <= 9)
            pause = 3;
    } else {
        if (j == 0 && n > 1)
            mel = 44;
        if (h > 2) {
            // For h from 3 to 9 the order of tests matters: mm 3 gives 13, mm 6 gives 5 and mm 9
            // gives 4. The second test also catches mm 0 and 1.
            if (mm >= 2 && mm <= 4)
                pause = 13;
            else if (mm < 7)
                pause = 5;
            else if (mm <= 11)
                pause = 4;
        } else {
            pause = 12;
        }
    }
}

void Phrasing::clauseRule(int32_t h, int32_t mm, int32_t a, int id, int &pause) {
    pause = 6;
    // For a short head the first match wins: id 151 with h 6 gives 13, another id with h 6 gives
    // 9, and h 7 to 9 gives 8. From 10 syllables on, only a short continuation, mm below 10, can
    // change the default 6.
    if (h < 10)
        pause = (id == 151 && h > 4) ? 13
                : id == 151          ? 12
                : h >= 7             ? 8
                : h > 4              ? 9
                : a < 5              ? 10
                                     : 6;
    else if (mm < 10)
        pause = h < 16 ? 7 : 6;
}

// With a at 0, the given pause survives only if more than 8 syllables stand on both sides: h 9 and
// mm 9 keep it, h 9 and mm 7 give 12. The counter goes up in either case, which changes the melody
// of later units.
void Phrasing::countedRule(int32_t h, int32_t mm, int32_t a, int &pause, int &counted) {
    const bool small = a >= 1 && a <= 11;
    if ((F & 0x400) && small)
        pause = 0;
    else if (!((!small || pause == 10) && h > 8 && mm > 8))
        pause = 12;
    counted++;
}

// Picks melody and pause for a head that is not the last group. The first matching branch decides,
// so ids 2 and 3 in a question are caught before the general list that also names them. Both codes
// are worked out in locals and stored together at the end.
void Phrasing::headCodes(int e, int j, int n, int32_t h, int32_t mm, int32_t a, int &counted,
                         int prevHead) {
    SyntaxGroup &head = G(j);
    const int id = head.id;
    const bool question = (F & 0x400) != 0;
    int mel = head.melCode, pause = head.pauseCode;
    // After a comma-like end the first counted unit gets melody 9 and later ones 7. In other
    // stretches it is 7 throughout.
    auto countedMel = [&] { return ((F & 0x1) && counted == 0) ? 9 : 7; };
    auto nextReset = [&] {
        if (j + 1 < n && (G(j + 1).flags & FR_GROUP_JOINED))
            G(j + 1).melCode = -1;
    };
    if (id == 0) {
        mel = 1;
        pause = 5;
    } else if (id == 1) {
        pause = 2;
        phraseRule(j, n, h, mm, id, mel, pause);
        if (j >= 2) {
            specialGroup = frWeakestGroup(groups, e, j - 1);
            if (spanSyllables(words, groups, e, j) < 16 || !chunkId(G(specialGroup).id))
                specialGroup = -1;
        }
    } else if (id == 2 && question) {
        mel = 57;
        pause = 1;
    } else if (id == 3 && question) {
        // Carries the choice to the end of the stretch: finalAssignment tests 0x800 before its
        // other bits and then uses level 21.
        F |= 0x800;
        mel = 17;
        pause = 9;
    } else if (inSet(id, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 52, 84, 85})) {
        pause = 2;
        phraseRule(j, n, h, mm, id, mel, pause);
    } else if (id == 14) {
        mel = 57;
        pause = 10;
    } else if (inSet(id, {17, 99, 100, 101, 103})) {
        mel = 2;
        clauseRule(h, mm, a, id, pause);
    } else if ((id >= 18 && id <= 23) || id == 97 || id == 98 || (id >= 119 && id <= 122) ||
               (id >= 129 && id <= 134)) {
        mel = 7;
        pause = 8;
        if (F & 0x1) {
            if (counted != 0)
                pause = 10;
            else
                mel = 9;
        }
        countedRule(h, mm, a, pause, counted);
    } else if (inSet(id, {24, 45, 46})) {
        pause = 3;
        phraseRule(j, n, h, mm, id, mel, pause);
    } else if (inSet(id, {25, 27, 30, 33, 34, 35, 36, 38, 43, 44, 61,
                          62, 63, 64, 72, 73, 75, 76, 92, 93, 104})) {
        mel = countedMel();
        pause = 9;
        countedRule(h, mm, a, pause, counted);
    } else if (id == 28 || id == 29) {
        mel = 44;
        pause = 12;
        nextReset();
    } else if (id == 31) {
        mel = 9;
        pause = 9;
        nextReset();
    } else if (id == 32) {
        // A single group of id 32 with no neighbour of that id is not a series; it gets melody 8
        // and keeps the pause it came with.
        if ((prevHead < 0 || G(prevHead).id != 32) &&
            (j + 1 == n || (j + 1 < n && G(j + 1).id != 32))) {
            mel = 8;
        } else {
            // Counts the series from this head forward, so the number falls by one at each member.
            // A series of four gets 72, 73, 72 and 71, and only its last member takes pause 11.
            int run = 0;
            for (int g = j; g < n && G(g).id == 32 && !(G(g).flags & FR_GROUP_JOINED); g++)
                run++;
            if (run >= 6) {
                mel = 7;
                pause = 9;
            } else if (run == 5) {
                mel = 9;
                pause = 5;
            } else if (run == 4) {
                mel = 72;
                pause = 5;
            } else {
                mel = 70 + run;
                pause = run == 1 ? 11 : 5;
            }
        }
        nextReset();
    } else if (id == 39) {
        mel = 7;
        pause = 12;
        // Makes the next group a head of its own, so the caller's walk over the units stops there
        // instead of running on.
        if (j + 1 < n)
            G(j + 1).flags &= ~FR_GROUP_JOINED;
    } else if (id == 40) {
        mel = 7;
        pause = 3;
    } else if (id == 42) {
        pause = 4;
        phraseRule(j, n, h, mm, id, mel, pause);
    } else if (inSet(id, {47, 49, 51, 53, 54, 55, 57, 58, 108, 118, 124})) {
        mel = countedMel();
        pause = 6;
        countedRule(h, mm, a, pause, counted);
    } else if (inSet(id, {59, 60, 65, 66, 67, 68, 69, 109, 110, 111, 112, 115})) {
        mel = countedMel();
        pause = 4;
        countedRule(h, mm, a, pause, counted);
    } else if (id == 77 || id == 78) {
        mel = 11;
        pause = 0;
    } else if (id == 83) {
        mel = 37;
        pause = 13;
    } else if (inSet(id, {87, 114, 117})) {
        mel = countedMel();
        pause = 5;
        countedRule(h, mm, a, pause, counted);
    } else if (id == 102 || id == 127) {
        mel = 58;
        pause = 0;
    } else if (id == 105 && question) {
        mel = 30;
        pause = 12;
    } else if (inSet(id, {106, 107, 125})) {
        mel = 59;
        clauseRule(h, mm, a, id, pause);
    } else if (id == 126) {
        mel = 58;
        clauseRule(h, mm, a, id, pause);
    } else if (id == 128 || id == 151) {
        mel = 60;
        clauseRule(h, mm, a, id, pause);
    } else if ((id >= 135 && id <= 150) || id == 152 || id == 153) {
        mel = 38;
        pause = 10;
        // A break with few syllables on either side is weakened to pause 12. With 9 to 15 on both
        // sides it stays 10, and a side longer than 15 makes it 9.
        if (h < 9 || (a >= 1 && a <= 11) || mm < 9) {
            pause = 12;
            mel = (j == 0 && n > 1) ? 57 : 44;
        } else if (mm > 15 || h > 15) {
            pause = 9;
        }
        if (F & 0x1)
            head.flags |= FR_GROUP_LEVEL4;
        if (id == 136)
            pause = 0;
    } else if (id == 155) {
        mel = 7;
        pause = 11;
        head.flags &= ~FR_GROUP_JOINED;
    } else if (id == 154 || id > 155) {
        // The return leaves the codes the group came with. The caller's fallback then fills them
        // in if the melody is still -1.
        c.reporter->reportWarning("%s (%d): unrecognised group ID %d", PROMOT_SYNTAX_SOURCE,
                                  __LINE__, id);
        return;
    } else {
        // Ids that no branch above names end up here and count as units, but get pause 0.
        mel = countedMel();
        pause = 0;
        counted++;
    }
    head.melCode = mel;
    head.pauseCode = pause;
}

// Settles the joined groups before the head, walking backwards because each choice depends on the
// group after it. Groups that become breaks of their own lose the joined flag; those that keep it
// are decided later in groupEnd.
void Phrasing::innerGroups(int e, int j, int n) {
    if (j - 1 < e)
        return;
    const bool question = (F & 0x400) != 0;
    // Ids treated alike whether next to the head or further forward. It returns false, with
    // nothing changed, when the caller has to choose between a level 4 and a level 2 break.
    auto common = [&](int x, int d) -> bool {
        SyntaxGroup &g = G(x);
        if (inSet(d, {102, 126, 127})) {
            g.melCode = 58;
        } else if (inSet(d, {106, 107, 125})) {
            g.melCode = 59;
        } else if (d == 128) {
            g.melCode = 60;
        } else if (d == 151) {
            // With 2 to 4 syllables following, the group becomes a separate break with melody 27;
            // otherwise it stays joined with 60.
            int32_t s = following(x);
            if (s >= 2 && s <= 4) {
                g.flags &= ~FR_GROUP_JOINED;
                g.melCode = 27;
            } else {
                g.melCode = 60;
            }
        } else if (d == 105 && question) {
            g.melCode = 30;
            // questionStartRule leaves pause code 14 on group 0 when it has just marked the word
            // before the resume point; that turns into no pause here, and other cases get 12.
            g.pauseCode = g.pauseCode == 14 ? 0 : 12;
            g.flags &= ~FR_GROUP_JOINED;
        } else if (d == 155) {
            g.pauseCode = 11;
            g.melCode = 7;
            g.flags &= ~FR_GROUP_JOINED;
            return true;
        } else {
            return false;
        }
        g.flags |= FR_GROUP_LEVEL2;
        return true;
    };
    // Level 4 breaks are used inside units that do not end the stretch, and inside the last one
    // after a comma-like end.
    const bool strong = j != n || (F & 0x1);
    int d = G(j - 1).id;
    {
        SyntaxGroup &g = G(j - 1);
        if (inSet(d, {17, 99, 100, 101, 103})) {
            g.melCode = 2;
            g.flags |= FR_GROUP_LEVEL2;
        } else if (!common(j - 1, d)) {
            if (strong) {
                g.flags |= FR_GROUP_LEVEL4;
                g.melCode = 8;
            } else {
                g.flags |= FR_GROUP_LEVEL2;
                g.melCode = 7;
            }
            g.flags &= ~FR_GROUP_JOINED;
        }
    }
    for (int x = j - 2; x >= e; x--) {
        SyntaxGroup &g = G(x);
        const int id = g.id;
        if (inSet(id, {100, 101, 103})) {
            g.melCode = 2;
            g.flags |= FR_GROUP_LEVEL2;
        } else if (!common(x, id)) {
            bool four;
            // d is the id of the last group settled by this choice. If this id is as high or
            // higher, the next group's melody decides: 7 is in the set and 8 is not, so equal ids
            // alternate 8, 7, 8 backwards from the head.
            if (id >= d)
                four = inSet(G(x + 1).melCode, {1,  2,  7,  9,  17, 26, 38, 44, 46, 50, 53,
                                                54, 56, 57, 58, 59, 60, 68, 69, 71, 72, 73});
            else
                four = strong;
            g.flags |= four ? FR_GROUP_LEVEL4 : FR_GROUP_LEVEL2;
            g.melCode = four ? 8 : 7;
            g.flags &= ~FR_GROUP_JOINED;
            d = id;
        }
    }
}

// Corrects the group's codes once its words carry their marks. t counts the syllables before the
// break, with those of a predecessor without a pause, and u those after it.
void Phrasing::groupEnd(int i, int first, int last) {
    SyntaxGroup &g = G(i);
    const int o = last;
    const int32_t t = groupSyl(i);
    int32_t u = 0;
    if (i < count - 1 && o + 1 < wordCount) {
        u = following(i);
        // Without a pause the sounds on both sides of the boundary touch. If the classes below
        // meet, a joined group stays without pause when the two phonemes are the same or one
        // syllable follows; otherwise more than 7 syllables on each side bring a pause.
        if (g.pauseCode == 0) {
            int x = knownClass(o, true), y = knownClass(o + 1, false);
            if ((x == 0 || x == 1) && (y == 0 || y == 1 || y == 3)) {
                if ((g.flags & FR_GROUP_JOINED) &&
                    (knownId(o, true) == knownId(o + 1, false) || u == 1)) {
                    g.pauseCode = 0;
                    g.flags &= ~FR_GROUP_JOINED;
                } else if (t > 7 && u > 7) {
                    g.melCode = 57;
                    g.pauseCode = 12;
                }
            }
        }
    }
    if (level(o) == 22)
        sawLevel22 = 1;
    // A mark the question or verb rules left on the last word takes precedence over the code
    // derived from the group id.
    const int I = level(o);
    // The next group begins with the question word, so the boundary keeps the word's mark and has
    // no pause.
    if (i < count - 1 && (last + 1 == questionStart || last + 1 == questionWord)) {
        if (I == 15)
            g.melCode = 31;
        else if (I >= 0)
            g.melCode = I;
        g.pauseCode = 0;
    } else if (I == 10 || I == 32) {
        g.melCode = g.pauseCode != 0 ? 31 : I;
        // This and the next two cases drop the pause after a short group; the limit is 7 syllables
        // here, 8 for level 13 and 6 for levels 20 and 30.
        g.pauseCode = t < 7 ? 0 : 13;
    } else if (I == 13) {
        g.melCode = 31;
        g.pauseCode = t < 8 ? 0 : 13;
    } else if (I == 20 || I == 30) {
        g.melCode = I;
        g.pauseCode = t < 6 ? 0 : 13;
    } else {
        if (g.flags & FR_GROUP_JOINED) {
            // The joined flag has done its work by now. The group either gets a light pause of 12,
            // for reasons of length, a one-word neighbour or the following tags, or, if it has
            // none, a melody without pause.
            g.flags &= ~FR_GROUP_JOINED;
            const int next = i + 1 < count ? G(i + 1).lastWord : -1;
            if (o > 0 && level(o - 1) == 10) {
                g.melCode = 31;
            } else if (!(F & 0x400) &&
                       ((i == 0 && tag(0, "NP....")) || (i < count - 1 && next == last + 1) ||
                        (t > 7 && u > 5) || (t > 12 && u < 5) || (t > 3 && u > 10) ||
                        (o > 0 && i + 1 < count && o + 2 <= next && tag(o + 1, "VA../VC.") &&
                         !tag(o + 2, "DAO..") && tag(o + 2, "D...")))) {
                g.pauseCode = 12;
            } else if (g.pauseCode == 0) {
                g.melCode = (level(o) == 39 || level(o) == 66 || level(o - 1) == 66) ? 67 : 27;
            }
        }
        if ((g.melCode == 7 || g.melCode == 8) && g.pauseCode == 0) {
            // Long neighbours strengthen the melody while the pause stays 0. With t 7 and u 9 the
            // sum of 16 is enough; with t 6 and u 10 it is enough only in group 0.
            if ((t > 8 && u > 8) || (t + u >= 16 && t > 6) || (i == 0 && t + u >= 15 && t >= 5)) {
                g.melCode = 9;
            } else if (tag(o, "PI..")) {
                g.melCode = 43;
            } else if (g.melCode == 7) {
                if (i > 0 ||
                    (!(F & 0x8) && level(o) != 66 && level(o - 1) != 66 && level(o) != 39)) {
                    g.melCode = 43;
                } else {
                    g.melCode = 48;
                    if (F & 0x8)
                        g.pauseCode = 13;
                }
            } else {
                if (last - first <= 1 && (i == 0 || G(i - 1).pauseCode > 0))
                    g.melCode = 74;
                // Two marks side by side would crowd the end of the group. The earlier one goes if
                // the last word has one syllable, and otherwise becomes 25.
                if (o > first && level(o - 1) == 5)
                    set(o - 1, syl(o) == 1 ? -1 : 25);
            }
        } else if (g.melCode == 7 || g.melCode == 8) {
            if (tag(o, "PI..")) {
                g.melCode = 9;
            } else if (g.pauseCode == 3) {
                // Pause 3 is kept only if no case here applies. Last words with these tags take 13
                // instead, before sound or length is looked at.
                if (tag(o, "RGn/RP./V.n/V.pp/PD.../PA.../PX.../PC../VA.ps../V.i.../V.s.../V.m../"
                           "V.c../NCt...")) {
                    g.pauseCode = 13;
                } else if (i == 0 && tag(o, "NC..../A....")) {
                    g.melCode = 48;
                    g.pauseCode = 0;
                } else if (i < count - 1 && o + 1 < wordCount) {
                    // Two long words around the boundary take pause 12; otherwise the sounds that
                    // meet there decide, and the pause is dropped.
                    if (syl(o) > 3 && syl(o + 1) > 3) {
                        g.pauseCode = 12;
                    } else {
                        int x = knownClass(o, true);
                        // When the last classed sound is of class 3, the one before it may decide,
                        // but only if the phoneme third from the end has class 0, 1 or 3.
                        if (x == 3) {
                            int third = classFromEnd(o, 3);
                            if (third == 0 || third == 1 || third == 3)
                                x = classFromEnd(o, 2);
                        }
                        int y = knownClass(o + 1, false);
                        if (x == 2 || y == 2) {
                            g.pauseCode = 0;
                            g.melCode = (i > 0 && G(i - 1).melCode == 74) ? 8 : 74;
                        } else {
                            g.melCode = 8;
                            g.pauseCode = 0;
                        }
                    }
                }
            }
        }
    }
    // Runs for the codes of every branch above, so a one-syllable word with level 5 before the
    // last word is cleared or changed to 25. It is left as it is when the word before it already
    // has 25, 36 or 70.
    if (o > first && level(o - 1) == 5 && syl(o - 1) == 1) {
        if (syl(o) == 1)
            set(o - 1, -1);
        else if (!(o - 1 > 0 && inSet(level(o - 2), {25, 36, 70})))
            set(o - 1, 25);
    }
    if (g.melCode == 71 && syl(o) == 1)
        g.pauseCode = 4;
}

// In the last group the break goes on the word before the final mark, not on the mark itself.
// Other groups, and a last group that fails the condition, put their group codes on their last
// word.
void Phrasing::finalAssignment(int i, int first, int last) {
    (void)first;
    SyntaxGroup &g = G(i);
    const int f = last;
    if (i == count - 1 && f > 0 && isFree(f - 1) && F != 0 &&
        (!(F & 0x10000) || (g.flags & FR_GROUP_STRONG_END))) {
        const int P = f - 1;
        // Question ends share this value: the long 90 for a strong end, otherwise 1.
        const int strongPause = (g.flags & FR_GROUP_STRONG_END) ? 90 : 1;
        const int had = level(P);
        int lvl = 0, pause = 90;
        // The order is a ranking, since several bits can be set at once. A question with 0x2000
        // gives 46 although 0x1000 and 0x400 may be set too; once 0x1000 is cleared, plain 0x400
        // gives 12. If no case applies, level 0 with pause 90 remains.
        if (F & 0x800) {
            lvl = 21, pause = 1;
        } else if (sawLevel22) {
            lvl = 28, pause = 1;
        } else if (F & 0x40) {
            lvl = 23, pause = 90;
        } else if (F & 0x100) {
            lvl = 56, pause = 1;
        } else if (F & 0x80) {
            lvl = 53, pause = 1;
        } else if (F & 0x8) {
            lvl = 49, pause = 90;
        } else if (F & 0x10) {
            lvl = 50, pause = 1;
        } else if (F & 0x2000) {
            lvl = 46, pause = 1;
        } else if (F & 0x4000) {
            lvl = had == 20 ? 46 : 18, pause = strongPause;
        } else if (F & 0x1000) {
            lvl = 19, pause = strongPause;
        } else if (F & 0x400) {
            lvl = 12, pause = strongPause;
        } else if (F & 0x2) {
            // For an opening mark the main break comes before it and the mark gets a lighter one.
            // The closing case swaps the two levels.
            lvl = 1, pause = 5;
            setPause(f, 44, 4);
        } else if (F & 0x4) {
            lvl = 44, pause = 5;
            setPause(f, 1, 4);
        } else if ((F & 0x1) && is(f, ":")) {
            lvl = 69, pause = 3;
        } else if ((F & 0x1) && is(f, ";")) {
            lvl = 42, pause = 1;
        } else if ((F & 0x1) && shortStart) {
            lvl = (f >= 2 && (level(f - 2) == 66 || level(f - 2) == 61)) ? 44 : 26, pause = 4;
        } else if ((F & 0x1) && shortEnd) {
            lvl = 44, pause = 4;
        } else if (F & 0x1) {
            lvl = had == 13 ? 44 : (f >= 2 && (level(f - 2) == 6 || level(f - 2) == 40)) ? 9 : 1;
            // The position of the final mark stands for the length of the stretch: index 8 gives
            // pause 1, index 6 gives 2 and index 4 gives 3.
            pause = f > 7 ? 1 : f > 4 ? 2 : 3;
        } else if (F & 0x20) {
            lvl = 54, pause = 90;
            // True when the last group is a single word and its ellipsis. The boundary before that
            // word, which had no pause, gets a small one.
            if (i > 0 && G(i - 1).lastWord == f - 2 && G(i - 1).pauseCode == 0 && isFree(f - 2))
                setPause(f - 2, 1, 3);
        }
        setPause(P, lvl, pause);
        if (f >= 2) {
            const int Wi = f - 2;
            // A mark two words before the final one now stands next to the final break, so level 5
            // is changed to 25 unless the word before already has 25.
            if (level(Wi) == 5 && inSet(lvl, {0, 18, 21, 23, 28, 42, 49, 57})) {
                if (!(f >= 3 && level(f - 3) == 25))
                    set(Wi, 25);
            } else if (level(Wi) == 36 && ((F & 0x1) || shortStart)) {
                if (f >= 3 && level(f - 3) == 5)
                    set(f - 3, 25);
                set(Wi, 5);
            }
        }
    } else if (isFree(f)) {
        if (i == specialGroup) {
            set(f, g.melCode == 8 ? 7 : g.melCode);
        } else {
            setPause(f, g.melCode, g.pauseCode);
        }
    }
}

// Marks the words of one group. The rules it calls may cover several words, and verbalRule returns
// the last index it handled so that the loop goes on after it.
void Phrasing::wordScan(int i, int first, int last) {
    int w = first;
    if (w < last && is(w, ":"))
        w++;
    for (; w <= last; w++) {
        // The start rule has already marked the words before this point, and scanning them again
        // would overwrite its levels. A resume point on the last word ends the loop and leaves
        // that word to groupEnd.
        if (resumeAt >= 0) {
            w = resumeAt;
            resumeAt = -1;
            F &= ~0x1;
            if (w >= last)
                continue;
        }
        // Locked words are passed over, except those with a V tag: verbalRule can still move their
        // mark to a later word.
        if (!isFree(w) && !tag(w, "V.."))
            continue;
        if (tag(w, "V..")) {
            w = verbalRule(first, last, i, w);
            continue;
        }
        // v is the word that is to carry the question mark-up, or -1. When the scan meets a
        // preposition stored in questionStart, the mark goes on the question word after it.
        int v = -1;
        if (w == questionStart) {
            if (secondQuestionWord >= 0) {
                v = secondQuestionWord;
                if (w > first && level(w - 1) == 6)
                    set(w - 1, -1);
            } else {
                v = questionWord;
            }
        } else if (w == questionWord || w == secondQuestionWord) {
            v = w;
        }
        if (v >= 0) {
            F &= ~0x1;
            // Keeps the phrase in one piece: for "qui", "est", "-ce" the mark goes on "-ce", two
            // words further.
            if (v + 1 < last && is(v + 1, "est") && is(v + 2, "-ce"))
                v += 2;
            if (isFree(v)) {
                set(v, questionObject == -1 ? 30 : 32);
                if (questionObject == -1 && questionStart >= 0)
                    W(v).pause = 13;
                // Forgets the positions after use, so that the same question word is not marked
                // twice and verbalRule no longer sees one pending.
                questionStart = questionWord = secondQuestionWord = -1;
            }
            w = v;
            continue;
        }
        if (in(w, "aucun/aucune")) {
            if (w > 0 && tag(w - 1, FINITE))
                set(w, 80);
            else if (w == 0)
                set(w, 66);
            continue;
        }
        if (w == 0 && upperStart()) {
            if (in(0, "quel/quelle")) {
                set(0, 66);
                continue;
            }
            if (in(0, QL)) {
                set(0, 10);
                continue;
            }
            if (tag(0, "SC/SP") && last > 0 && in(1, QL)) {
                w = 1;
                set(1, 10);
                continue;
            }
        }
        if ((tag(w, "D.../C./S./PN.../PR../PA.../PD.../PX.../PC..") && !tag(w, "DAO../DAC..")) ||
            in(w, "ce/ne/n'")) {
            // A mark of one of these levels on the word before makes the run weaker, 29 instead of
            // 6.
            const int lvl =
                (w > 0 && inSet(level(w - 1), {3, 9, 10, 13, 16, 22, 30, 32, 35, 43, 48, 56, 63}))
                    ? 29
                    : 6;
            const int w0 = w;
            // Moves to the end of a run of such words, so that one mark covers it instead of one
            // on each word.
            while (w < last && tag(w + 1, DCS) && !tag(w + 1, "DAO../DAC.."))
                w++;
            if (isFree(w)) {
                // A last word without a syllable cannot carry the mark, so the word before it
                // takes it, provided it belongs to the run.
                if (syl(w) > 0) {
                    if (tag(w, "DAC../DAO..") && w + 1 < last && tag(w + 2, "DAC../DAO.."))
                        set(w, groupLevel == 4 ? 8 : 43);
                    else
                        set(w, lvl);
                } else if (w > w0 && isFree(w - 1)) {
                    set(w - 1, lvl);
                }
                // One word is left in the group after this run, and melody 1 at the group end
                // gives way to 44.
                if (w + 1 == last && G(i).melCode == 1)
                    G(i).melCode = 44;
            }
            continue;
        }
        if (!tag(w, "R./S./CS.")) {
            nominalRule(first, last, w);
            continue;
        }
        // True for the first word of a capitalised stretch, or the second after a D, C or S word.
        // These get higher levels than the same words further on.
        const bool frontUpper =
            upperStart() && (w == 0 || (w == 1 && !tag(0, "DAO..") && tag(0, DCS)));
        if (tag(w, "RGm") &&
            (((F & 0x400) && w > first && level(w - 1) == 13) || ((F & 0x8) && w == first))) {
            set(w, 45);
        } else if (in(w, "d'/de/du/des/\xE0/au/aux/en") || (is(w, "a") && tag(w, "S."))) {
            set(w, frontUpper ? 76 : 77);
        } else {
            int lvl = frontUpper ? 61 : 40;
            if (tag(w, "R."))
                lvl++;
            set(w, lvl);
            // Of two adjacent words that would both carry a mark, only the second keeps it when
            // the first has 41.
            if (w > first && level(w - 1) == 41)
                set(w - 1, -1);
        }
    }
}

// Chooses the level of a word that is neither a V word nor in the lists wordScan has handled. The
// first matching case decides, from the start of the stretch, through the tag of the next word, to
// the default of 5 or 70.
void Phrasing::nominalRule(int first, int last, int w) {
    const int X = w, N = w + 1, E = w - 1;
    if (w == 0 && (in(X, "dudit/ledit/toute/tout") || tag(X, "DAC../DAO..") ||
                   (upperStart() && tag(X, "PI../N..../A....")))) {
        set(X, 66);
        return;
    }
    const bool near = w + 1 >= last;
    const char *front = "D.../C./S./PN.../PA.../PD.../PX.../PC../RGn/RP.";
    auto frontOk = [&] { return !tag(0, "DAO..") && tag(0, front); };
    if (tag(X, "N..../A..../DAC../DAO..") && continuation == 0 && upperStart() &&
        ((w == 1 && frontOk()) || (w == 2 && frontOk() && level(1) != 39))) {
        set(X, (!near && tag(N, "CC")) ? 48 : 39);
    } else if (tag(X, "PI..") && syl(X) > 3) {
        set(X, 43);
    } else if (w < last && tag(N, "S./CC/PR..")) {
        if (w > first && level(E) == 5 && syl(X) == 1)
            set(E, -1);
        if (w == first + 1 && continuation == 1) {
            set(X, 35);
        } else {
            set(X, groupLevel == 4 ? 34 : 35);
            if (w > first) {
                // Contrast with the word before: after a level of the first set the word takes 35,
                // after 4, 39 or 70 it takes 34. The word two back drops from 34 to 35 if the one
                // between has no mark, so two 34s do not follow closely.
                if (inSet(level(E), {3, 9, 10, 13, 16, 22, 30, 32, 35, 43, 48, 56, 63}))
                    set(X, 35);
                else if (inSet(level(E), {4, 39, 70}))
                    set(X, 34);
            }
            if (w - 1 > first && groupLevel == 4 && level(E) == -1 && level(w - 2) == 34)
                set(w - 2, 35);
            // A continuation shifts the level just set: 34 becomes 64 and 35 becomes 65.
            if (continuation == 1)
                set(X, level(X) + 30);
            // Before a CC word that is not near the group end, level 34 turns into 8 and other
            // levels into 43.
            if (!near && tag(N, "CC"))
                set(X, level(X) == 34 ? 8 : 43);
        }
    } else if (w < last && tag(N, "SP") && (!tag(X, "S.") || in(X, "du/au/en"))) {
        set(X, w < 2 ? 74 : 47);
    } else if ((w > 0 && in(X, "dudit/ledit/toute/tout")) ||
               (syl(X) == 1 && tag(X, "N..../A..../DAI../DAC../DAO..") && !near &&
                tag(N, "N..../A..../DAI../DAC../DAO.."))) {
        if (!in(X, "quelque/quelques"))
            set(X, 36);
    } else {
        set(X, tag(X, "DAC../DAO..") ? 70 : 5);
    }
}

// Marks a verb with the words that lean on it, and returns the last index covered. A first step
// may move from a locked finite verb to a later word; then one of three cases applies: objects
// following, a finite verb, or a non-finite form. Most paths then pass through the end rules,
// which adjust the last mark.
int Phrasing::verbalRule(int first, int last, int i, int w) {
    int d = w;
    const bool noQuestion = questionWord == -1;
    int f = groupLevel;
    int g = d;
    const bool question = (F & 0x400) != 0;
    bool endRules = false;
    if (tag(d, FINITE) && d < last) {
        // This verb cannot hold a mark, so the next word takes it, or "pas" one further on,
        // extended over the adjectives, nouns and participles that match.
        if (level(d) == -2) {
            int o = d + 1;
            if (o < last && is(d + 2, "pas"))
                o = d + 2;
            while (o < last && tag(o + 1, "A..../NC..../VA.ps.."))
                o++;
            int t;
            if (question) {
                if (i > 0 && inSet(G(i - 1).melCode, {2, 20, 27}))
                    t = 16;
                else if ((d > 0 && (level(d - 1) == 10 || (o + 1 < last && level(d - 1) == 30))) ||
                         (d >= 2 && level(d - 2) == 10))
                    t = 22;
                else if (d > 0 && level(d - 1) == 29)
                    t = 24;
                else
                    t = 3;
            } else if (o > 2) {
                // Past the third word the group's normal level is used. Nearer the start it is 13,
                // after taking in a free V.n word that follows.
                t = groupLevel;
            } else {
                if (o < last && tag(o + 1, "V.n") && isFree(o + 1))
                    o++;
                t = 13;
            }
            set(o, t);
            d = o;
        }
        const char *objects = "V.n/PA.../PD.../PX.../PC..";
        if (d < last && tag(d + 1, objects)) {
            if (tag(d, "VC./VAe."))
                set(d, 55);
            g = d + 1;
            while (g < last && tag(g + 1, objects))
                g++;
            // Choice by rank: a verb already at 22 or 13 gives 15, a group of more than 14
            // syllables gives 51, and a following S. word or a pending question word gives 4.
            // Otherwise the group level stays.
            if (level(d) == 22 || level(d) == 13)
                f = 15;
            else if (sum(first, last) > 14)
                f = 51;
            else if ((g < last && tag(g + 1, "S.")) || !noQuestion)
                f = 4;
            set(g, f);
            endRules = true;
        }
    }
    if (!endRules && tag(d, FINITE)) {
        int h = d;
        if (tag(d, "VA../VC.") && syl(d) < 3) {
            if (d < last && tag(d + 1, "VAeps..") && level(d + 1) != -2 && isFree(d + 1))
                h = d + 1;
            set(h, 55);
        }
        g = h;
        // Extends the stretch over the words that belong to the verb. RGm words join only when
        // shorter than 3 syllables and no question word is pending, and V.n words only with one
        // syllable.
        while (g < last && isFree(g + 1) &&
               ((tag(g + 1, "A..../NC..../R./V.ps..") && !tag(g + 1, "RGm")) ||
                (noQuestion && tag(g + 1, "RGm") && syl(g + 1) < 3) ||
                (tag(g + 1, "V.n") && syl(g + 1) == 1) || is(g + 1, "donc")))
            g++;
        if (g < last && tag(g + 1, "V.n") && isFree(g + 1) && syl(g + 1) == 1)
            g++;
        if (d < g || level(d) == -1) {
            // The word before a final participle is a V word too; 55 there leaves the main mark to
            // the participle.
            if (g > first && tag(g, "V.ps..") && tag(g - 1, "V.."))
                set(g - 1, 55);
            // -1 means no case has chosen a level yet; the group level is used in the end if none
            // does.
            f = -1;
            const bool adverbEnd = tag(g, "R.") && groupLevel == 3 && g != last;
            if (g < last) {
                const int N = g + 1;
                if (continuation == 0 && !tag(N, "DAO..") && tag(N, DCS) && g > first &&
                    in(g - 1, QL2))
                    f = 55;
                else if (tag(N, "S.") || !noQuestion)
                    f = 4;
                else if (adverbEnd)
                    f = 13;
            } else if (!noQuestion) {
                f = 4;
            } else if (adverbEnd) {
                f = 13;
            }
            if (f < 0)
                f = groupLevel;
            set(g, f);
            if (question) {
                // In a question the levels near the start mark replace the choice just made: 22
                // after a word at 10, 24 after one at 29.
                if ((d > 0 && level(d - 1) == 10) || (d >= 2 && level(d - 2) == 10))
                    set(g, 22);
                else if (d > 0 && level(d - 1) == 29)
                    set(g, 24);
            }
        }
        endRules = true;
    }
    if (!endRules) {
        if (tag(d, "V.n/V.ps..")) {
            if (d < last && tag(d + 1, "V.n") && level(d + 1) != -2 && isFree(d + 1))
                d++;
            if (sum(first, last) > 13)
                f = 51;
            else if (d < last && tag(d + 1, "V.ps../S."))
                f = (d > first && tag(d - 1, "S.")) ? 34 : 4;
            set(d, f);
            // Two neighbours with the same level would compete, so the earlier one is changed to
            // 64.
            if (d > first && level(d - 1) == f)
                set(d - 1, 64);
        } else if (tag(d, "V.pp")) {
            if (tag(d, "VAepp")) {
                set(d, 55);
            } else if (d < last) {
                if (tag(d + 1, "V.ps..")) {
                    if (d + 1 < last && tag(d + 2, "V.ps..") && isFree(d + 1))
                        d++;
                    set(d, 55);
                } else if (tag(d + 1, "S.")) {
                    set(d, 4);
                } else if (tag(d + 1, "CC")) {
                    set(d, 51);
                } else {
                    set(d, groupLevel);
                }
            } else {
                set(d, groupLevel);
            }
        }
        g = d;
    }
    // End rules.
    const int R = g;
    // A capitalised stretch whose first word is the whole verb part gets 66, unless that word has
    // 51 or 55.
    if (g == 0 && upperStart() && level(0) != 51 && level(0) != 55) {
        set(0, 66);
    } else if (level(R) != 51 && level(R) != 55 && g < 3 && upperStart() &&
               tag(0, "PN.../PA.../PD...")) {
        set(R, 39);
    } else if (g != first || level(R) == 55 || tag(R, "V.pp")) {
        if (inSet(level(R), {3, 4, 13})) {
            // Under 15 syllables only a continuation changes the mark, 4 to 64 and 3 or 13 to 63.
            // Longer groups get 51 when at least three words follow and none of the next three is
            // a V.n word.
            if (sum(first, last) < 15) {
                if (continuation == 1)
                    set(R, level(R) == 4 ? 64 : 63);
            } else if (g + 2 < last && !tag(g + 1, "V.n") && !tag(g + 2, "V.n") &&
                       !tag(g + 3, "V.n")) {
                set(R, 51);
            }
        } else if (i > 0 && G(i - 1).pauseCode > 0) {
            set(R, 75);
        }
    }
    return g;
}

// Marks the opening of a longer exclamation and sets resumeAt behind it. When the stretch starts
// with neither a V.. nor a PC.. word, and the first test fails too, nothing is marked and wordScan
// begins at word 0.
void Phrasing::exclamationStartRule(int end) {
    if (tag(0, "PM..") && tag(1, "VA.i.3s/VA.s.3s")) {
        resumeAt = 2;
        return;
    }
    if (!tag(0, "V../PC.."))
        return;
    // A locked first word cannot take level 14, so the mark moves to the next word if that one has
    // a suitable tag or is "donc".
    int p = (level(0) == -2 && (tag(1, "R./PM../PN...") || is(1, "donc"))) ? 1 : 0;
    set(p, 14);
    const int b = p + 1;
    if (!tag(b, "DAO..") && tag(b, "PA.../PD.../PC../PX.../D.../C./S.")) {
        // Follows the run of pronoun-like words to its end; only its last word, or the one before
        // if that has no syllable, gets 29.
        p = (b < end && (tag(b + 1, "R./PM../PN...") || is(b + 1, "donc"))) ? b + 1 : b;
        while (p < end && tag(p + 1, "PA.../PD.../PC../PX..."))
            p++;
        if (syl(p) > 0)
            set(p, 29);
        else
            set(p - 1, 29);
    }
    if (p < end && tag(p + 1, "V.n")) {
        p++;
        while (p < end && tag(p + 1, "V.n"))
            p++;
        // More than 15 syllables in a single group, with a D word still ahead, give 52 after the
        // infinitive instead of 15.
        const bool ahead =
            count == 1 && p < end && !tag(p + 1, "DAO..") && tag(p + 1, "D...") && sum(0, end) > 15;
        set(p, ahead ? 52 : 15);
    }
    // p is the last word handled, so the scan goes on right behind it.
    resumeAt = p + 1;
}

// Finds the question word and the verb of a question and marks the start of the stretch.
void Phrasing::questionStartRule(int end) {
    const int n = wordCount;
    int stop = 0;
    const char *pronouns = "PA.../PD.../PC../PX...";
    for (int d = 0; d < n - 1;) {
        if (tag(d, "SC/SP") && in(d + 1, QL)) {
            questionStart = d;
            d++;
            questionWord = d;
        }
        if (in(d, QL))
            questionWord = d;
        // Remembers a pronoun followed by one of these tags as the end of the opening verb part
        // and stops looking for a question word.
        if (tag(d, pronouns) && !tag(d + 1, "DAO..") && tag(d + 1, "CS./D.../S.")) {
            stop = d;
            break;
        }
        // The question word closes the first group, so a second one is looked for two words
        // further on, alone or after a preposition.
        if (d == questionWord && d + 3 < n && d == end) {
            d += 2;
            if (tag(d, "SC/SP") && in(d + 1, QL)) {
                questionStart = d;
                secondQuestionWord = d + 1;
                d++;
            } else if (in(d, QL)) {
                secondQuestionWord = d;
            }
        }
        if (d > 0 && d + 1 < n - 1) {
            if (d != questionWord) {
                if (questionWord >= 0)
                    break;
                d++;
                continue;
            }
            if (tag(d + 1, "PN.../V../PA.../PD.../RGn/RP./PX.../PC..") || in(d + 1, "de/d'")) {
                questionObject = d;
                if (in(d + 1, "de/d'")) {
                    // "de" or "d'" ties a following word to the question word; the end of the
                    // opening is moved two words on to take it in, and group 0 is given a pause if
                    // it had none.
                    end = d + 2;
                    if (G(0).pauseCode == 0)
                        G(0).pauseCode = 13;
                }
            }
        }
        if (d == questionWord) {
            const int q = questionStart >= 0 ? d - 1 : d;
            // Rejects a candidate such as "que" away from the start, or one after a word with none
            // of the listed tags. The search then goes on with the next word.
            if ((q > 0 && in(q, "que/qu'")) ||
                (q - 1 > 0 && !tag(q - 1, "V../PA.../PD.../RGn/RP./PM../PX.../PC..")))
                questionStart = questionWord = -1;
        }
        if (questionWord >= 0)
            break;
        d++;
    }
    // The question word is not directly before the final mark. 0x2000 makes finalAssignment end
    // the stretch with level 46.
    if (questionWord >= 0 && questionWord != n - 2)
        F |= 0x2000;
    if (end > 0 && tag(0, "CC") && is(1, "si")) {
        set(1, 10);
        resumeAt = 2;
        F |= 0x2000;
    }
    // k skips an opening CC word and then a first word without syllables, so that the tests for
    // the verb start at the first real candidate.
    int k = 0;
    if (tag(0, "CC")) {
        set(0, 6);
        k = 1;
    }
    if (k < end && syl(0) == 0)
        k++;
    int e = k;
    const char *objects = "PC../PD.../PA.../PX.../RGn/RP.";
    if (k < end && tag(k, "PX.s.") && !tag(k + 1, "PC../PD.../PA.../RGn/RP.")) {
        e = k + 1;
    } else if (tag(k, objects) && !in(k, "nous/vous")) {
        // Pronouns before the verb share one mark of 29 on the last of them that has a syllable.
        // "nous" and "vous" are not taken here.
        e = k;
        while (e < end && tag(e + 1, objects))
            e++;
        if (syl(e) > 0)
            set(e, 29);
        else if (e > k)
            set(e - 1, 29);
        e++;
    }
    if (tag(e, "V../PC..") || is(e, "y")) {
        int x = e;
        int marked = 0;
        // The verb is locked, so its mark goes one word later, and the level stays 13 even if
        // further words are taken in.
        if (level(e) == -2) {
            marked = 1;
            x = e + 1;
        }
        int result;
        if (stop != 0) {
            set(stop, 30);
            result = stop;
        } else {
            int f = x;
            while (f < end && (tag(f + 1, "A..../NC..../PIsm/RGq/V.ps..") ||
                               in(f + 1, "pas/d\xE9j\xE0/deja/donc")))
                f++;
            set(f, (f == x || marked) ? 13 : 30);
            result = f;
            if (f < end) {
                int l = f;
                if (tag(f + 1, "PI..")) {
                    l = f + 1;
                    set(l, 29);
                }
                // Pronouns after the verb take 29 on their last sounding word, and the verb part
                // changes to 14. Infinitives and then participles behind them move the resume
                // point on.
                if (l < end && tag(l + 1, pronouns)) {
                    int m = l + 1;
                    if (m < end && (tag(l + 2, "R./PM../PN...") || is(l + 2, "donc")))
                        m = l + 2;
                    while (m < end && tag(m + 1, pronouns))
                        m++;
                    if (syl(m) > 0)
                        set(m, 29);
                    else
                        set(m - 1, 29);
                    set(f, 14);
                    l = m;
                    result = l;
                }
                if (l < end && tag(l + 1, "V.n")) {
                    l++;
                    while (l < end && tag(l + 1, "V.n"))
                        l++;
                    set(l, 15);
                    result = l;
                }
                if (l < end && tag(l + 1, "V.ps..")) {
                    int j = l + 1;
                    while (j < end && tag(j + 1, "A..../V.ps.."))
                        j++;
                    set(j, 33);
                    result = j;
                }
            }
        }
        resumeAt = result + 1;
        // A question that opens with its verb drops 0x1000, so its final break is level 12 instead
        // of 19 unless another bit outranks it.
        F &= ~0x1000;
    }
    if (resumeAt == -1) {
        // Reached when neither "si" nor an opening verb has set the resume point.
        const int k2 = tag(0, "SC/SP") ? 1 : e;
        int g;
        if (questionWord == -1 || questionWord > 1) {
            if (tag(k2, "DAT..")) {
                F |= 0x2000;
                g = k2 + 1;
                if (k2 < end && tag(g, FINITE)) {
                    if (g + 2 < end && !tag(g + 1, "DAO..") && tag(g + 1, "D.../S.") &&
                        tag(g + 2, "N..../PI../A....") && tag(g + 3, "C./S."))
                        g += 2;
                    set(g, 11);
                } else if (syl(g) == 1) {
                    set(g, 20);
                    // Swaps 0x2000 for 0x4000: the final break becomes 18, or 46 when the word
                    // marked 20 is itself the one before the final mark.
                    F &= ~0x2000;
                    F |= 0x4000;
                }
            } else {
                set(k2, 10);
                g = k2;
            }
            resumeAt = g + 1;
        } else {
            int f = questionWord;
            F |= 0x2000;
            // Moves the mark behind "est" and "-ce", or behind "donc", so the question word and
            // its tail are not separated.
            if (f + 1 < end && is(f + 1, "est") && is(f + 2, "-ce"))
                f += 2;
            else if (f < end && is(f + 1, "donc"))
                f++;
            if (f < end && syl(0) == 0 && !tag(f + 1, "DAO..") && tag(f + 1, DCS)) {
                f++;
                set(f, 29);
            } else {
                set(f, 10);
            }
            if (f < end && tag(f + 1, "PI..")) {
                f++;
                set(f, 29);
            }
            resumeAt = f + 1;
        }
    }
    // The last word of the first group is left to groupEnd, so the resume point may not lie beyond
    // it.
    if (resumeAt > end)
        resumeAt = end;
    if (resumeAt > 0 && inSet(level(resumeAt - 1), {10, 13, 15})) {
        if ((G(0).flags & FR_GROUP_JOINED) && G(0).id != 140) {
            // Pause code 14 is a signal for innerGroups, which finds it through the id 105 set
            // with it and turns it into no pause.
            G(0).pauseCode = 14;
            G(0).id = 105;
        }
        if (questionWord == end)
            G(0).id = 105;
    }
    // The opening fills the whole first group and ends on level 13. Without its positions,
    // wordScan and groupEnd cannot mark a question word a second time.
    if (resumeAt == end && level(end) == 13)
        questionStart = questionWord = secondQuestionWord = -1;
}

} // namespace

} // namespace tessivane
