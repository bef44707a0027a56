/*
 * Turns a stream of word items into chunk boundaries by holding words back in a ring of slots
 * until a decision tree has judged them. Each incoming word goes through addWord, runRules and
 * releaseWords in that order; a sentence mark or a flush skips addWord and makes the run final.
 * The ring is described by start_, count_ and processed_, the last being how many words from
 * start_ the tree has already visited. The tests read tables that init prepares, and they cache
 * folded texts and compiled tags by slot number, so whoever changes a slot's word must also drop
 * its caches.
 */
#include "modules/polyglot/syntagme.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/transcription_parser.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

constexpr const char *SYNTAGME_SOURCE = "modules/polyglot/syntagme/syntagme";

// Keeps the first enumerated sequence.
class FirstSequence : public SequenceVisitor {
public:
    int visit(const int32_t *ids, size_t n, void *) override {
        sequence.assign(ids, ids + n);
        return 0;
    }
    std::vector<int32_t> sequence;
};

// A 7-bit signed offset; 50 stays 50 (the last word).
int decodeOffset(int code) {
    // The mask also drops the second-word flag, which sits just above the offset once the flags
    // are shifted. Giving up 50 as a plain offset costs nothing: index + 50 lies outside a window
    // of 50 words.
    code &= STEST_OFFSET_MASK;
    if (code == SYNTAGME_LAST_WORD)
        return SYNTAGME_LAST_WORD;
    // Codes 64 to 127 stand for -64 to -1: 127 is the word before, 126 the one before that, and 3
    // is three words ahead.
    return code >= 64 ? code - 128 : code;
}

} // namespace

std::vector<int32_t> firstPronunciation(const PhonemeAlphabet &alphabet, const char *xsc) {
    if (!xsc || !*xsc)
        return {};
    // The length n stops before the first ";", so both the quick reading and the full parse see
    // the first group alone.
    size_t n = std::strcspn(xsc, ";");
    std::vector<int32_t> ids;
    // A text that reads as one plain sequence is answered here, without building a graph.
    if (TranscriptionParser::linearSequence(&alphabet, xsc, n, ids))
        return ids;
    // The parser of the thread, its graph's storage kept from word to word; nothing it calls
    // comes back here.
    thread_local struct {
        const PhonemeAlphabet *alphabet = nullptr;
        std::unique_ptr<TranscriptionParser> parser;
        std::vector<int32_t> buffer;
    } kept;
    // The kept parser is tied to one alphabet, compared by address; a call with another alphabet
    // replaces it.
    if (!kept.parser || kept.alphabet != &alphabet) {
        kept.parser = std::make_unique<TranscriptionParser>(&alphabet);
        kept.alphabet = &alphabet;
    }
    TranscriptionParser &parser = *kept.parser;
    parser.newGraph();
    // A text that does not parse gives no phonemes, so addWord counts zero syllables for the word
    // instead of failing.
    if (!parser.parse(xsc, n))
        return {};
    FirstSequence first;
    // Every phoneme takes at least one byte of the text.
    kept.buffer.resize(n + 2);
    if (parser.enumerate(1, &first, kept.buffer.data(), kept.buffer.size(), nullptr) < 0)
        return {};
    return first.sequence;
}

int32_t countVowels(const PhonemeAlphabet &alphabet, const std::vector<int32_t> &ids) {
    int32_t n = 0;
    for (int32_t id : ids)
        if (alphabet.phonemeClass(id) == 0)
            n++;
    return n;
}

SyntagmeModule::SyntagmeModule(const Reporter *owner, LanguageCode language, int encoding,
                               const Charset *charset)
    : ProcessingModule(owner), language_(language), encoding_(encoding), charset_(charset),
      alphabet(language) {}

SyntagmeModule::~SyntagmeModule() = default;

// Each table is emptied or reassigned before it is filled, so a second call rebuilds them all and
// also drops any waiting words.
void SyntagmeModule::init() {
    trace_ = isVerbose();
    // The rule walk indexes nodes, results and lists without bounds checks of its own, and relies
    // on this check having passed.
    checkTables();
    auto lists = wordLists();
    listTags_.clear();
    // One entry more than there are lists, so that the last list has an end too. Lists that
    // compile to 2, 0 and 3 tags give 0, 2, 2, 5.
    listFirst_.assign(lists.size() + 1, 0);
    for (size_t k = 0; k < lists.size(); k++) {
        listFirst_[k] = static_cast<uint32_t>(listTags_.tags.size());
        // For "a/b;c" this compiles "a" and "b" and stops at the ";". A null list compiles nothing
        // and leaves an empty range.
        for (const char *p = lists[k]; p;) {
            const size_t n = std::strcspn(p, "/;");
            tagSet.compile(p, n, 0, listTags_);
            if (p[n] != '/')
                break;
            p += n + 1;
        }
    }
    listFirst_[lists.size()] = static_cast<uint32_t>(listTags_.tags.size());
    listBytes_.assign(lists.size(), 0);
    listTagsOpen_.assign(lists.size(), 0);
    for (size_t k = 0; k < lists.size(); k++)
        for (uint32_t t = listFirst_[k]; t < listFirst_[k + 1]; t++) {
            // The low six bits of the first byte choose the bit: 'A' (65) sets bit 1. Bytes 64
            // apart share a bit, which can cost a needless comparison but cannot hide a match.
            const CompiledTag &tag = listTags_.tags[t];
            if (tag.body == 0 || tag.text[0] == '.')
                listTagsOpen_[k] = 1;
            else
                listBytes_[k] |= uint64_t{1} << (static_cast<unsigned char>(tag.text[0]) & 63);
        }
    // Counting syllables means reading each word's transcription, so one syllable test anywhere in
    // the tree is needed to switch it on.
    countSyllables_ = false;
    for (const SyntagmeNode &n : ruleTable())
        if ((n.test.flags & STEST_TYPE_MASK) == STEST_SYLLABLES)
            countSyllables_ = true;
    // slotTags_ points into the entries of tagTexts_, so emptying the map has to mark each slot as
    // not compiled.
    tagTexts_.clear();
    std::fill(std::begin(slotCompiled_), std::end(slotCompiled_), false);
    listWords_.assign(lists.size(), {});
    listFirsts_.assign(lists.size(), {});
    listOpen_.assign(lists.size(), 0);
    for (size_t k = 0; k < lists.size(); k++) {
        // A null list keeps an empty set; checkTables has already refused any word or tag test
        // that names one.
        if (!lists[k])
            continue;
        // The folded characters of all words lie end to end in chars, and ends holds where each
        // word stops. Ends of 3, 3 and 5 mean a word of three characters, an empty word and a word
        // of two.
        std::vector<uint32_t> chars, ends;
        foldWordList(charset_, lists[k], chars, ends);
        uint32_t from = 0;
        for (uint32_t end : ends) {
            listWords_[k].emplace(chars.begin() + from, chars.begin() + end);
            // An empty word has no first character to look up, so its list must skip the
            // first-character filter in evalTest.
            if (end == from)
                listOpen_[k] = 1;
            else
                listFirsts_[k].push_back(chars[from]);
            from = end;
        }
        std::vector<uint32_t> &firsts = listFirsts_[k];
        // evalTest looks these up with a binary search, which needs them sorted.
        std::sort(firsts.begin(), firsts.end());
        firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    }
    clearWindow();
}

// The words merely point at items, so nothing is freed here. The slot caches can stay as they are,
// since addWord marks them stale when it fills a slot.
void SyntagmeModule::clearWindow() {
    for (auto &w : words_)
        w = SyntagmeWord();
    fence_.clear();
    start_ = count_ = processed_ = 0;
    bracketStart_ = -1;
    final_ = 0;
    bracketKind_ = bracketDepth_ = 0;
    previousValue_ = -1;
}

// Every index of the tree and its tables is checked before any is followed (3). Branches
// only lead to later nodes, so that every walk ends.
void SyntagmeModule::checkTables() const {
    auto nodes = ruleTable();
    auto results = actionTable();
    auto lists = wordLists();
    if (nodes.empty())
        fail(this, ERR_CONFIG, "%s (%d): the syntagme rules have no root", SYNTAGME_SOURCE,
             __LINE__);
    // Each node has one parent at most: a walk visits every node once.
    std::vector<uint8_t> parents(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); i++) {
        const SyntagmeNode &n = nodes[i];
        // A link must point past its own node: node 4 may lead to 5 but not to 4 or 3. This also
        // keeps the root from being anyone's child.
        for (int32_t next : {n.ifTrue, n.ifFalse, n.sibling}) {
            if (next == -1)
                continue;
            if (next <= static_cast<int32_t>(i) || static_cast<size_t>(next) >= nodes.size())
                fail(this, ERR_CONFIG, "%s (%d): syntagme node %zu leads to node %d, out of range",
                     SYNTAGME_SOURCE, __LINE__, i, next);
            if (parents[static_cast<size_t>(next)]++)
                fail(this, ERR_CONFIG, "%s (%d): syntagme node %d has two parents", SYNTAGME_SOURCE,
                     __LINE__, next);
        }
        const int type = n.test.flags & STEST_TYPE_MASK;
        // With two words to compare, the operand is the second word's offset code and not a list
        // number. wordAtCode bounds it at run time, so it needs no check here.
        const bool second = n.test.flags & STEST_SECOND_WORD;
        const size_t op = static_cast<size_t>(n.test.operand);
        bool ok = true;
        // The sign is tested first because a negative operand turns into a huge value in op.
        if (type == STEST_RESULT)
            ok = n.test.operand >= 0 && op < results.size();
        else if (type == STEST_KINDS)
            ok = n.test.operand >= 0 && op < kindMasks().size();
        else if ((type == STEST_WORDS || type == STEST_TAGS) && !second)
            ok = n.test.operand >= 0 && op < lists.size() && lists[op];
        else if (type == STEST_SYLLABLES)
            ok = n.test.operand >= 0 && op < subTests().size();
        if (!ok)
            fail(this, ERR_CONFIG, "%s (%d): syntagme node %zu names operand %d, out of range",
                 SYNTAGME_SOURCE, __LINE__, i, n.test.operand);
    }
}

void SyntagmeModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_SGM: {
        int code = static_cast<SgmItem *>(item)->code;
        if (code == SGM_STG) {
            // The input already has a boundary here. The value -2 stops the tree from deciding
            // this word again, and as it is not positive releaseWords inserts no second STG.
            if (count_ > 0)
                words_[(start_ + count_ - 1) % WINDOW].value = -2;
        } else if (code > SGM_STG) {
            // A code above STG ends the sentence, so the words still waiting are decided without
            // further context and let out.
            runRules(true);
            releaseWords();
        }
        break;
    }
    case ITEM_LNGST:
        if (LngstItem *word = lockOwnWord(*this, item, encoding_)) {
            // The rules are skipped for brackets and for items without text or transcription, but
            // the release still runs, as words decided earlier may be able to leave.
            if (addWord(word))
                runRules(false);
            releaseWords();
        }
        break;
    default:
        break;
    }
}

// Ends the sentence as a mark would, then also forgets the bracket kind and depth, which a
// sentence mark leaves in force.
void SyntagmeModule::flush() {
    runRules(true);
    releaseWords();
    final_ = 0;
    bracketStart_ = -1;
    bracketKind_ = bracketDepth_ = 0;
}

// The window is dropped without output; its items stay in the fifo, which the engine clears.
void SyntagmeModule::purge() {
    clearWindow();
}

// A boundary for a word older than this item is not placed beyond it.
void SyntagmeModule::voiceChange(int) {
    // With no word waiting there is no boundary left to hold back, so no fence is needed.
    if (count_ > 0)
        if (const Item *last = getLastItem())
            fence_.push_back(last);
}

// True means that a word was added or lengthened and the rules should run. The window keeps
// pointers into the item, not copies of its text.
bool SyntagmeModule::addWord(LngstItem *item) {
    if (isBracket(item, "(")) {
        openBracket(item, bracketKind_, bracketDepth_);
        // This is the slot the next word will take, a position in the ring and not a distance from
        // start_.
        bracketStart_ = (start_ + count_) % WINDOW;
        final_ = 0;
        return false;
    }
    if (isBracket(item, ")")) {
        if (count_ > 0) {
            // The last word now ends at the bracket item, so its boundary will be placed after the
            // ")" and not before it.
            words_[(start_ + count_ - 1) % WINDOW].item = item;
            if (bracketStart_ >= 0) {
                // Turns the slot into a distance from the oldest word: with start_ 48 and
                // bracketStart_ 1 it is (1 - 48 + 50) % 50 = 3. From there all words but the last
                // get 0, so no boundary falls inside the brackets.
                int from = (bracketStart_ - start_ + WINDOW) % WINDOW;
                for (int i = from; i < count_ - 1; i++)
                    words_[(start_ + i) % WINDOW].value = 0;
            }
        }
        bracketStart_ = -1;
        if (bracketDepth_ > 0)
            bracketDepth_--;
        if (bracketDepth_ == 0)
            bracketKind_ = 0;
        final_ = 0;
        return false;
    }
    // An item with neither text nor transcription takes no slot; one with a transcription alone is
    // kept with an empty text.
    const char *text = !item->word.isNull()                    ? item->word.get()
                       : !item->punct.isNull() && *item->punct ? item->punct.get()
                                                               : nullptr;
    if (!text && (item->xsc.isNull() || !*item->xsc))
        return false;
    if (!text)
        text = "";
    const int32_t syllables =
        countSyllables_ ? countVowels(alphabet, firstPronunciation(alphabet, item->xsc)) : 0;
    // The tag "-" marks the continuation of the word before. "New" followed by "York" becomes the
    // one word "New York" with the syllables of both, keeping the first part's tag and kind. With
    // no word waiting, such an item starts a word of its own.
    if (!item->tag.isNull() && std::strcmp(item->tag, "-") == 0 && count_ > 0) {
        SyntagmeWord &last = words_[(start_ + count_ - 1) % WINDOW];
        last.item = item;
        last.syllables += syllables;
        // Built in a separate string because last.text may already point into compoundText, when a
        // third part is joined.
        std::string compound =
            last.compoundText.empty() ? std::string(last.text, last.textLength) : last.compoundText;
        compound += ' ';
        compound += text;
        last.compoundText = std::move(compound);
        // The string's storage may have moved, so the pointer is taken anew.
        last.text = last.compoundText.c_str();
        last.textLength = last.compoundText.size();
        // The text has changed, so its folded forms are stale. The compiled tags remain good, as
        // the tag is still that of the first part.
        slotFoldedReady_[&last - words_] = false;
        slotFirstReady_[&last - words_] = false;
        return true;
    }
    if (count_ >= WINDOW) // a full window always releases a word first
        fail(this, ERR_MISUSE, "%s (%d): syntagme window overflow", SYNTAGME_SOURCE, __LINE__);
    SyntagmeWord &w = words_[(start_ + count_) % WINDOW];
    count_++;
    w = SyntagmeWord();
    w.item = item;
    w.tag = item->tag.isNull() ? "" : item->tag.get();
    // The caches still describe the slot's former word; left marked as ready, they would answer
    // the tests for the wrong one.
    slotCompiled_[&w - words_] = false;
    slotScanned_[&w - words_] = false;
    slotFoldedReady_[&w - words_] = false;
    slotFirstReady_[&w - words_] = false;
    w.text = text;
    w.textLength = std::strlen(text);
    // The item's own comment names its kind; failing that, the bracket around it does.
    w.kindName = !item->comment.isNull() ? item->comment.get()
                                         : tokenKindName(static_cast<uint32_t>(bracketKind_));
    w.syllables = syllables;
    return true;
}

void SyntagmeModule::runRules(bool final) {
    // A sentence end releases every item, even when no word waits (brackets alone).
    if (final)
        final_ = 1;
    if (count_ == processed_)
        return;
    // One word in the window means that a sentence is starting: later in a sentence, words leave
    // only once the window has filled.
    if (count_ == 1)
        words_[start_].flags |= 1;
    int n;
    if (final) {
        words_[(start_ + count_ - 1) % WINDOW].flags |= 2;
        n = count_ - processed_;
        final_ = 1;
    } else {
        // Until the window is full the words just wait, so that the rules can look as far ahead as
        // possible.
        if (count_ < WINDOW)
            return;
        // The first full window decides 7 words. The release then takes one, leaving processed_ at
        // 6, so the next full window decides 7 - 6 = 1 more. If further releases came in between,
        // the difference makes up for them.
        n = std::min(AHEAD - processed_, count_ - processed_);
    }
    for (int i = 0; i < n; i++) {
        int value = runRulesAt(processed_ + i);
        // Zero and NO_RESULT leave the previous value alone, so a STEST_PREVIOUS test sees the
        // last real boundary value of the sentence.
        if (value > 0)
            previousValue_ = static_cast<int16_t>(value);
    }
    processed_ += std::max(n, 0);
    if (final)
        previousValue_ = -1;
}

int SyntagmeModule::runRulesAt(int index) {
    // A word may already be settled by a chunk that began earlier, by closed brackets or by the
    // input; the tree is then not walked for it.
    if (count_ == 0 || words_[(start_ + index) % WINDOW].value != -1)
        return NO_RESULT;
    return applyRule(0, index);
}

// Walks by looping and recurses just where a branch has a sibling to fall back on. The first
// result found wins, and it writes its values into the window.
int SyntagmeModule::applyRule(int32_t node, int index) {
    auto nodes = ruleTable();
    while (node >= 0) {
        const SyntagmeNode &n = nodes[static_cast<size_t>(node)];
        if ((n.test.flags & STEST_TYPE_MASK) == STEST_RESULT) {
            const SyntagmeResult &r = actionTable()[static_cast<size_t>(n.test.operand)];
            // A chunk longer than the whole window cannot apply.
            if (r.before + 1 + r.after > count_)
                return NO_RESULT;
            const SyntagmeWord &w = words_[(start_ + index) % WINDOW];
            if (trace_ && n.line >= 0) {
                traceMessage(false, "\tsyntagme.r (line %d): (%d)%d(%d)", n.line, r.before, r.value,
                             r.after);
                traceMessage(true, " applied to word '%.*s'", static_cast<int>(w.textLength),
                             w.text);
            }
            // The chunk starts at index. With before 2 and after 1 it covers four words: the third
            // gets the value and the others 0. Words already decided keep theirs, and any part
            // past the window's end is dropped.
            for (int k = 0; k <= r.before + r.after; k++) {
                if (index + k >= count_)
                    break;
                SyntagmeWord &x = words_[(start_ + index + k) % WINDOW];
                if (x.value == -1)
                    x.value = k == r.before ? r.value : 0;
            }
            return r.value;
        }
        int t = evalTest(n.test, index);
        // A negative answer means that the word asked about is not there. It gives up this chain
        // of siblings, but a caller higher up still tries its own sibling.
        if (t < 0)
            return NO_RESULT;
        int32_t branch = t ? n.ifTrue : n.ifFalse;
        if (n.sibling < 0) {
            node = branch;
            continue;
        }
        if (branch >= 0) {
            int value = applyRule(branch, index);
            // A value of 0 is a result too and ends the walk; NO_RESULT alone moves on to the
            // sibling.
            if (value != NO_RESULT)
                return value;
        }
        node = n.sibling;
    }
    return NO_RESULT;
}

const SyntagmeWord *SyntagmeModule::wordAtCode(int index, int code) const {
    int offset = decodeOffset(code);
    int at;
    if (offset == SYNTAGME_LAST_WORD) {
        // The last word is known only once a final run has flagged it; until then a test on it
        // cannot be answered.
        if (count_ == 0 || !(words_[(start_ + count_ - 1) % WINDOW].flags & 2))
            return nullptr;
        at = count_ - 1;
    } else {
        at = index + offset;
    }
    return at >= 0 && at < count_ ? &words_[(start_ + at) % WINDOW] : nullptr;
}

// Gives 1 or 0 for a test that can be answered and -1 for one that cannot. The first word must
// exist for each type, even for STEST_PREVIOUS, which does not read it.
int SyntagmeModule::evalTest(const SyntagmeTest &test, int index) const {
    const SyntagmeWord *w = wordAtCode(index, test.flags >> STEST_OFFSET_SHIFT);
    if (!w)
        return -1;
    const bool secondWord = test.flags & STEST_SECOND_WORD;
    const SyntagmeWord *second = secondWord ? wordAtCode(index, test.operand) : nullptr;
    const size_t op = static_cast<size_t>(test.operand);
    switch (test.flags & STEST_TYPE_MASK) {
    case STEST_KINDS:
        return matchTokenKinds(static_cast<uint32_t>(kindMasks()[op]),
                               static_cast<uint32_t>(w->flags), w->kindName) != 0;
    case STEST_WORDS:
        if (secondWord)
            return second ? wordsEqualFolded(charset_, w->text, w->textLength, second->text,
                                             second->textLength) == 0
                          : -1;
        // A cheap refusal before the whole text is folded. It is limited to charsets other than
        // UTF-8 because firstFolded takes one byte as one character.
        if (!listOpen_[op] && charset_ && !charset_->isUtf8()) {
            const uint32_t first = firstFolded(*w);
            if (first != NO_CHARACTER &&
                !std::binary_search(listFirsts_[op].begin(), listFirsts_[op].end(), first))
                return 0;
        }
        return listWords_[op].count(foldedText(*w)) ? 1 : 0;
    case STEST_TAGS:
        if (secondWord)
            return second ? tagSet.matchList(second->tag, w->tag) != 0 : -1;
        return matchCompiledList(*w, op);
    case STEST_SYLLABLES: {
        const SyllableTest &s = subTests()[op];
        switch (s.op) {
        case '<':
            return w->syllables < s.value;
        case '=':
            return w->syllables == s.value;
        case '>':
            return w->syllables > s.value;
        default:
            // An unknown operator counts as false and follows ifFalse, unlike -1, which would
            // abandon the chain.
            return 0;
        }
    }
    case STEST_PREVIOUS:
        return previousValue_ == test.operand;
    default:
        return -1;
    }
}

// One byte a character: the first character is folded from the first byte, or from the second
// after a backslash.
uint32_t SyntagmeModule::firstFolded(const SyntagmeWord &word) const {
    // The slot number comes from the word's address, so the word must be an element of words_ and
    // not a copy.
    const size_t slot = static_cast<size_t>(&word - words_);
    if (!slotFirstReady_[slot]) {
        uint32_t first = NO_CHARACTER;
        if (word.textLength > 0) {
            folding_.clear();
            foldWord(charset_, word.text, word.text[0] == '\\' && word.textLength > 1 ? 2 : 1,
                     folding_);
            first = folding_.at(0);
        }
        slotFirst_[slot] = first;
        slotFirstReady_[slot] = true;
    }
    return slotFirst_[slot];
}

// The reference stays good while the slot keeps its text; refilling the slot and folding again
// overwrites the string.
const std::u32string &SyntagmeModule::foldedText(const SyntagmeWord &word) const {
    const size_t slot = static_cast<size_t>(&word - words_);
    if (!slotFoldedReady_[slot]) {
        folding_.clear();
        foldWord(charset_, word.text, word.textLength, folding_);
        slotFolded_[slot].assign(folding_.begin(), folding_.end());
        slotFoldedReady_[slot] = true;
    }
    return slotFolded_[slot];
}

bool SyntagmeModule::matchCompiledList(const SyntagmeWord &word, size_t list) const {
    const size_t slot = static_cast<size_t>(&word - words_);
    if (!slotScanned_[slot]) {
        // The first bytes of the first group's readings: tags agree only when they begin with
        // the same byte or one begins with the wildcard.
        uint64_t bytes = 0;
        bool wild = false;
        // For the tag "N/.x;V", 'N' (78) sets bit 14, ".x" sets wild, and "V" is not read because
        // it follows the ";".
        for (const char *t = word.tag;;) {
            if (*t == '.')
                wild = true;
            else if (*t && *t != '_' && *t != '/' && *t != ';')
                bytes |= uint64_t{1} << (static_cast<unsigned char>(*t) & 63);
            t += std::strcspn(t, "/;");
            if (*t != '/')
                break;
            t++;
        }
        slotBytes_[slot] = bytes;
        slotWild_[slot] = wild;
        slotScanned_[slot] = true;
    }
    // With no wildcard on either side and no bit in common, no pair can agree, so compiling and
    // comparing are saved.
    if (!listTagsOpen_[list] && !slotWild_[slot] && !(listBytes_[list] & slotBytes_[slot]))
        return false;
    if (!slotCompiled_[slot]) {
        // Emptying the map frees the entries that other slots point to, so all slots must look
        // theirs up again.
        if (tagTexts_.size() >= MAX_TAG_TEXTS) {
            tagTexts_.clear();
            std::fill(std::begin(slotCompiled_), std::end(slotCompiled_), false);
        }
        // Words with the same tag text share one entry. Later insertions do not move an
        // unordered_map's elements, so the pointer kept below stays valid.
        auto [at, added] = tagTexts_.try_emplace(word.tag);
        if (added)
            for (const char *t = at->first.c_str();;) {
                const size_t n = std::strcspn(t, "/;");
                tagSet.compile(t, n, 0, at->second);
                if (t[n] != '/')
                    break;
                t += n + 1;
            }
        slotTags_[slot] = &at->second;
        slotCompiled_[slot] = true;
    }
    const CompiledTags &tags = *slotTags_[slot];
    const TagWalkStep *listSteps = listTags_.steps.data(), *tagSteps = tags.steps.data();
    // One agreeing pair of a list tag and a word tag is enough; compareCompiled gives 0 for
    // agreement.
    for (uint32_t k = listFirst_[list]; k < listFirst_[list + 1]; k++)
        for (const CompiledTag &t : tags.tags)
            if (tagSet.compareCompiled(listTags_.tags[k], listSteps, t, tagSteps) == 0)
                return true;
    return false;
}

// Lets out the oldest word during a sentence, or all words at its end, and inserts the STG items
// on the way.
void SyntagmeModule::releaseWords() {
    if (!final_ && processed_ == 0)
        return;
    if (!fence_.empty()) {
        // Fences whose items have left the fifo can no longer be met.
        std::unordered_set<const Item *> present;
        for (const Item *i = getFirstItem(); i; i = getNextItem(i))
            present.insert(i);
        fence_.remove_if([&](const Item *i) { return !present.count(i); });
    }
    const Item *stop = nullptr;
    // The second word's item is the limit, so the oldest word leaves along with what comes before
    // the second.
    if (!final_ && count_ > 1)
        stop = words_[(start_ + 1) % WINDOW].item;
    releaseOwnWords(*this, encoding_, stop, [&](LngstItem *lngst) {
        SyntagmeWord &oldest = words_[start_];
        // Brackets and the earlier parts of a compound are not the item of any slot, so they pass
        // without changing the window. For "New York" the match comes at "York".
        if (count_ > 0 && oldest.item == lngst) {
            const Item *after = lngst;
            bool fenced = !fence_.empty() && fence_.front() == lngst;
            // Moves the insertion point over the items that follow the word, up to the next word
            // or the next SGM of code STG or above. It stops at a fence, so the boundary stays
            // ahead of a voice change.
            for (Item *i = fenced ? nullptr : getNextItem(lngst); i; i = getNextItem(i)) {
                if (i->type == ITEM_LNGST ||
                    (i->type == ITEM_SGM && static_cast<SgmItem *>(i)->code >= SGM_STG))
                    break;
                after = i;
                if (!fence_.empty() && fence_.front() == i) {
                    fenced = true;
                    break;
                }
            }
            if (fenced)
                fence_.pop_front();
            if (oldest.value > 0) {
                auto stg = std::make_unique<SgmItem>();
                stg->code = SGM_STG;
                stg->number = oldest.value;
                insertItemAfter(after, std::move(stg), 0);
            }
            // The bracket's first word is leaving, so the start moves to the next slot. Left at 3
            // while start_ becomes 4, the distance would be (3 - 4 + 50) % 50 = 49, and the words
            // in the bracket would no longer be zeroed.
            if (bracketStart_ == start_)
                bracketStart_ = (start_ + 1) % WINDOW;
            oldest = SyntagmeWord();
            start_ = (start_ + 1) % WINDOW;
            count_--;
            // processed_ counts from start_, so it drops by one when start_ moves on.
            processed_ = std::max(0, processed_ - 1);
        }
        return true;
    });
    // An empty window starts over at slot 0, and clearing final_ lets the next sentence fill the
    // window again.
    if (count_ == 0) {
        fence_.clear();
        start_ = processed_ = 0;
        if (final_)
            bracketStart_ = -1;
        final_ = 0;
    }
}

} // namespace tessivane
