// The disambiguation rule interpreter: one pass of the generated rules at one window word.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

constexpr const char *DISAMBIG_RULES_SOURCE = "modules/polyglot/disambig/disambig_rules";

// A view into the list text it was cut from, not a copy, so the text must outlive it; where the
// text is a temporary, callers keep a std::string alive beside the spans.
struct Span {
    const char *p;
    size_t n;
    int group;
};

// The alternatives of a "/"- and ";"-separated list, each with its ";" group.
std::vector<Span> alternatives(const char *list) {
    // "A/B;C" gives A and B in group 0 and C in group 1. An empty text still gives one empty span,
    // so callers may use back() without a check; a null list is not accepted.
    std::vector<Span> out;
    int group = 0;
    for (const char *p = list;;) {
        size_t n = std::strcspn(p, "/;");
        out.push_back({p, n, group});
        if (!p[n])
            break;
        if (p[n] == ';')
            group++;
        p += n + 1;
    }
    return out;
}

uint64_t hashFolded(const uint32_t *chars, size_t n) {
    // Mixing the length into the seed makes it part of the hash before any character is read.
    uint64_t h = 0xCBF29CE484222325u ^ n;
    for (size_t i = 0; i < n; i++)
        h = (h ^ chars[i]) * 0x100000001B3u;
    // probeFolded indexes with the low bits only, so the high half is folded into them.
    return h ^ (h >> 32);
}

// The slot of slots (a power of two long, never full) that holds the n folded characters at
// chars, else the free slot where they would go.
template <class Slot>
size_t probeFolded(const std::vector<Slot> &slots, const std::vector<uint32_t> &stored,
                   const uint32_t *chars, size_t n) {
    const uint64_t h = hashFolded(chars, n);
    const size_t mask = slots.size() - 1;
    // Linear probing that wraps round through the mask; it ends because a free slot is reached at
    // the latest after the whole run of taken ones.
    for (size_t at = static_cast<size_t>(h) & mask;; at = (at + 1) & mask) {
        const Slot &s = slots[at];
        // A charsCount of UINT32_MAX marks a free slot, so a count of 0 remains usable for an
        // empty alternative.
        if (s.charsCount == UINT32_MAX)
            return at;
        if (s.hash == h && s.charsCount == n &&
            std::equal(chars, chars + n, stored.data() + s.charsFirst))
            return at;
    }
}

// Empty groups are kept, so "a;;b" gives three strings and index g still lines up with tag group
// g. An empty text gives one empty string.
std::vector<std::string> splitGroups(const char *text) {
    std::vector<std::string> out;
    for (const char *p = text;;) {
        size_t n = std::strcspn(p, ";");
        out.emplace_back(p, n);
        if (!p[n])
            break;
        p += n + 1;
    }
    return out;
}

} // namespace

// Derives from the generated tables everything runPass relies on. The order matters: the word
// index has to exist before slots are marked with inHereList, the test and condition tables before
// the entry loop asks for condition ranges, and listRuns_ before the walk that fills
// plainResults_.
void DisambigModule::compilePatterns() {
    auto strings = testStrings();
    patterns_.clear();
    coverPatterns_.assign(strings.size(), TagPattern{0, 0});
    listPatterns_.assign(strings.size(), TagPattern{0, 0});
    wordPatterns_.clear();
    // One entry more than there are strings, so the word patterns of string k are those from
    // wordPatternFirst_[k] up to wordPatternFirst_[k + 1]. A null string gets an empty range
    // because its start is written before it is skipped.
    wordPatternFirst_.assign(strings.size() + 1, 0);
    for (size_t k = 0; k < strings.size(); k++) {
        wordPatternFirst_[k] = static_cast<uint32_t>(wordPatterns_.size());
        const char *text = strings[k];
        if (!text)
            continue;
        compilePattern(text, true, coverPatterns_[k]);
        compilePattern(text, false, listPatterns_[k]);
        // One cover pattern for each blank-separated word, as multi-word classes need: "A B/C"
        // gives the two patterns A and B/C, while coverPatterns_ for the same string holds only A.
        for (const char *p = text;;) {
            while (*p == ' ')
                p++;
            if (!*p)
                break;
            wordPatterns_.emplace_back();
            compilePattern(p, true, wordPatterns_.back());
            p += std::strcspn(p, " ");
        }
    }
    wordPatternFirst_[strings.size()] = static_cast<uint32_t>(wordPatterns_.size());
    indexWordLists();
    tests_ = conditionBlocks();
    kindMasks_ = kindMasks();
    subRuleRefs_ = subRuleRefs();
    exec_ = execEntries();
    actions_ = actionTable();
    passHeads_ = passFirstEntry();
    passes_ = passCount();
    conditionElements_.assign(tests_.size(), ConditionElements{});
    elements_.clear();
    auto exec = exec_;
    entryLists_.assign(exec.size(), -1);
    entryJoins_.assign(exec.size(), 0);
    entryRowsFirst_.assign(exec.size(), -1);
    entryRowsCount_.assign(exec.size(), 0);
    rowBytes_.clear();
    std::vector<uint32_t> hereLists;
    for (size_t i = 0; i < exec.size(); i++) {
        const ExecEntry &e = exec[i];
        // The entry keeps -1 unless its condition starts with a list the word at the place itself
        // must be in, which is what lets runPass fail the block without evaluating the condition.
        if (e.type == EXEC_IF || (e.type == EXEC_PASS && e.operand != -1)) {
            entryLists_[i] = conditionRange(e.operand).hereList;
            if (entryLists_[i] >= 0)
                hereLists.push_back(static_cast<uint32_t>(entryLists_[i]));
        } else if (e.type == EXEC_ACTIONS) {
            // For an action entry, operand is the first row and target the number of rows, not a
            // place to jump to.
            const auto first = actions_.begin() + e.operand, end = first + e.target;
            // A negative class index marks a multi-word rule, and one such row is enough to make
            // the entry try its rows even on a definite word.
            entryJoins_[i] =
                std::any_of(first, end, [](const DisambigAction &a) { return a.classIndex < 0; });
            // Class 0 takes words by another test and negative classes span several words, so
            // first characters cannot rule either out. An entry with such a row keeps -1 and
            // rowsRejected lets it through.
            if (std::all_of(first, end, [](const DisambigAction &a) { return a.classIndex > 0; })) {
                entryRowsFirst_[i] = static_cast<int32_t>(rowBytes_.size());
                entryRowsCount_[i] = static_cast<uint32_t>(e.target);
                for (auto a = first; a != end; ++a)
                    rowBytes_.push_back(coverPatterns_[static_cast<size_t>(a->classIndex)].bytes);
            }
        }
    }
    // The folded words that are in a list some block asks the word itself to be in.
    std::sort(hereLists.begin(), hereLists.end());
    // Lets runPass rule out all such blocks with one flag of the word instead of one list search
    // for each block.
    for (FoldedSlot &slot : foldedSlots_) {
        const uint32_t *lists = foldedLists_.data() + slot.listsFirst;
        slot.inHereList = slot.charsCount != UINT32_MAX &&
                          std::any_of(lists, lists + slot.listsCount, [&](uint32_t list) {
                              return std::binary_search(hereLists.begin(), hereLists.end(), list);
                          });
    }
    // Runs of blocks each asking for a list the word must be in, one after the other's end:
    // a word in none of those lists fails them all.
    listRuns_.assign(exec.size(), -1);
    auto asksList = [&](size_t i) { return entryLists_[i] >= 0; };
    // Walked backwards so that the run starting after this block's end is already known. With list
    // blocks at 0 (target 3, an EXEC_ENDIF) and 4 (target 7) and no list block at 8, listRuns_ is
    // 4 for both, and a word in no list goes from 0 straight to 7.
    for (size_t i = exec.size(); i-- > 0;) {
        if (!asksList(i))
            continue;
        const size_t end = static_cast<size_t>(exec[i].target);
        listRuns_[i] = end + 1 < exec.size() && exec[end].type == EXEC_ENDIF && asksList(end + 1)
                           ? listRuns_[end + 1]
                           : static_cast<int32_t>(i);
    }
    // Each pass walked for a word of one definite reading in none of those lists: when every
    // block it meets asks for one and no action entry joins words, nothing is tried and the
    // walk's result is known.
    plainResults_.assign(static_cast<size_t>(std::max(passes_, 0)), -1);
    // The walk takes the steps runPass would take for such a word. Reaching EXEC_END stores the
    // result; every other way out leaves -1, which sends runPass through the real walk.
    for (int32_t p = 0; p < passes_; p++) {
        int result = 0;
        for (size_t i = static_cast<size_t>(passHeads_[p]); i < exec.size();) {
            const ExecEntry &e = exec[i];
            if ((e.type == EXEC_PASS && e.operand == -1) || e.type == EXEC_NOP ||
                e.type == EXEC_ENDIF) {
                i++;
            } else if (e.type == EXEC_PASS || e.type == EXEC_IF) {
                // A condition that does not start with such a list depends on more than this word,
                // so the outcome of the pass cannot be known here.
                if (entryLists_[i] < 0)
                    break;
                i = static_cast<size_t>(exec[static_cast<size_t>(listRuns_[i])].target);
            } else if (e.type == EXEC_GOTO) {
                i = static_cast<size_t>(e.target);
            } else if (e.type == EXEC_ACTIONS && !entryJoins_[i]) {
                // The same result runPass sets when it passes over an action entry for a definite
                // word.
                result = 1;
                i++;
            } else {
                if (e.type == EXEC_END)
                    plainResults_[static_cast<size_t>(p)] = static_cast<int8_t>(result);
                break;
            }
        }
    }
}

// A cover pattern ends at a blank, its alternatives separated by "/" and ";"; a list runs to the
// end of the text.
void DisambigModule::compilePattern(const char *text, bool cover, TagPattern &out) {
    // The pattern is a range of patterns_.tags, so it holds an index, not a pointer, and stays
    // valid when later patterns make the vector grow.
    out.first = static_cast<uint32_t>(patterns_.tags.size());
    out.bytes = 0;
    out.open = false;
    int32_t group = 0;
    for (const char *p = text;;) {
        size_t n = std::strcspn(p, cover ? "/; " : "/;");
        // An alternative that is empty or starts with "_" or "." has no first character to demand,
        // so it adds no bit and marks the pattern open instead. Other characters share 64 bits:
        // "1" (49) and "q" (113) both land on bit 49. A shared bit can only let a hopeless pattern
        // through to the full comparison, not reject a matching one.
        if (n == 0 || p[0] == '_' || p[0] == '.')
            out.open = true;
        else
            out.bytes |= uint64_t{1} << (static_cast<unsigned char>(p[0]) & 63);
        tagSet.compile(p, n, group, patterns_);
        if (!p[n] || p[n] == ' ')
            break;
        // Only ";" starts a new group; alternatives joined by "/" stay in the same one, and cover
        // depends on that difference.
        if (p[n] == ';')
            group++;
        p += n + 1;
    }
    out.count = static_cast<uint32_t>(patterns_.tags.size()) - out.first;
}

void DisambigModule::compileTags(const TagSet &tagSet, DisambigWord &word) {
    // The remembered cover results belong to the tags being replaced; UINT32_MAX marks a memo
    // place as empty.
    std::fill(std::begin(word.coverKeys), std::end(word.coverKeys), UINT32_MAX);
    word.compiledTags.clear();
    word.tagGroups = 0;
    word.tagsCompiled = true;
    if (!word.tags)
        return;
    int32_t group = 0;
    for (const char *t = word.tags;;) {
        size_t m = std::strcspn(t, "/;");
        tagSet.compile(t, m, group, word.compiledTags);
        if (!t[m])
            break;
        if (t[m] == ';')
            group++;
        t += m + 1;
    }
    // Counts groups, not alternatives: "A/B;C" gives 2. Null tags returned earlier with 0.
    word.tagGroups = group + 1;
}

// A summary from one look at each reading's first character, enough for the quick rejections, so
// that many words need not have their tags compiled at all.
void DisambigModule::scanTags(DisambigWord &word) {
    word.tagsScanned = true;
    word.definite = false;
    word.wildFirst = false;
    word.scannedGroups = 0;
    word.firstBytes = 0;
    if (!word.tags)
        return;
    // One reading without a choice or a wildcard: none of "/", ";" and "." occurs anywhere in the
    // tags.
    word.definite = !std::strpbrk(word.tags, "/;.");
    int32_t groups = 1;
    for (const char *t = word.tags;;) {
        const char c = *t;
        // A reading starting with "." may agree with any first character, so it switches the quick
        // rejections off for the whole word.
        if (c == '.')
            word.wildFirst = true;
        else if (c && c != '_' && c != '/' && c != ';')
            word.firstBytes |= uint64_t{1} << (static_cast<unsigned char>(c) & 63);
        t += std::strcspn(t, "/;");
        if (!*t)
            break;
        if (*t == ';')
            groups++;
        t++;
    }
    word.scannedGroups = groups;
}

// cover needs every alternative of the pattern met, so one first character that no reading has is
// enough to fail it: the pattern "N/V" is rejected for a word tagged "N". Open alternatives need
// no check, since they add no bit and the other bits are still required.
bool DisambigModule::coverRejected(DisambigWord &word, TagPattern pattern) {
    const DisambigWord &w = scannedWord(word);
    // Too many groups warns in cover at every try: such words are not rejected here.
    return !w.wildFirst && w.scannedGroups <= MAX_TAG_GROUPS && (pattern.bytes & ~w.firstBytes);
}

// Here one agreeing alternative is enough, so the word is rejected only when no first character is
// shared: "N/V" is not rejected for a word tagged "N". An open alternative is not in the bits at
// all, so an open pattern cannot be rejected.
bool DisambigModule::anyRejected(DisambigWord &word, TagPattern pattern) {
    const DisambigWord &w = scannedWord(word);
    return !pattern.open && !w.wildFirst && !(pattern.bytes & w.firstBytes);
}

// Compiles the tags on first need and returns the same word, so coverByRule may call it for its
// effect alone.
const DisambigWord &DisambigModule::compiledWord(DisambigWord &word) const {
    if (!word.tagsCompiled)
        compileTags(tagSet, word);
    return word;
}

// Whether every alternative of pattern agrees with a reading of the word, each group of its
// tags serving one group of the pattern; the word's tags are not null.
int DisambigModule::cover(const DisambigWord &word, const CompiledTags &patterns,
                          TagPattern pattern) const {
    // owner below has room for MAX_TAG_GROUPS groups and is indexed by the group of each reading,
    // so a word with more must stop here.
    if (word.tagGroups > MAX_TAG_GROUPS) {
        reportWarning("%s (line %d): maximum alternative tags exceeded", DISAMBIG_RULES_SOURCE,
                      __LINE__);
        return 0;
    }
    int owner[MAX_TAG_GROUPS];
    std::fill(owner, owner + MAX_TAG_GROUPS, -1);
    const TagWalkStep *patternSteps = patterns.steps.data();
    const TagWalkStep *tagSteps = word.compiledTags.steps.data();
    // The first agreeing reading claims its group for the pattern's group. With the pattern "A;B",
    // the word "A/B" fails, because A claims its only group for pattern group 0 and B comes from
    // group 1; the word "A;B" passes, each group serving one. A pattern without alternatives
    // passes.
    for (uint32_t k = pattern.first; k < pattern.first + pattern.count; k++) {
        const CompiledTag &p = patterns.tags[k];
        bool found = false;
        for (const CompiledTag &t : word.compiledTags.tags) {
            int &o = owner[t.group];
            if ((o < 0 || o == p.group) &&
                tagSet.compareCompiled(p, patternSteps, t, tagSteps) == 0) {
                o = p.group;
                found = true;
                break;
            }
        }
        if (!found)
            return 0;
    }
    return 1;
}

// Goes from cheap to dear: first characters, then the memo, then the full comparison. The word's
// tags must not be null.
int DisambigModule::coverByRule(DisambigWord &word, TagPattern pattern) const {
    if (coverRejected(word, pattern))
        return 0;
    compiledWord(word);
    // Too many groups warns at every try, so it is not remembered.
    if (word.tagGroups > MAX_TAG_GROUPS)
        return cover(word, patterns_, pattern);
    // The memo has one place for each remainder, and a pattern that lands on a taken place
    // overwrites it. The key is an index into patterns_, so a pattern compiled elsewhere must not
    // be looked up here; tagsCover calls cover directly for that reason.
    const size_t at = pattern.first % DisambigWord::COVER_MEMO;
    if (word.coverKeys[at] != pattern.first) {
        word.coverResults[at] = static_cast<int8_t>(cover(word, patterns_, pattern));
        word.coverKeys[at] = pattern.first;
    }
    return word.coverResults[at];
}

// One agreeing pair is enough and groups play no part, unlike in cover. The word must have been
// compiled before.
bool DisambigModule::matchAnyCompiled(const DisambigWord &word, TagPattern pattern) const {
    const TagWalkStep *patternSteps = patterns_.steps.data();
    const TagWalkStep *tagSteps = word.compiledTags.steps.data();
    for (const CompiledTag &t : word.compiledTags.tags)
        for (uint32_t k = pattern.first; k < pattern.first + pattern.count; k++)
            if (tagSet.compareCompiled(t, tagSteps, patterns_.tags[k], patternSteps) == 0)
                return true;
    return false;
}

void DisambigModule::indexWordLists() {
    auto strings = testStrings();
    std::vector<uint32_t> chars, ends, owners;
    for (size_t k = 0; k < strings.size(); k++)
        if (strings[k]) {
            foldWordList(charset_, strings[k], chars, ends);
            // resize fills only the new places, so just the alternatives added by this string get
            // k as owner: when ends grows from 3 to 5, owners 3 and 4 become k.
            owners.resize(ends.size(), static_cast<uint32_t>(k));
        }
    size_t size = 16;
    // Keeps the table at most half full and its size a power of two, both of which probeFolded
    // depends on. For 20 alternatives at least 40 slots are wanted, so the size goes 16, 32, 64.
    while (size < 2 * ends.size())
        size *= 2;
    foldedSlots_.assign(size, FoldedSlot{});
    foldedChars_.clear();
    foldedLists_.clear();
    // (slot, string) for every alternative, grouped by slot below.
    std::vector<std::pair<size_t, uint32_t>> holders;
    for (size_t e = 0; e < ends.size(); e++) {
        const uint32_t from = e > 0 ? ends[e - 1] : 0;
        const uint32_t *c = chars.data() + from;
        const size_t n = ends[e] - from;
        const size_t at = probeFolded(foldedSlots_, foldedChars_, c, n);
        FoldedSlot &slot = foldedSlots_[at];
        // A word seen for the first time takes the free slot and stores its characters; later
        // copies, from this list or another, find the same slot and add only a holder.
        if (slot.charsCount == UINT32_MAX) {
            slot.hash = hashFolded(c, n);
            slot.charsFirst = static_cast<uint32_t>(foldedChars_.size());
            slot.charsCount = static_cast<uint32_t>(n);
            foldedChars_.insert(foldedChars_.end(), c, c + n);
        }
        holders.emplace_back(at, owners[e]);
    }
    // Sorting by slot and then by string puts the lists of each slot side by side and in ascending
    // order, which the binary search in wordInCompiledList needs.
    std::sort(holders.begin(), holders.end());
    // A word written twice in one list would otherwise name that list twice.
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    for (size_t i = 0; i < holders.size(); i++) {
        FoldedSlot &slot = foldedSlots_[holders[i].first];
        // The first holder of a slot marks where its run in foldedLists_ begins; the sort ensures
        // the rest follow directly.
        if (slot.listsCount == 0)
            slot.listsFirst = static_cast<uint32_t>(foldedLists_.size());
        slot.listsCount++;
        foldedLists_.push_back(holders[i].second);
    }
}

void DisambigModule::findWordLists(DisambigWord &word) const {
    const uint32_t *c = word.foldedText.data();
    const size_t n = word.foldedText.size();
    // The probe gives a free slot when the word is in no list, hence the checks of charsCount
    // below.
    const FoldedSlot &slot = foldedSlots_[probeFolded(foldedSlots_, foldedChars_, c, n)];
    word.listsFirst = slot.listsFirst;
    word.listsCount = slot.charsCount == UINT32_MAX ? 0 : slot.listsCount;
    word.inHereList = slot.charsCount != UINT32_MAX && slot.inHereList;
}

// Must be run after indexWordLists, and the characters must be folded before findWordLists probes
// with them. textFolded then vouches for the text and the list fields together.
void DisambigModule::foldText(DisambigWord &word) const {
    word.foldedText.clear();
    foldWord(charset_, word.text, word.textLength, word.foldedText);
    findWordLists(word);
    word.textFolded = true;
}

// wordInList over the folded alternatives of test string list.
bool DisambigModule::wordInCompiledList(DisambigWord &word, size_t list) const {
    // Decides without a search for a folded word that is in no list.
    if (word.textFolded && word.listsCount == 0)
        return false;
    if (!word.textFolded)
        foldText(word);
    const uint32_t *first = foldedLists_.data() + word.listsFirst;
    return std::binary_search(first, first + word.listsCount, static_cast<uint32_t>(list));
}

// Inline: runPass asks it at nearly every action block, and the answer is nearly always yes.
inline bool DisambigModule::rowsRejected(size_t entry, DisambigWord &word) {
    const int32_t first = entryRowsFirst_[entry];
    if (first < 0)
        return false;
    // matchClass refuses such words for every class above 0, and the entries that have row bytes
    // contain no others.
    if (!word.tags || word.tagType == 2)
        return true;
    const DisambigWord &w = scannedWord(word);
    // First characters decide nothing for a wildcard reading, and a word with too many groups must
    // reach cover so that its warning is given.
    if (w.wildFirst || w.scannedGroups > MAX_TAG_GROUPS)
        return false;
    const uint64_t *bytes = rowBytes_.data() + first;
    // A single row whose first characters are all present is enough to need the full try.
    for (uint32_t r = 0; r < entryRowsCount_[entry]; r++)
        if (!(bytes[r] & ~w.firstBytes))
            return false;
    return true;
}

// Gives -1 for a pass that does not exist, 0 for an empty window, and a number above 1 when a rule
// joined that many words, which ends the pass at once. Otherwise it gives the result of the last
// action entry, or 0 if there was none.
int DisambigModule::runPass(int pass, int place) {
    if (pass < 0 || pass >= passes_)
        return -1;
    if (count_ == 0)
        return 0;
    auto exec = exec_;
    size_t i = static_cast<size_t>(passHeads_[pass]);
    int depth = 0, result = 0;
    DisambigWord *here = wordAt(place, 0);
    // The answer worked out in compilePatterns holds only for a definite word in none of the
    // lists, so both are checked before it is used; the text is folded only once the tags qualify.
    if (const int plain = plainResults_[static_cast<size_t>(pass)];
        plain >= 0 && here && here->tags && scannedWord(*here).definite) {
        if (!here->textFolded)
            foldText(*here);
        if (!here->inHereList)
            return plain;
    }
    while (i < exec.size()) {
        const ExecEntry &e = exec[i];
        switch (e.type) {
        case EXEC_PASS:
        case EXEC_IF:
            if (e.type == EXEC_PASS && e.operand == -1) {
                i++;
                break;
            }
            // depth tells applyActions whether a rule stands inside a block, and EXEC_ENDIF takes
            // it back down. A jump over a run of blocks also skips the starts and ends in between,
            // so those do not disturb it.
            depth++;
            if (const int32_t list = entryLists_[i]; list >= 0 && here) {
                // A word in none of the lists blocks ask the word itself to be in fails each
                // such block that follows this one's end; a word not in this one's fails it.
                if (!here->textFolded)
                    foldText(*here);
                if (!here->inHereList) {
                    i = static_cast<size_t>(exec[static_cast<size_t>(listRuns_[i])].target);
                    break;
                }
                if (!wordInCompiledList(*here, static_cast<size_t>(list))) {
                    i = static_cast<size_t>(e.target);
                    break;
                }
            }
            i = matchCondition(place, e.operand) ? i + 1 : static_cast<size_t>(e.target);
            break;
        case EXEC_GOTO:
            i = static_cast<size_t>(e.target);
            break;
        case EXEC_ACTIONS:
            // A word of one definite reading stops at the first class it matches, changed by no
            // rule but one joining words: without such a row, nothing need be tried.
            // Nor when the word can match no row's class.
            if (!entryJoins_[i] && ((ring_[place]->tags && scannedWord(*ring_[place]).definite) ||
                                    rowsRejected(i, *ring_[place]))) {
                result = 1;
                i++;
                break;
            }
            // A result of 0 means a rule could not be applied; the pass still goes on with the
            // next entry, whose result replaces it.
            result = applyActions(e, place, depth);
            // The words of a multi-word rule are joined before any other rule sees them.
            if (result > 1)
                return result;
            i++;
            break;
        case EXEC_NOP:
            i++;
            break;
        case EXEC_ENDIF:
            depth--;
            i++;
            break;
        case EXEC_END:
            return result;
        default:
            reportWarning("%s (line %d): Exec block %d, invalid type '%d'", DISAMBIG_RULES_SOURCE,
                          __LINE__, e.number, e.type);
            return 0;
        }
    }
    return result;
}

// Tries the rows in order, checking the class, then the result, and the condition last. Rows next
// to each other often repeat a class or result, so the latest answer for each is kept. Gives 0
// when a rule cannot be applied, the number of words when a multi-word rule was applied, and
// otherwise 1.
int DisambigModule::applyActions(const ExecEntry &entry, int place, int depth) {
    auto actions = actions_;
    DisambigWord &word = *ring_[place];
    // Lies outside the range of the 32-bit indexes, so the first row is checked afresh.
    int64_t lastClass = INT64_MIN, lastResult = INT64_MIN;
    int classMatch = 0, resultMatch = 0;
    for (int32_t r = entry.operand; r < entry.operand + entry.target; r++) {
        const DisambigAction &a = actions[static_cast<size_t>(r)];
        if (a.classIndex != lastClass) {
            classMatch = matchClass(a.classIndex, place);
            lastClass = a.classIndex;
        }
        if (!classMatch)
            continue;
        if (classMatch == 1 && scannedWord(word).definite)
            return 1;
        // The result check depends on the result and on whether the class is multi-word.
        int64_t resultKey = int64_t{a.resultIndex} * 2 + (a.classIndex < 0 ? 1 : 0);
        // Result 7 has the key 14 under a single-word class and 15 under a multi-word one. Without
        // the extra bit, the unchecked 1 of a multi-word row could be taken for a cover answer of
        // a single-word row.
        if (resultKey != lastResult) {
            // The readings the result asks for must already be among the word's own, so a tagged
            // word is narrowed and not given something new. An untagged word takes any result.
            resultMatch =
                a.classIndex >= 0 && word.tags
                    ? coverByRule(word, coverPatterns_[static_cast<size_t>(a.resultIndex)])
                    : 1;
            lastResult = resultKey;
        }
        if (!resultMatch)
            continue;
        if (a.condition >= 0 && !matchCondition(place, a.condition))
            continue;
        int applied = applyRule(place, a.condition < 0 && depth == 0, a.classIndex, a.resultIndex,
                                a.line, classMatch);
        // The remaining rows of the entry are given up as well.
        if (applied == 0)
            return 0;
        // Only 2 means the tags changed; after 1 the word is as it was, and the remembered answers
        // still hold for the next row.
        if (applied == 2) {
            if (a.classIndex < 0)
                return classMatch;
            if (scannedWord(word).definite)
                return 1;
            // Both answers were found with the old tags, so the next row must ask again.
            lastClass = lastResult = INT64_MIN;
        }
    }
    return 1;
}

// Gives 0 for no match, 1 for a single-word class, and the number of words covered for a
// multi-word one; applyRule uses that number to know how many words to join.
int DisambigModule::matchClass(int32_t classIndex, int place) const {
    DisambigWord *word = wordAt(place, 0);
    if (!word)
        return 0;
    // Word test 0 (the null entry) takes any word, or only a word without tags where the
    // language's rules ask so.
    if (classIndex == 0)
        return word->tagType != 2 && (!nullTestUntaggedOnly || !word->tags || !*word->tags) ? 1 : 0;
    if (classIndex > 0)
        return word->tagType != 2 && word->tags &&
                       coverByRule(*word, coverPatterns_[static_cast<size_t>(classIndex)])
                   ? 1
                   : 0;
    // Class -5 uses the word patterns of string 5. Widening before the negation keeps the smallest
    // 32-bit value from overflowing.
    const size_t k = static_cast<size_t>(-static_cast<int64_t>(classIndex));
    const uint32_t first = wordPatternFirst_[k], words = wordPatternFirst_[k + 1] - first;
    // Each pattern word takes the next word of the window, and one that is missing, untagged, of
    // tagType 2 or not covered fails the whole class.
    for (uint32_t n = 0; n < words; n++) {
        DisambigWord *w = wordAt(place, static_cast<int>(n));
        if (!w || w->tagType == 2 || !w->tags || !coverByRule(*w, wordPatterns_[first + n]))
            return 0;
    }
    return static_cast<int>(words);
}

int DisambigModule::tagsCover(const char *tags, const char *pattern) const {
    // Null agrees with null only; cover itself must not be given null tags.
    if (!tags || !pattern)
        return !tags && !pattern ? 1 : 0;
    DisambigWord word;
    word.tags = tags;
    compileTags(tagSet, word);
    CompiledTags compiled;
    int32_t group = 0;
    for (const char *p = pattern;;) {
        size_t n = std::strcspn(p, "/; ");
        tagSet.compile(p, n, group, compiled);
        if (!p[n] || p[n] == ' ')
            break;
        if (p[n] == ';')
            group++;
        p += n + 1;
    }
    // The pattern lives in a local CompiledTags, so it starts at 0 there, and neither patterns_
    // nor the memo is involved.
    return cover(word, compiled, TagPattern{0, static_cast<uint32_t>(compiled.tags.size())});
}

void DisambigModule::makeConditionRange(int32_t first, ConditionElements &range) {
    {
        auto tests = tests_;
        range.first = static_cast<uint32_t>(elements_.size());
        // Groups the flat run of tests into elements. If test 4 has COND_SAME_ELEMENT and
        // COND_MORE, test 5 only COND_MORE and test 6 neither, the elements start at tests 4 and
        // 6, and the condition ends with 6.
        for (size_t i = static_cast<size_t>(first);; i++) {
            uint32_t f = tests[i].flags;
            // The field is four bits wide and 0 stands for 1, so an element takes from 1 to 15
            // words at most.
            int max = static_cast<int>((f >> COND_MAX_SHIFT) & 15);
            elements_.push_back({static_cast<int>(i), (f >> COND_ANCHOR_SHIFT) & 3,
                                 static_cast<int>((f >> COND_MIN_SHIFT) & 15), max ? max : 1});
            while ((tests[i].flags & COND_SAME_ELEMENT) && (tests[i].flags & COND_MORE))
                i++;
            if (!(tests[i].flags & COND_MORE))
                break;
        }
        range.count = static_cast<uint32_t>(elements_.size()) - range.first;
        const Element &e = elements_[range.first];
        // Only an element that must match at least once pins the word itself; with a minimum of 0
        // the condition can hold although the word fails the test.
        range.firstHere = (e.anchor == ANCHOR_HERE || e.anchor == ANCHOR_CONTINUE) && e.min > 0;
        const ConditionTest &t = tests[static_cast<size_t>(e.first)];
        // All tests of an element must hold together, so failing this first one is enough whatever
        // tests follow. A negated list gives no such rule.
        if (range.firstHere && (t.flags & COND_TYPE_MASK) == CTEST_WORDS &&
            !(t.flags & COND_NEGATE))
            range.hereList = static_cast<int32_t>(t.operand);
    }
}

int DisambigModule::matchCondition(int place, int32_t first) {
    // A negative index means the rule has no condition.
    if (first < 0)
        return 1;
    const ConditionElements &range = conditionRange(first);
    // The first try of such an element, at offset 0, finds no match: nothing else is tried.
    // Most conditions begin with a list the word must be in, which most words are in none of.
    if (range.hereList >= 0) {
        DisambigWord *word = wordAt(place, 0);
        if (!word || !wordInCompiledList(*word, static_cast<size_t>(range.hereList)))
            return 0;
    }
    if (range.firstHere && !runTests(elements_[range.first].first, place, 0))
        return 0;
    // The keys hold neither the place nor the condition, so failures of an earlier search must not
    // be seen by this one. The set is cleared only if that search spilled into it.
    failedList_.clear();
    if (failedSpilt_) {
        failedTries_.clear();
        failedSpilt_ = false;
    }
    return matchElements(elements_.data() + range.first, range.count, 0, place, 0, 1, 0) ? 1 : 0;
}

bool DisambigModule::failedBefore(uint32_t key) const {
    // After the spill only the set is complete, since new failures go there and not to the list.
    if (failedSpilt_)
        return failedTries_.count(key) != 0;
    return std::find(failedList_.begin(), failedList_.end(), key) != failedList_.end();
}

void DisambigModule::rememberFailure(uint32_t key) {
    // Few searches need a set if failures are few, so a short list is scanned first; the 33rd
    // failure copies the 32 listed ones into the set and joins them there.
    constexpr size_t LIST_MAX = 32;
    if (!failedSpilt_ && failedList_.size() < LIST_MAX) {
        failedList_.push_back(key);
        return;
    }
    if (!failedSpilt_) {
        failedTries_.insert(failedList_.begin(), failedList_.end());
        failedSpilt_ = true;
    }
    failedTries_.insert(key);
}

// Element i is tried at its anchor moved by the slack the previous element left, the farthest
// first; when no try lets the rest match, the caller tries its own next one.
bool DisambigModule::matchElements(const Element *elements, size_t count, size_t i, int place,
                                   int end, int direction, int slack) {
    if (i == count)
        return true;
    // A try that failed fails again from the same place: remembering it keeps the search
    // polynomial in the number of elements.
    const uint32_t key = static_cast<uint32_t>(i) << 24 | static_cast<uint32_t>(end + 4096) << 8 |
                         (direction > 0 ? 128u : 0u) | static_cast<uint32_t>(slack);
    // The key packs the element from bit 24 up, the end moved up by 4096 from bit 8, the direction
    // in bit 7 and the slack below it: element 1, end 2, forward, slack 3 gives 0x01100283. The
    // slack is at most 15, so it cannot reach bit 7. Element 0 is tried once in a search and needs
    // no key.
    if (i > 0 && failedBefore(key))
        return false;
    const Element &e = elements[i];
    int o = end, d = direction;
    switch (e.anchor) {
    // Goes on from where the previous element stopped and in its direction; as the first element
    // it starts at the word itself.
    case ANCHOR_CONTINUE:
        if (i == 0) {
            o = 0;
            d = 1;
        }
        break;
    case ANCHOR_BEFORE:
        o = -1;
        d = -1;
        break;
    case ANCHOR_HERE:
        o = 0;
        d = 1;
        break;
    // Every other anchor starts at the word after the place and goes forward.
    default:
        o = 1;
        d = 1;
        break;
    }
    // An element with minimum 1 that matched three words from offset 1 leaves end 2 and slack 2,
    // so the next one is tried at 4, 3 and 2, as if the former had taken three, two and then one.
    for (int t = i == 0 ? 0 : slack; t >= 0; t--) {
        int offset = o + d * t;
        int h = countMatches(e, place, offset, d);
        // Only the minimum is used up here; the matches beyond it are handed on as slack for the
        // next element to give back. Too few matches stop the test before the slack could become
        // negative.
        if (h >= e.min &&
            matchElements(elements, count, i + 1, place, offset + d * e.min, d, h - e.min))
            return true;
    }
    if (i > 0)
        rememberFailure(key);
    return false;
}

// Counts matches without a gap, going away from the anchor, and stops at the first failure or at
// the element's maximum.
int DisambigModule::countMatches(const Element &element, int place, int offset, int direction) {
    int n = 0;
    while (n < element.max && runTests(element.first, place, offset + direction * n))
        n++;
    return n;
}

int DisambigModule::runTests(int first, int place, int offset) {
    auto tests = tests_;
    // Null beyond the edge of the window. Every test then gives 0, so a negated test holds where
    // there is no word.
    DisambigWord *word = wordAt(place, offset);
    for (size_t i = static_cast<size_t>(first);; i++) {
        const ConditionTest &t = tests[i];
        int result = 0;
        if (word) {
            switch (t.flags & COND_TYPE_MASK) {
            case CTEST_ANY:
                result = 1;
                break;
            case CTEST_KINDS:
                result = matchTokenKinds(static_cast<uint32_t>(kindMasks_[t.operand]),
                                         static_cast<uint32_t>(word->flags), word->kindName) != 0;
                break;
            case CTEST_WORDS:
                result = wordInCompiledList(*word, t.operand);
                break;
            case CTEST_TAGS:
                // The first characters are tried before the tags are compiled, and null tags fail
                // before either.
                result = word->tags && !anyRejected(*word, listPatterns_[t.operand]) &&
                         matchAnyCompiled(compiledWord(*word), listPatterns_[t.operand]);
                break;
            // Compares counts over the window, so neither the place nor the offset has any
            // influence on it.
            case CTEST_QUESTIONS:
                result = compareQuestionCounts(subRuleRefs_[t.operand]);
                break;
            case CTEST_BRACKETS:
                result = bracketTest(place, offset, static_cast<int>(t.operand));
                break;
            default:
                reportWarning("%s (line %d): Unknown test type %d", DISAMBIG_RULES_SOURCE, __LINE__,
                              static_cast<int>(t.flags & COND_TYPE_MASK));
                // Returns at once, so COND_NEGATE cannot turn an unknown test into a match.
                return 0;
            }
        }
        if (t.flags & COND_NEGATE)
            result = !result;
        // The first failing test settles the element; a passing one leads to the next test only if
        // that belongs to the same element.
        if (!result || !(t.flags & COND_SAME_ELEMENT) || !(t.flags & COND_MORE))
            return result;
    }
}

int DisambigModule::bracketTest(int place, int offset, int n) const {
    // No bracket can lie between the word and itself.
    if (offset == 0)
        return 0;
    // Brackets are stored with the word they precede, so going forward the count starts at word 1,
    // and going backward it includes the word itself.
    int from = offset < 0 ? offset : 1, to = offset < 0 ? 0 : offset;
    int open = 0, unmatched = 0;
    for (int k = from; k <= to; k++) {
        const DisambigWord *w = wordAt(place, k);
        if (!w)
            return 0;
        // Closing brackets are taken before the opening ones of the same word. With one bracket
        // open and two closing, one closes the open bracket and the other is left unmatched.
        if (w->closesBefore > open) {
            unmatched += w->closesBefore - open;
            open = 0;
        } else {
            open -= w->closesBefore;
        }
        open += w->opensBefore;
    }
    // Open and unmatched closing brackets both separate the two words, so they are added: the case
    // above has 0 open and 1 unmatched and meets n = 1 but not n = 2.
    return open + unmatched >= n ? 1 : 0;
}

// A negative index stands for a constant: -1 gives 0 and -4 gives 3. This lets a count be compared
// with a fixed number.
int32_t DisambigModule::questionValue(int32_t index) const {
    return index >= 0 ? tallies_[static_cast<size_t>(index)].yes : -index - 1;
}

int DisambigModule::compareQuestionCounts(const SubRuleRef &pair) {
    // Each tally remembers how many words of the window, counted from its start, it has been asked
    // about. With 3 asked and 5 words, only words 3 and 4 are put to the question, so repeated
    // tests cost nothing more.
    for (int i = 0; i < count_; i++) {
        answers_.assign(tallies_.size(), 0);
        bool ask = false;
        for (int32_t q : {pair.first, pair.second})
            if (q >= 0 && tallies_[static_cast<size_t>(q)].asked <= i) {
                // Before the call a 1 marks a question to be asked; afterwards the same place
                // holds its answer.
                answers_[static_cast<size_t>(q)] = 1;
                ask = true;
            }
        if (!ask)
            continue;
        const DisambigWord &w = *ring_[(start_ + i) % WINDOW];
        // answerQuestions writes into answers_, so the marks are copied first to know which
        // tallies to update.
        asked_ = answers_;
        answerQuestions(w.text, w.textLength, answers_.data());
        for (size_t q = 0; q < tallies_.size(); q++)
            if (asked_[q]) {
                tallies_[q].asked++;
                tallies_[q].yes += answers_[q];
            }
    }
    // Strictly greater: equal values do not match.
    return questionValue(pair.first) > questionValue(pair.second) ? 1 : 0;
}

// Gives the class alternatives that agree with the first group of readings having any agreement:
// for the class "A/B" and the distinct tags "C;B", group 0 gives nothing and group 1 gives "B". It
// is empty when no group agrees. The word's tags must not be null.
std::string DisambigModule::defaultClass(const DisambigWord &word, const char *classText) const {
    auto readings = alternatives(word.tags);
    auto classes = alternatives(classText);
    int groups = readings.back().group + 1;
    for (int g = 0; g < groups; g++) {
        std::string out;
        for (const Span &c : classes) {
            bool compatible = false;
            for (const Span &r : readings)
                if (r.group == g && tagSet.compareTags(c.p, c.n, r.p, r.n) == 0)
                    compatible = true;
            if (compatible) {
                if (!out.empty())
                    out += '/';
                out.append(c.p, c.n);
            }
        }
        if (!out.empty())
            return out;
    }
    return std::string();
}

std::string DisambigModule::filterTranscriptions(const DisambigWord &word, const char *part,
                                                 size_t partLength) const {
    // The transcriptions must not be null here; applyRule checks that before it calls.
    auto groups = splitGroups(word.transcriptions);
    if (!word.tags)
        return word.transcriptions;
    // The part ends at a blank, not at a terminator, so it is copied; the spans in wanted point
    // into this copy.
    std::string pattern(part, partLength);
    auto wanted = alternatives(pattern.c_str());
    // The first reading that agrees picks the group: tags "A;B", transcriptions "x;y" and the part
    // "B" give "y". If nothing agrees or the group has no transcription, all are kept.
    for (const Span &r : alternatives(word.tags))
        for (const Span &w : wanted)
            if (tagSet.compareTags(r.p, r.n, w.p, w.n) == 0)
                return static_cast<size_t>(r.group) < groups.size() ? groups[r.group]
                                                                    : word.transcriptions;
    return word.transcriptions;
}

// Gives 0 when the rule cannot be applied, 1 when it changes nothing and 2 when the word was
// changed. A multi-word rule skips setWordTags and gives 2.
int DisambigModule::applyRule(int place, bool isDefault, int32_t classIndex, int32_t resultIndex,
                              int32_t line, int words) {
    auto strings = testStrings();
    const char *result = strings[static_cast<size_t>(resultIndex)];
    if (classIndex < 0) {
        const char *p = strings[static_cast<size_t>(-static_cast<int64_t>(classIndex))];
        for (int i = 0; i < words; i++) {
            while (*p == ' ')
                p++;
            size_t n = std::strcspn(p, " ");
            DisambigWord &w = *wordAt(place, i);
            // Copied before the tags are replaced, as the trace shows old and new together.
            std::string old = w.tags ? w.tags : "(null)";
            // Must come before the tags are stored, because filterTranscriptions finds the group
            // through the word's old tags.
            if (w.transcriptions && std::strchr(w.transcriptions, ';'))
                storeText(w.transcriptionsBuffer, w.transcriptions, w.transcriptionsCapacity,
                          filterTranscriptions(w, p, n), true);
            // The first word carries the result for the whole group and the others are marked "-".
            storeText(w.tagsBuffer, w.tags, w.tagsCapacity, i == 0 ? result : "-", true);
            // The scan and the compiled form kept with the word describe the old tags, so this has
            // to follow every change of them.
            w.tagsChanged();
            if (trace_)
                traceRule(line, w, old.c_str(), p, n, result, false);
            p += n;
        }
        return 2;
    }
    DisambigWord &w = *ring_[place];
    const char *classText = strings[static_cast<size_t>(classIndex)];
    std::string chosen = result;
    bool defaulted = false;
    // An unconditional rule outside any block may put the class's own agreeing readings in place
    // of its result, but only where the word has several transcription groups to choose from.
    if (isDefault && w.tags && classText && w.tagType == 3 && w.transcriptions &&
        std::strchr(w.transcriptions, ';')) {
        std::string narrowed = defaultClass(w, classText);
        bool matches = false;
        auto fromClass = alternatives(narrowed.c_str());
        for (const Span &r : alternatives(result))
            for (const Span &c : fromClass)
                if (tagSet.compareTags(r.p, r.n, c.p, c.n) == 0)
                    matches = true;
        // The substitute is used only when the result agrees with none of the narrowed class;
        // otherwise the rule's own result stands.
        if (!narrowed.empty() && !matches) {
            chosen = narrowed;
            defaulted = true;
        }
    }
    std::string tags, transcriptions, lemma;
    bool newTranscriptions = false, newLemma = false;
    int r = setWordTags(w, classText, chosen.c_str(), tags, transcriptions, lemma);
    // setWordTags writes only to the strings passed to it, so on 0 or 1 the word is still
    // untouched.
    if (r != 2)
        return r;
    // A word without transcriptions or a lemma is not given one.
    newTranscriptions = w.transcriptions && transcriptions != w.transcriptions;
    newLemma = w.lemma && lemma != w.lemma;
    std::string old = w.tags ? w.tags : "(null)";
    storeText(w.tagsBuffer, w.tags, w.tagsCapacity, tags, true);
    w.tagsChanged();
    if (newTranscriptions)
        storeText(w.transcriptionsBuffer, w.transcriptions, w.transcriptionsCapacity,
                  transcriptions, true);
    if (newLemma)
        storeText(w.lemmaBuffer, w.lemma, w.lemmaCapacity, lemma, !lemma.empty());
    if (trace_)
        traceRule(line, w, old.c_str(), classText ? classText : "(null)",
                  classText ? std::strlen(classText) : 6, chosen.c_str(), defaulted);
    return 2;
}

// The word's tags narrowed by the result, with the transcription groups and lemma ids that
// follow them. 0 when the rule cannot be applied (warned), 1 when nothing changes, else 2.
int DisambigModule::setWordTags(DisambigWord &word, const char *classText, const char *result,
                                std::string &tags, std::string &transcriptions,
                                std::string &lemma) {
    const std::string wordText(word.text, word.textLength);
    if (!word.tags) {
        // The extra 1 is for the terminator.
        if (std::strlen(result) + 1 > TAG_BUFFER) {
            reportWarning("insufficient space to apply disambiguation rule to word: %s",
                          wordText.c_str());
            return 0;
        }
        tags = result;
        transcriptions = word.transcriptions ? word.transcriptions : "";
        lemma = word.lemma ? word.lemma : "";
        return 2;
    }
    auto readings = alternatives(word.tags);
    if (readings.size() > static_cast<size_t>(TAG_FILTER_SIZE)) {
        reportWarning("tag filter size %d is insufficient", TAG_FILTER_SIZE);
        return 0;
    }
    auto results = alternatives(result);
    struct Out {
        std::string text;
        int group;
        // Index of the reading this text came from, needed later to carry over the lemma bits.
        size_t source;
    };
    std::vector<Out> out;
    char unified[TAG_BUFFER];
    for (size_t i = 0; i < readings.size(); i++) {
        const Span &a = readings[i];
        bool replaced = false;
        // A reading that agrees with several results gives one output for each, all with the same
        // group and source, so there can be more outputs than readings.
        for (const Span &b : results) {
            if (tagSet.compareTags(a.p, a.n, b.p, b.n) != 0)
                continue;
            size_t n = tagSet.unifyWithSuffix(a.p, a.n, b.p, b.n, unified, sizeof unified);
            if (n == 0)
                continue;
            out.push_back({std::string(unified, n), a.group, i});
            replaced = true;
        }
        if (replaced)
            continue;
        // A reading the result does not take goes only if the class matches it. With the class
        // "A/B", the result "A" and the distinct tags "A/B/C", B is dropped, C lies outside the
        // class and stays, and the tags become "A/C".
        std::string alone(a.p, a.n);
        // Without a class text (word test 0, any word) every other reading is dropped.
        if (!classText || tagSet.matchTag(alone.c_str(), alone.size(), classText))
            continue; // dropped
        out.push_back({alone, a.group, i});
    }
    if (out.empty()) {
        reportWarning("bad rule tags %s -> %s encountered for word %s",
                      classText ? classText : "(null)", result, wordText.c_str());
        return 0;
    }
    if (out.size() > static_cast<size_t>(TAG_FILTER_SIZE)) {
        reportWarning("tag filter size %d is insufficient", TAG_FILTER_SIZE);
        return 0;
    }
    // The outputs keep the order of the readings, so a change of group means a new ";" group. A
    // group that lost all its readings leaves no empty place, which is why the transcriptions must
    // lose theirs too.
    for (size_t j = 0; j < out.size(); j++) {
        if (j)
            tags += out[j].group == out[j - 1].group ? '/' : ';';
        tags += out[j].text;
    }
    if (tags.size() + 1 > TAG_BUFFER) {
        reportWarning("insufficient space to apply disambiguation rule to word: %s",
                      wordText.c_str());
        return 0;
    }
    if (tags == word.tags)
        return 1;
    transcriptions = word.transcriptions ? word.transcriptions : "";
    if (word.transcriptions && std::strchr(word.transcriptions, ';')) {
        auto groups = splitGroups(word.transcriptions);
        const size_t tagGroups = static_cast<size_t>(readings.back().group) + 1;
        if (groups.size() < tagGroups)
            return 1; // transcriptions that do not align with the tags: the word stays
        std::vector<bool> survives(groups.size(), false);
        // Transcription groups beyond the last tag group have no reading that could decide about
        // them, so they are kept.
        for (size_t g = tagGroups; g < groups.size(); g++)
            survives[g] = true;
        for (const Out &o : out)
            survives[static_cast<size_t>(o.group)] = true;
        transcriptions.clear();
        bool firstGroup = true;
        // With the tags "A;B;C" losing B, the transcriptions "x;y;z" become "x;z", so groups and
        // tags line up again.
        for (size_t g = 0; g < groups.size(); g++)
            if (survives[g]) {
                if (!firstGroup)
                    transcriptions += ';';
                transcriptions += groups[g];
                firstGroup = false;
            }
    }
    lemma = word.lemma ? word.lemma : "";
    if (word.lemma && std::strchr(word.lemma, '@')) {
        // Alternative i of n holds bit n-1-i; each new alternative takes the bits of its source.
        const size_t n = readings.size(), n2 = out.size();
        // Shifting a 64-bit value by 64 is undefined, hence the separate case for a full mask.
        const uint64_t all = n2 >= 64 ? ~uint64_t{0} : (uint64_t{1} << n2) - 1;
        lemma.clear();
        bool firstLemma = true;
        for (const char *p = word.lemma;;) {
            size_t len = std::strcspn(p, ";");
            std::string piece(p, len);
            int64_t id = parseEntryId(p, len);
            bool keep = true;
            // An id of 5 (binary 101) over three readings names readings 0 and 2. If readings 0
            // and 1 survive, only the first output has its bit, giving "@2". A piece without an id
            // is kept as it is.
            if (id >= 0) {
                uint64_t bits = 0;
                for (size_t j = 0; j < n2; j++) {
                    size_t source = out[j].source;
                    if ((static_cast<uint64_t>(id) >> (n - 1 - source)) & 1)
                        bits |= uint64_t{1} << (n2 - 1 - j);
                }
                piece.erase(piece.find('@'));
                // No surviving reading belongs to this lemma, so it is dropped. One that belongs
                // to all of them is written without an id.
                if (bits == 0) {
                    keep = false;
                } else if (bits != all) {
                    char hex[24];
                    snprintf(hex, sizeof hex, "@%llX", static_cast<unsigned long long>(bits));
                    piece += hex;
                }
            }
            if (keep) {
                if (!firstLemma)
                    lemma += ';';
                lemma += piece;
                firstLemma = false;
            }
            if (!p[len])
                break;
            p += len + 1;
        }
        // Checked here, before applyRule stores anything, so that a lemma too long leaves tags and
        // transcriptions unchanged as well.
        const size_t capacity = std::max<size_t>(word.lemmaCapacity + 17, TEXT_BUFFER);
        if (lemma.size() + 1 > capacity) {
            reportWarning("insufficient space to apply disambiguation rule to word: %s",
                          wordText.c_str());
            return 0;
        }
    }
    return 2;
}

void DisambigModule::traceRule(int32_t line, const DisambigWord &word, const char *oldTags,
                               const char *classText, size_t classLength, const char *result,
                               bool defaulted) {
    // The text comes with a length, while "%s" needs a terminator, so it is copied.
    const std::string text(word.text, word.textLength);
    // Called after the new tags are stored, so word.tags is the new state and the old one is
    // passed in. The class is printed by length, since in a multi-word rule the text runs on into
    // the next word's part.
    traceMessage(true, "Disambig Rule (line %d): \"%s\" %s (%.*s) --> %s (%s%s)", line,
                 text.c_str(), oldTags, static_cast<int>(classLength), classText,
                 word.tags ? word.tags : "(null)", result, defaulted ? " - default" : "");
}

} // namespace tessivane
