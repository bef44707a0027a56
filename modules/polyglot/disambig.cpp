/*
 * Keeps the words of a sentence in a ring of slots, runs the language's rule passes over them and
 * writes the narrowed readings back to the items. processItem gives a word to addWord, which fills
 * a slot or joins it to the word before; runPasses works once the window is full or the sentence
 * ends, and releaseWords then lets finished words go. They share start_, count_ and released_ (the
 * oldest place, the words held, how many of the oldest are finished) and positions_, the words
 * each pass has done, counted from the oldest. init must come first, as it checks the tables and
 * sizes the vectors.
 */
#include "modules/polyglot/disambig.h"

#include <algorithm>
#include <cstring>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

constexpr const char *DISAMBIG_SOURCE = "modules/polyglot/disambig/disambig";

// A lone quote mark (ASCII or code page 1252) never enters the window.
bool isQuote(const char *text) {
    static const unsigned char quotes[] = {'"',  '`',  '\'', 0xAB, 0xBB, 0x8B, 0x9B,
                                           0x93, 0x94, 0x91, 0x92, 0x82, 0x84};
    // Exactly one byte counts as a quote; testing text[0] first keeps text[1] from being read
    // beyond an empty string.
    if (!text || !text[0] || text[1])
        return false;
    return std::memchr(quotes, static_cast<unsigned char>(text[0]), sizeof quotes) != nullptr;
}

// The N-th "|" part of each ";" group of text.
std::string partOfGroups(const char *text, int part, char separator) {
    // Parts count from 0: part 1 of "a|b;c|d" is "b;d". A group with too few parts adds nothing
    // but keeps its ";", so "a|b;c" gives "b;" and the groups still line up.
    std::string out;
    const char *p = text;
    for (;;) {
        // Only "|" texts are cut into groups; with another separator the whole text is one group,
        // and a ";" in it is plain text.
        const char *groupEnd = separator == '|' ? p + std::strcspn(p, ";") : p + std::strlen(p);
        const char *q = p;
        for (int i = 0; i < part && q < groupEnd; i++) {
            const void *bar = std::memchr(q, separator, static_cast<size_t>(groupEnd - q));
            q = bar ? static_cast<const char *>(bar) + 1 : groupEnd;
        }
        const void *bar = std::memchr(q, separator, static_cast<size_t>(groupEnd - q));
        const char *e = bar ? static_cast<const char *>(bar) : groupEnd;
        out.append(q, static_cast<size_t>(e - q));
        if (*groupEnd != ';')
            break;
        out += ';';
        p = groupEnd + 1;
    }
    return out;
}

bool onlySeparators(const std::string &text) {
    // True for an empty string too, so writeBack stores null for a part that has no text in any
    // group.
    return text.find_first_not_of(';') == std::string::npos;
}

} // namespace

// Makes the slot free for another word. The item itself is not touched, and the storage of the
// compiled tags and folded text stays for reuse; only their flags are dropped.
void DisambigWord::clear() {
    tagsBuffer.clear();
    tags = nullptr;
    tagsCapacity = 0;
    transcriptionsBuffer.clear();
    transcriptions = nullptr;
    transcriptionsCapacity = 0;
    lemmaBuffer.clear();
    lemma = nullptr;
    lemmaCapacity = 0;
    item = nullptr;
    text = nullptr;
    textLength = 0;
    kindName = nullptr;
    opensBefore = closesBefore = flags = 0;
    tagType = -1;
    compoundText.clear();
    compound = false;
    mergedItems.clear();
    written = 0;
    tagsChanged();
    textFolded = false;
}

DisambigModule::DisambigModule(const Reporter *owner, LanguageCode language, int encoding,
                               const Charset *charset)
    : ProcessingModule(owner), language_(language), encoding_(encoding), charset_(charset) {
    // The window is reordered through these pointers, not by moving slots, because a slot's texts
    // may point into its own string buffers and would dangle after a move.
    for (int i = 0; i < WINDOW; i++)
        ring_[i] = &slots_[i];
}

DisambigModule::~DisambigModule() = default;

void DisambigModule::init() {
    trace_ = isVerbose();
    check_ = getBoolParam("check");
    multitrans_ = getBoolParam("multitrans");
    // Must stay ahead of the assign calls below: it refuses negative pass and question counts,
    // which would turn into huge sizes when cast to size_t.
    checkTables();
    compilePatterns();
    resetWindow();
    positions_.assign(static_cast<size_t>(passCount()), 0);
    tallies_.assign(static_cast<size_t>(questionCount()), QuestionTally{0, 0});
}

void DisambigModule::resetWindow() {
    for (int i = 0; i < WINDOW; i++) {
        slots_[i].clear();
        // mergeWords changes the order of the ring, so the pointers are put back to one slot per
        // place.
        ring_[i] = &slots_[i];
    }
    start_ = count_ = released_ = 0;
    finalRun_ = 0;
    bracketKind_ = bracketDepth_ = 0;
    opensSinceWord_ = closesSinceWord_ = 0;
    passIndex_ = 0;
    std::fill(positions_.begin(), positions_.end(), 0);
    std::fill(tallies_.begin(), tallies_.end(), QuestionTally{0, 0});
}

// Every index of the generated tables is checked before any is followed: a table that names
// a row, string, mask or entry it does not hold is refused (3).
void DisambigModule::checkTables() const {
    auto strings = testStrings();
    auto actions = actionTable();
    auto exec = execEntries();
    auto heads = passFirstEntry();
    const int32_t passes = passCount();
    if (passes < 0 || static_cast<size_t>(passes) > heads.size())
        fail(this, ERR_CONFIG, "%s (%d): %d passes but %zu pass heads in the disambiguation rules",
             DISAMBIG_SOURCE, __LINE__, passes, heads.size());
    if (questionCount() < 0)
        fail(this, ERR_CONFIG, "%s (%d): negative question count in the disambiguation rules",
             DISAMBIG_SOURCE, __LINE__);
    const PassInfo &info = passInfo();
    if (passes > 0 && (info.reach < 0 || info.lag < 0))
        fail(this, ERR_CONFIG, "%s (%d): negative reach or lag in the disambiguation rules",
             DISAMBIG_SOURCE, __LINE__);
    if (!strings.empty() && strings[0] != nullptr)
        fail(this, ERR_CONFIG, "%s (%d): test string 0 of the disambiguation rules is not null",
             DISAMBIG_SOURCE, __LINE__);
    // Only the upper bound is checked, since a negative index is a constant and not a question: -4
    // stands for the value 3.
    for (const auto &ref : subRuleRefs())
        for (int32_t q : {ref.first, ref.second})
            if (q >= questionCount())
                fail(this, ERR_CONFIG,
                     "%s (%d): question %d out of range in the disambiguation rules",
                     DISAMBIG_SOURCE, __LINE__, q);
    for (size_t r = 0; r < actions.size(); r++) {
        const DisambigAction &a = actions[r];
        // Widened to 64 bits so that -k cannot overflow even for the lowest int32_t. Class 0
        // passes although its string is null, while a negative class needs a real string at -k and
        // the result needs one at a positive index.
        int64_t k = a.classIndex;
        bool classOk = k >= 0 ? static_cast<size_t>(k) < strings.size()
                              : static_cast<size_t>(-k) < strings.size() && strings[-k];
        if (!classOk || a.resultIndex <= 0 ||
            static_cast<size_t>(a.resultIndex) >= strings.size() || !strings[a.resultIndex])
            fail(this, ERR_CONFIG, "%s (%d): action row %zu (line %d) names a string out of range",
                 DISAMBIG_SOURCE, __LINE__, r, a.line);
        if (a.condition != -1)
            checkCondition(a.condition, "action row");
    }
    for (size_t e = 0; e < exec.size(); e++) {
        const ExecEntry &x = exec[e];
        auto jump = [&] {
            // Jumps only go forward, so that every pass ends.
            if (x.target <= static_cast<int32_t>(e) || static_cast<size_t>(x.target) >= exec.size())
                fail(this, ERR_CONFIG, "%s (%d): exec block %d jumps out of range to %d",
                     DISAMBIG_SOURCE, __LINE__, x.number, x.target);
        };
        switch (x.type) {
        case EXEC_PASS:
            // A pass block with operand -1 has no condition, so its target is not checked as a
            // jump.
            if (x.operand != -1) {
                checkCondition(x.operand, "exec block");
                jump();
            }
            break;
        case EXEC_IF:
            checkCondition(x.operand, "exec block");
            jump();
            break;
        case EXEC_GOTO:
            jump();
            break;
        case EXEC_ACTIONS:
            // Here operand is the first action row and target the number of rows. Both are known
            // to be non-negative before the cast, and the sum is made in size_t, where two int32_t
            // values do not overflow on a 64-bit platform.
            if (x.operand < 0 || x.target < 0 ||
                static_cast<size_t>(x.operand) + static_cast<size_t>(x.target) > actions.size())
                fail(this, ERR_CONFIG, "%s (%d): exec block %d names action rows out of range",
                     DISAMBIG_SOURCE, __LINE__, x.number);
            break;
        default:
            break; // other types are warned about when a pass meets them
        }
    }
    for (int32_t p = 0; p < passes; p++)
        if (heads[p] < 0 || static_cast<size_t>(heads[p]) >= exec.size())
            fail(this, ERR_CONFIG, "%s (%d): pass %d starts at exec block %d, out of range",
                 DISAMBIG_SOURCE, __LINE__, p, heads[p]);
}

void DisambigModule::checkCondition(int32_t index, const char *where) const {
    auto tests = conditionBlocks();
    size_t i = static_cast<size_t>(index);
    // Counts words to match, not tests: a test with COND_SAME_ELEMENT shares its word with the
    // next one. Three tests flagged MORE and SAME_ELEMENT, then MORE, then neither make 2
    // elements.
    int elements = 1;
    if (index < 0 || i >= tests.size())
        fail(this, ERR_CONFIG, "%s (%d): %s names condition %d, out of range", DISAMBIG_SOURCE,
             __LINE__, where, index);
    for (;; i++) {
        // Checked on every step, because the end of a condition is known only from a test without
        // COND_MORE, and a last row that still has the flag would lead out of the table.
        if (i >= tests.size())
            fail(this, ERR_CONFIG, "%s (%d): condition %d runs past the condition table",
                 DISAMBIG_SOURCE, __LINE__, index);
        const ConditionTest &t = tests[i];
        uint32_t op = t.operand;
        bool ok = true;
        switch (t.flags & COND_TYPE_MASK) {
        case CTEST_KINDS:
            ok = op < kindMasks().size();
            break;
        case CTEST_WORDS:
        case CTEST_TAGS:
            ok = op < testStrings().size() && testStrings()[op];
            break;
        case CTEST_QUESTIONS:
            ok = op < subRuleRefs().size();
            break;
        default:
            break;
        }
        if (!ok)
            fail(this, ERR_CONFIG,
                 "%s (%d): test %zu of condition %d names operand %u, out of "
                 "range",
                 DISAMBIG_SOURCE, __LINE__, i, index, op);
        if (!(t.flags & COND_MORE))
            break;
        if (!(t.flags & COND_SAME_ELEMENT) && ++elements > MAX_ELEMENTS)
            fail(this, ERR_CONFIG, "%s (%d): condition %d has more than %d elements",
                 DISAMBIG_SOURCE, __LINE__, index, MAX_ELEMENTS);
    }
}

void DisambigModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_SGM:
        // Codes from SGM_PHR upwards end the sentence, so the waiting words are finished even if
        // the window is not full.
        if (static_cast<SgmItem *>(item)->code >= SGM_PHR) {
            runPasses(true);
            releaseWords();
        }
        break;
    case ITEM_LNGST:
        if (LngstItem *word = lockOwnWord(*this, item, encoding_)) {
            // Passes run only when a new word took a slot; brackets, skipped marks and "-" words
            // leave the number of words as it was.
            if (addWord(word))
                runPasses(false);
            releaseWords();
        }
        break;
    default:
        break;
    }
}

void DisambigModule::flush() {
    runPasses(true);
    releaseWords();
    // Set back here as well as in releaseWords, so that the next words wait for a full window
    // again. Bracket state is dropped too, which a sentence end seen by processItem does not do.
    finalRun_ = 0;
    bracketKind_ = bracketDepth_ = 0;
    opensSinceWord_ = closesSinceWord_ = 0;
}

// The window is dropped without output; the items stay in the fifo, which the engine clears.
void DisambigModule::purge() {
    resetWindow();
}

void DisambigModule::voiceChange(int) {}

// Returns true only if the item became a new word in the window. Brackets are just counted, and
// the counts go to the next word that takes a slot.
bool DisambigModule::addWord(LngstItem *item) {
    if (isBracket(item, "(")) {
        openBracket(item, bracketKind_, bracketDepth_);
        opensSinceWord_++;
        return false;
    }
    if (isBracket(item, ")")) {
        // A ")" with no open bracket leaves the depth at 0 but still counts as a close before the
        // next word.
        if (bracketDepth_ > 0)
            bracketDepth_--;
        if (bracketDepth_ == 0)
            bracketKind_ = 0;
        closesSinceWord_++;
        return false;
    }
    const char *text = item->word.isNull() ? item->punct.get() : item->word.get();
    if (item->word.isNull() && (!text || !*text || isQuote(text)))
        return false; // stays locked, released with the words around it
    // The tag "-" marks an item that continues the word before it. It joins the newest slot, lemma
    // included, but only if that word is not already finished.
    const bool continues = !item->tag.isNull() && std::strcmp(item->tag, "-") == 0;
    // A "-" word with no word before it in the window enters as a word of its own.
    if (continues && count_ > released_) {
        DisambigWord &last = *ring_[(start_ + count_ - 1) % WINDOW];
        mergeIntoSlot(last, item, text, std::strlen(text), item->xsc, item->lemma, true);
        return false;
    }
    if (count_ >= WINDOW) // the passes always release a word of a full window
        fail(this, ERR_MISUSE, "%s (%d): disambiguation window overflow", DISAMBIG_SOURCE,
             __LINE__);
    DisambigWord &slot = *ring_[(start_ + count_) % WINDOW];
    count_++;
    // The slot may hold the remains of an earlier word, so it is cleared before the texts are
    // pointed at the item's own strings. Those strings must outlive the slot's use of them, which
    // is why the item stays locked until it is released.
    slot.clear();
    slot.item = item;
    slot.tags = item->tag;
    slot.tagsCapacity = item->tag.isNull() ? 0 : std::strlen(item->tag) + 1;
    slot.transcriptions = item->xsc;
    slot.transcriptionsCapacity = item->xsc.isNull() ? 0 : std::strlen(item->xsc) + 1;
    slot.lemma = item->lemma;
    slot.lemmaCapacity = item->lemma.isNull() ? 0 : std::strlen(item->lemma) + 1;
    slot.text = text;
    slot.textLength = std::strlen(text);
    slot.tagType = item->tagType;
    // The item's comment takes precedence; without one the kind follows from the bracket the word
    // stands in.
    slot.kindName = !item->comment.isNull() ? item->comment.get()
                                            : tokenKindName(static_cast<uint32_t>(bracketKind_));
    slot.opensBefore = opensSinceWord_;
    slot.closesBefore = closesSinceWord_;
    opensSinceWord_ = closesSinceWord_ = 0;
    slot.flags = count_ == 1 ? 1 : 0;
    if (check_ && slot.tags) {
        const char *p = slot.tags;
        // Looks at each alternative on its own, so "N/V;A" is checked as N, V and A. An unknown
        // tag only gives a warning and the word keeps it.
        for (;;) {
            size_t n = std::strcspn(p, "/;");
            if (!tagSet.isValid(p, n))
                reportWarning("unrecognised tag %.*s for word %s", static_cast<int>(n), p, text);
            if (!p[n])
                break;
            p += n + 1;
        }
    }
    return true;
}

void DisambigModule::runPasses(bool final) {
    // A sentence end releases every item, even when no word waits (a lone quote mark).
    if (final)
        finalRun_ = 1;
    if (count_ == released_)
        return;
    if (count_ == 1)
        ring_[start_]->flags |= 1;
    // At a sentence end the newest word gets the last-word bit and the passes run on whatever is
    // there. Otherwise nothing happens until the window is full, so that rules can look ahead.
    if (final)
        ring_[(start_ + count_ - 1) % WINDOW]->flags |= 2;
    else if (count_ < WINDOW)
        return;
    const int passes = passCount();
    const PassInfo &info = passInfo();
    int p = passIndex_;
    while (p < passes) {
        int todo;
        if (final) {
            // At a sentence end a pass starts only when the one before it has done all the words;
            // if not, that earlier pass is taken up again.
            if (p > 0 && positions_[p - 1] != count_) {
                p--;
                continue;
            }
            todo = count_ - positions_[p];
        } else {
            // Each pass stays lag words ahead of the next, and the last one needs reach words
            // beyond the word that leaves. With 3 passes, lag 4 and reach 2 they go up to 11, 7
            // and 3 words. Once a word has left and the positions have dropped by one, each pass
            // has one word to do next time.
            todo = info.lag * (passes - p - 1) + info.reach + 1 - positions_[p];
        }
        todo = std::clamp(todo, 0, count_ - positions_[p]);
        int done = 0;
        while (done < todo) {
            int place = (start_ + positions_[p] + done) % WINDOW;
            // The answer runPass gives at once for a word of one definite reading in no list a
            // block asks of the word itself, taken here when the word's scan and folding are
            // made (by its first pass), without the call.
            const DisambigWord &word = *ring_[place];
            const int plain = plainResults_[static_cast<size_t>(p)];
            int n = plain >= 0 && word.tags && word.tagsScanned && word.definite &&
                            word.textFolded && !word.inHereList
                        ? plain
                        : runPass(p, place);
            // A result above 1 is the number of words a rule wants joined; mergeWords may join
            // fewer.
            if (n > 1) {
                int m = mergeWords(place, n);
                if (m >= 2) {
                    // The earlier passes had counted the m words singly, and m - 1 of them are
                    // gone.
                    for (int q = 0; q < p; q++)
                        positions_[q] = std::max(0, positions_[q] - (m - 1));
                    todo -= std::min(todo - done, m) - 1;
                    if (final)
                        continue; // the joined word is run again
                    // The joined word is not counted as done, so this pass meets it again. Nothing
                    // is released now, since the join made room for more words to look ahead to.
                    positions_[p] += done;
                    passIndex_ = 0;
                    return; // until the window is full again
                }
            }
            done++;
        }
        positions_[p] += done;
        p++;
    }
    // At a sentence end the words the last pass has done are finished, or all of them if there are
    // no passes. In a full window just the oldest word leaves, which makes room for the next one.
    int finished = final ? (passes > 0 ? positions_[passes - 1] : count_ - released_) : 1;
    finished = std::clamp(finished, 0, count_ - released_);
    if (!multitrans_)
        for (int i = 0; i < finished; i++)
            keepFirstGroup(*ring_[(start_ + released_ + i) % WINDOW]);
    released_ += finished;
    if (final)
        std::fill(tallies_.begin(), tallies_.end(), QuestionTally{0, 0});
    else
        foldAnswers();
    passIndex_ = 0;
}

// Joins up to n words from ring place place into the first and returns how many were joined: 0 if
// the place is outside the window, fewer than n if the window ends or a compound comes first.
int DisambigModule::mergeWords(int place, int n) {
    int first = windowIndex(place, 0);
    if (first < 0)
        return 0;
    n = std::min(n, count_ - first);
    DisambigWord &head = *ring_[place];
    // A unit joined by a rule starts without a lemma: the first word's is dropped here, and the
    // others are not passed on below.
    storeText(head.lemmaBuffer, head.lemma, head.lemmaCapacity, std::string(), false);
    int merged = 1;
    while (merged < n) {
        DisambigWord &next = *ring_[(start_ + first + merged) % WINDOW];
        if (next.compound)
            break;
        std::string text(next.text, next.textLength);
        std::string transcriptions = next.transcriptions ? next.transcriptions : "";
        mergeIntoSlot(head, next.item, text.c_str(), text.size(),
                      next.transcriptions ? transcriptions.c_str() : nullptr, nullptr, false);
        // Cleared only after the merge, which has put the item in the first word's mergedItems;
        // writeBack finds it there later.
        next.clear();
        merged++;
    }
    if (merged < 2)
        return merged;
    // Close the gap: the freed slots go to the end of the ring.
    DisambigWord *freed[WINDOW];
    int gone = merged - 1;
    // With 6 words and places 1 to 3 joined, the slots of 2 and 3 are set aside, 4 and 5 move down
    // to 2 and 3, and the freed slots take 4 and 5. Each slot must stay in the ring exactly once,
    // or two words would share one.
    for (int i = 0; i < gone; i++)
        freed[i] = ring_[(start_ + first + 1 + i) % WINDOW];
    for (int i = first + 1; i + gone < count_; i++)
        ring_[(start_ + i) % WINDOW] = ring_[(start_ + i + gone) % WINDOW];
    for (int i = 0; i < gone; i++)
        ring_[(start_ + count_ - gone + i) % WINDOW] = freed[i];
    count_ -= gone;
    return merged;
}

void DisambigModule::mergeIntoSlot(DisambigWord &slot, LngstItem *item, const char *text,
                                   size_t length, const char *transcriptions, const char *lemma,
                                   bool withLemma) {
    slot.mergedItems.push_back(item);
    // Transcriptions are joined group by group with "|" between the words' parts.
    if (slot.transcriptions || transcriptions) {
        std::string out;
        const char *a = slot.transcriptions ? slot.transcriptions : "";
        const char *b = transcriptions ? transcriptions : "";
        // "a;b" joined with "c;d" gives "a|c;b|d". If one side runs out of groups its parts stay
        // empty: "a;b" with "c" gives "a|c;b|".
        for (;;) {
            size_t na = std::strcspn(a, ";"), nb = std::strcspn(b, ";");
            out.append(a, na);
            out += '|';
            out.append(b, nb);
            a += na;
            b += nb;
            if (!*a && !*b)
                break;
            out += ';';
            if (*a)
                a++;
            if (*b)
                b++;
        }
        storeText(slot.transcriptionsBuffer, slot.transcriptions, slot.transcriptionsCapacity, out,
                  true);
    }
    if (withLemma && (slot.lemma || lemma)) {
        std::string out = slot.lemma ? slot.lemma : "";
        // Lemmas are joined whole with \1 and not group by group, and writeBack splits them by the
        // same character.
        out += '\1';
        if (lemma)
            out += lemma;
        storeText(slot.lemmaBuffer, slot.lemma, slot.lemmaCapacity, out, true);
    }
    // Built in a separate string, as the old text may lie in the item or in compoundText itself.
    // text is pointed at the new buffer only after the move, and the folded form is dropped
    // because it belongs to the old text.
    std::string compound =
        slot.compound ? slot.compoundText : std::string(slot.text, slot.textLength);
    compound += ' ';
    compound.append(text, length);
    slot.compoundText = std::move(compound);
    slot.compound = true;
    slot.text = slot.compoundText.c_str();
    slot.textLength = slot.compoundText.size();
    slot.textFolded = false;
}

void DisambigModule::releaseWords() {
    if (!finalRun_ && released_ == 0)
        return;
    const Item *stop = nullptr;
    // Before the sentence end only the oldest word is finished, so the second word's item is the
    // limit; brackets and quote marks standing before it can go along.
    if (!finalRun_ && count_ > 1)
        stop = ring_[(start_ + 1) % WINDOW]->item;
    releaseOwnWords(*this, encoding_, stop, [&](LngstItem *word) {
        DisambigWord &oldest = *ring_[start_];
        // Items that are not the one the oldest slot waits for pass through unchanged.
        if (count_ > 0 && released_ > 0 && oldest.item == word) {
            writeBack(oldest, word);
            if (!oldest.mergedItems.empty()) {
                // A compound stays in its slot until its last item is written; each time the slot
                // moves on to the item that comes next in the text.
                oldest.item = oldest.mergedItems.front();
                oldest.mergedItems.erase(oldest.mergedItems.begin());
            } else {
                oldest.clear();
                start_ = (start_ + 1) % WINDOW;
                count_--;
                released_--;
                // Positions count from the oldest word, so they all drop by one when it leaves,
                // but not below 0 for a pass that had not reached it.
                for (int &position : positions_)
                    position = std::max(0, position - 1);
            }
        }
        return true;
    });
    if (count_ == 0) {
        start_ = released_ = 0;
        std::fill(positions_.begin(), positions_.end(), 0);
        finalRun_ = 0;
    }
}

void DisambigModule::writeBack(DisambigWord &slot, LngstItem *item) {
    auto replace = [](OwnedString &field, const char *value) {
        if (!value) {
            // The slot's text may still be the field's own string. It then compares equal and is
            // left alone, so a field is not assigned from its own storage.
            field.reset();
        } else if (field.isNull() || std::strcmp(field, value) != 0) {
            field = value;
        }
    };
    // Both tests are needed: at the last item of a compound mergedItems is already empty, and only
    // written shows that it was one.
    const bool compound = slot.written > 0 || !slot.mergedItems.empty();
    if (!compound) {
        replace(item->tag, slot.tags);
        replace(item->xsc, slot.transcriptions);
        // Must come before the lemma is replaced, because afterwards it can no longer be seen that
        // the item had none.
        if (item->lemma.isNull() && slot.lemma)
            item->lemmaType = -1;
        replace(item->lemma, slot.lemma);
        return;
    }
    const int part = slot.written++;
    // The first item carries the tags of the whole compound and the others get "-", the same mark
    // addWord reads as a continuation.
    replace(item->tag, part == 0 ? slot.tags : "-");
    if (slot.transcriptions) {
        std::string own = partOfGroups(slot.transcriptions, part, '|');
        replace(item->xsc, onlySeparators(own) ? nullptr : own.c_str());
    }
    if (slot.lemma) {
        std::string own = partOfGroups(slot.lemma, part, '\1');
        if (item->lemma.isNull() && !own.empty())
            item->lemmaType = -1;
        replace(item->lemma, own.empty() ? nullptr : own.c_str());
    } else if (part == 0) {
        item->lemma.reset();
    }
}

void DisambigModule::keepFirstGroup(DisambigWord &word) {
    if (!word.tags || !std::strchr(word.tags, ';'))
        return;
    std::string tags(word.tags, std::strcspn(word.tags, ";"));
    // Both counts are taken from the old tags, before storeText replaces them, as the lemma ids
    // below have one bit per alternative. "N/V;A" has total 3 and kept 2.
    int total = 1, kept = 1;
    for (const char *p = word.tags; *p; p++)
        if (*p == '/' || *p == ';')
            total++;
    for (char c : tags)
        if (c == '/')
            kept++;
    storeText(word.tagsBuffer, word.tags, word.tagsCapacity, tags, true);
    word.tagsChanged();
    if (word.transcriptions && std::strchr(word.transcriptions, ';')) {
        std::string t(word.transcriptions, std::strcspn(word.transcriptions, ";"));
        storeText(word.transcriptionsBuffer, word.transcriptions, word.transcriptionsCapacity, t,
                  true);
    }
    if (word.lemma && std::strchr(word.lemma, '@') && total <= 64) {
        // The first group's alternatives hold the highest bits.
        const int shift = total - kept;
        // For "N/V;A" shift is 1 and all is 3. Id 4 becomes 2 and is written as "@2", id 6 becomes
        // 3, which covers both kept alternatives and needs no id, and id 1 becomes 0, so its lemma
        // is dropped. The test for 64 avoids a shift by the full width, which is undefined.
        const uint64_t all = kept >= 64 ? ~uint64_t{0} : (uint64_t{1} << kept) - 1;
        std::string out;
        const char *p = word.lemma;
        for (;;) {
            size_t n = std::strcspn(p, ";");
            int64_t id = parseEntryId(p, n);
            std::string lemma(p, n);
            bool keep = true;
            if (id >= 0) {
                uint64_t bits = static_cast<uint64_t>(id) >> shift;
                lemma.erase(lemma.find('@'));
                if (bits == 0)
                    keep = false;
                else if ((bits & all) != all) {
                    char hex[24];
                    snprintf(hex, sizeof hex, "@%llX", static_cast<unsigned long long>(bits));
                    lemma += hex;
                }
            }
            if (keep) {
                if (!out.empty())
                    out += ';';
                out += lemma;
            }
            if (!p[n])
                break;
            p += n + 1;
        }
        // If no lemma belongs to the first group, the word is left with null and not with an empty
        // string.
        storeText(word.lemmaBuffer, word.lemma, word.lemmaCapacity, out, !out.empty());
    }
}

void DisambigModule::foldAnswers() {
    if (tallies_.empty() || count_ == 0)
        return;
    const DisambigWord &leaving = *ring_[start_];
    answers_.assign(tallies_.size(), 0);
    bool ask = false;
    for (size_t q = 0; q < tallies_.size(); q++) {
        // The word leaving was already asked this question, so its answer is in yes; asked just
        // drops by one as the window moves on. Otherwise the question is put now, while the text
        // is still there.
        if (tallies_[q].asked > 0) {
            tallies_[q].asked--;
        } else {
            answers_[q] = 1;
            ask = true;
        }
    }
    if (!ask)
        return;
    answerQuestions(leaving.text, leaving.textLength, answers_.data());
    // A tally that has just dropped to 0 comes through here too, but its byte was left at 0, so
    // its answer is not added twice.
    for (size_t q = 0; q < tallies_.size(); q++)
        if (tallies_[q].asked == 0)
            tallies_[q].yes += answers_[q];
}

void DisambigModule::storeText(std::string &buffer, const char *&text, uint64_t &capacity,
                               const std::string &value, bool present) {
    if (!present) {
        buffer.clear();
        text = nullptr;
        return;
    }
    buffer = value;
    // Taken after the assignment, which may move the buffer. The capacity includes the closing
    // null and does not shrink when a shorter text is stored.
    text = buffer.c_str();
    capacity = std::max<uint64_t>(capacity, buffer.size() + 1);
}

} // namespace tessivane
