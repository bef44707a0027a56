/*
 * Settles how the end of each word is pronounced in front of the next one. Words enter a window,
 * the newest at WINDOW - 1 and the oldest at first_. At CURRENT, applyRules resolves the marked
 * parts of a word by the sounds that follow and by the first matching rule of the language, which
 * may move sounds to the start of the next word. A pause or flush resolves the words still
 * waiting, and releaseWords writes the transcriptions back as the items leave. Words are resolved
 * from oldest to newest, since each turn can change the word after it.
 */
#include "modules/polyglot/liaison.h"
#include "modules/polyglot/word_items.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"

namespace tessivane {

namespace {

// Rows of a rule table and conditions of a rule read at most; a table without its closing
// rule is not walked on without end.
constexpr size_t MAX_RULES = size_t{1} << 16;
constexpr size_t MAX_CONDITIONS = 64;

// Gives at least one piece: an empty text gives one empty piece, and "a;;b" gives three. Callers
// depend on this when they use size() - 1 as the last index.
std::vector<std::string> splitText(const std::string &text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

std::string joinText(const std::vector<std::string> &parts, char separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

void addUnique(std::vector<std::string> &list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(std::move(text));
}

constexpr size_t NO_MARK = static_cast<size_t>(-1);

// The open mark of the liaison the mark at close ends: its index, or close when none comes
// before it; NO_MARK when close is not a close mark.
size_t openMarkOf(const std::vector<int32_t> &sequence, size_t close) {
    if (close >= sequence.size() || sequence[close] != MARK_CLOSE)
        return NO_MARK;
    size_t open = close;
    while (open > 0 && sequence[open] != MARK_OPEN)
        --open;
    return sequence[open] == MARK_OPEN ? open : close;
}

} // namespace

struct LiaisonModule::SequenceList {
    std::vector<std::vector<int32_t>> *out;
};

// State of one applyRules call, shared by processSequence and ruleApplied. The results gather over
// the sequences of the current word, so that the next word is rewritten once, at the end.
struct LiaisonModule::Decision {
    int place = 0;
    // Points into words_, so the window must not move while the decision is in use.
    LiaisonWord *next = nullptr;
    std::vector<std::string> nextGroups;
    std::vector<std::string> results;                  // of the current group
    std::vector<std::vector<std::string>> nextResults; // of each group of the next word
    bool nextTouched = false;
    bool nextPlain = false; // some pronunciation of the current word leaves the next one as it is
    // Points at a local of processSequence, and is set only while that method goes through the
    // next word's sequences.
    const std::vector<int32_t> *current = nullptr;
    size_t group = 0;
    // The next word's sequences of each group and whether its enumeration succeeded: the same
    // for every sequence of the current word, so enumerated once.
    std::vector<std::vector<std::vector<int32_t>>> nextSequences;
    std::vector<char> nextEnumerated;
    bool nextReady = false;
    // The rule for the place, which no sequence changes: found once.
    const LiaisonRule *rule = nullptr;
    // Needed beside rule because a null rule is an answer too: no rule fits the place.
    bool ruleFound = false;
};

LiaisonModule::LiaisonModule(const Reporter *owner, LanguageCode language, int encoding)
    : ProcessingModule(owner), language_(language), encoding_(encoding), alphabet(language) {}

LiaisonModule::~LiaisonModule() {
    purge();
}

void LiaisonModule::init() {
    storeVisitor_ = {this, &LiaisonModule::storeSequence};
    trace_ = isVerbose();
    multitrans_ = getBoolParam("multitrans");
    int level = getIntParam("liaison.level");
    if (level < 0 || level > 9)
        fail(this, ERR_CONFIG, "Incorrect liaison level (%d). It must be in [0~9]", level);
    level_ = level;
    listWords_.clear();
    clearWindow();
    final_ = false;
}

void LiaisonModule::clearWindow() {
    for (int p = 0; p < WINDOW; ++p) {
        items_[p] = nullptr;
        words_[p].reset();
    }
    // first_ at WINDOW marks the empty window; addWord, runRules and releaseWords test for it.
    first_ = WINDOW;
}

// Drops the waiting words without resolving them or writing them back, unlike flush.
void LiaisonModule::purge() {
    clearWindow();
    final_ = false;
}

void LiaisonModule::flush() {
    runRules(true);
    releaseWords();
    final_ = false;
}

void LiaisonModule::voiceChange(int) {}

// A silence with a duration, or an SGM code from SGM_STG up, ends the context: the waiting words
// are resolved as final, so no sound is linked across it. A silence of zero duration leaves the
// window as it is.
void LiaisonModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_SIL:
        if (static_cast<SilItem *>(item)->duration > 0) {
            runRules(true);
            releaseWords();
        }
        break;
    case ITEM_SGM:
        if (static_cast<SgmItem *>(item)->code >= SGM_STG) {
            runRules(true);
            releaseWords();
        }
        break;
    case ITEM_LNGST:
        if (LngstItem *word = lockOwnWord(*this, item, encoding_)) {
            if (addWord(word))
                runRules(false);
            releaseWords();
        }
        break;
    default:
        break;
    }
}

// Returns 1 when the window changed, which tells the caller to run the rules. A word without a
// transcription gets no slot, so the words on either side of it become neighbours for the rules.
int LiaisonModule::addWord(LngstItem *item) {
    if (item->xsc.isNull() || !*item->xsc.get())
        return 0;
    // A word tagged "-" shares the newest slot, so the rules see it and the word before it as one.
    // With an empty window it takes a slot of its own.
    if (!item->tag.isNull() && std::strcmp(item->tag, "-") == 0 && first_ < WINDOW) {
        mergeIntoSlot(item);
        return 1;
    }
    if (first_ == WINDOW) {
        first_ = WINDOW - 1;
    } else {
        if (first_ == 0)
            writeBack(items_[0], *words_[0]); // not reached: the oldest leaves before
        else
            --first_;
        // Frees WINDOW - 1 by moving the words one place down. first_ was lowered beforehand, so
        // the oldest word has a slot to move into.
        for (int p = first_; p < WINDOW - 1; ++p) {
            items_[p] = items_[p + 1];
            words_[p] = std::move(words_[p + 1]);
        }
    }
    auto word = std::make_unique<LiaisonWord>();
    word->transcription = item->xsc.get();
    word->tag = item->tag.isNull() ? "" : item->tag.get();
    word->text = item->word.isNull() ? "" : item->word.get();
    items_[WINDOW - 1] = item;
    words_[WINDOW - 1] = std::move(word);
    return 1;
}

void LiaisonModule::mergeIntoSlot(LngstItem *item) {
    LiaisonWord &word = *words_[WINDOW - 1];
    word.merged.push_back(item);
    std::vector<std::string> mine = splitText(word.transcription, ';');
    std::vector<std::string> theirs = splitText(item->xsc.get(), ';');
    std::vector<std::string> joined(std::max(mine.size(), theirs.size()));
    // The last group of the shorter side is repeated: "a;b" joined with "c" gives "a|c;b|c".
    // writeBack splits at "|" again to give each word its own part.
    for (size_t g = 0; g < joined.size(); ++g)
        joined[g] =
            mine[std::min(g, mine.size() - 1)] + "|" + theirs[std::min(g, theirs.size() - 1)];
    word.transcription = joinText(joined, ';');
    if (!item->word.isNull())
        word.text += std::string(" ") + item->word.get();
}

// Outside a final run only the word at CURRENT is resolved; the newer ones wait there as its
// context until their own turn.
void LiaisonModule::runRules(bool final) {
    final_ = final;
    if (!final) {
        if (first_ <= CURRENT)
            applyRules(CURRENT);
        return;
    }
    // The word at CURRENT had its turn when the latest word came in, so a final run starts after
    // it. The places go upward because applyRules can change the transcription at place + 1, which
    // must happen before that word is resolved itself.
    for (int place = CURRENT + 1; place < WINDOW; ++place)
        if (first_ <= place)
            applyRules(place);
}

// Outside a final run, the words ahead of slot 1 leave once the window reaches down to that slot.
// After a final run, or with an empty window, stop stays null and no word is held back.
void LiaisonModule::releaseWords() {
    const Item *stop = nullptr;
    if (first_ < WINDOW && !final_) {
        if (first_ > 1)
            return;
        stop = items_[1];
        if (firstOwnWord(*this, encoding_) == stop)
            return;
    }
    releaseOwnWords(*this, encoding_, stop, [&](LngstItem *word) {
        // Words that got no slot of their own in addWord do not match here and leave unchanged,
        // apart from joined words, which match when their turn comes.
        if (first_ < WINDOW && word == items_[first_]) {
            LiaisonWord &record = *words_[first_];
            writeBack(word, record);
            // With two joined words, the first write brings written to 1 and puts merged[0] in the
            // slot, the second puts merged[1] there, and the third brings it to 3 and frees the
            // slot.
            if (record.written <= record.merged.size()) {
                // The next joined word stands for the word.
                items_[first_] = record.merged[record.written - 1];
            } else {
                words_[first_].reset();
                items_[first_] = nullptr;
                ++first_;
            }
        }
        return true;
    });
    if (final_)
        clearWindow();
}

void LiaisonModule::writeBack(LngstItem *item, LiaisonWord &word) {
    // Counted before the pronType test, so that a word keeping its own transcription still uses up
    // its part and the next joined word gets the right one.
    size_t part = word.written++;
    if (item->pronType == 2)
        return;
    if (word.merged.empty()) {
        item->xsc = word.transcription.c_str();
        return;
    }
    std::vector<std::string> groups = splitText(word.transcription, ';');
    for (std::string &group : groups) {
        std::vector<std::string> parts = splitText(group, '|');
        // For "a|c;b|c", part 0 gives "a;b" and part 1 gives "c;c". A group with fewer parts gives
        // its last one.
        group = parts[std::min(part, parts.size() - 1)];
    }
    item->xsc = joinText(groups, ';').c_str();
}

std::string LiaisonModule::symbolsOf(const std::vector<int32_t> &sequence) const {
    std::string out;
    for (int32_t id : sequence)
        if (const char *symbol = alphabet.symbol(id))
            out += symbol;
    return out;
}

// Writes several pronunciations as one text by parsing them all into the same graph. A single text
// is returned untouched, and callers pass at least one.
std::string LiaisonModule::joinAlternatives(const std::vector<std::string> &texts) {
    if (texts.size() == 1)
        return texts[0];
    TranscriptionParser parser(&alphabet);
    parser.newGraph();
    bool parsed = true;
    for (const std::string &text : texts)
        parsed = parsed && parser.parse(text.data(), text.size());
    if (parsed)
        if (std::optional<std::string> written = parser.toText())
            return *written;
    // When the graph cannot be built or written, the texts are put side by side: "a" and "b" give
    // "<a+b>".
    std::string out = "<";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? "+" : "") + texts[i];
    return out + ">";
}

int LiaisonModule::storeSequence(std::span<const int32_t> sequence, SequenceList &list) {
    list.out->emplace_back(sequence.begin(), sequence.end());
    return 0;
}

bool LiaisonModule::enumerateInto(const std::string &text, std::vector<std::vector<int32_t>> &out) {
    out.clear();
    std::vector<int32_t> ids;
    // A text without groups has one path; an empty one goes through the graph.
    if (TranscriptionParser::linearSequence(&alphabet, text.data(), text.size(), ids) &&
        !ids.empty()) {
        out.push_back(std::move(ids));
        return true;
    }
    if (!parser_)
        parser_ = std::make_unique<TranscriptionParser>(&alphabet);
    parser_->newGraph();
    if (!parser_->parse(text.data(), text.size()))
        return false;
    buffer_.resize(text.size() + 2);
    SequenceList list{&out};
    return parser_->enumerate(multitrans_ ? 0 : 1, storeVisitor_, buffer_.data(), buffer_.size(),
                              list) == 0;
}

// Stricter than enumerateInto: success without a single sequence counts as failure too, which
// makes applyRules fall back on the group's text.
bool LiaisonModule::sequencesOf(const std::string &text, std::vector<std::vector<int32_t>> &out) {
    return enumerateInto(text, out) && !out.empty();
}

void LiaisonModule::applyRules(int place) {
    LiaisonWord &word = *words_[place];
    // Without an open mark there is nothing to resolve, and the next word is left alone as well.
    if (word.transcription.find('(') == std::string::npos)
        return;
    std::vector<std::string> groups = splitText(word.transcription, ';');
    Decision decision;
    decision.place = place;
    if (place + 1 < WINDOW && words_[place + 1]) {
        decision.next = words_[place + 1].get();
        decision.nextGroups = splitText(decision.next->transcription, ';');
        decision.nextResults.resize(decision.nextGroups.size());
    }
    std::vector<std::vector<int32_t>> sequences;
    for (std::string &group : groups) {
        bool valid = true;
        for (const std::string &part : splitText(group, '|'))
            valid = valid && alphabet.checkSyntax(part.data(), part.size());
        // A group without marks, or with a part of bad syntax, keeps its text. It asks nothing of
        // the next word, whose plain form must therefore stay among the results.
        if (group.find('(') == std::string::npos || !valid) {
            decision.nextPlain = true;
            continue;
        }
        decision.results.clear();
        const bool enumerated = enumerateInto(group, sequences);
        for (const std::vector<int32_t> &sequence : sequences)
            processSequence(sequence, decision);
        // The group's own text is kept if its enumeration failed, even when some sequences had
        // been processed.
        if (!enumerated || decision.results.empty()) {
            decision.nextPlain = true;
            continue;
        }
        group = joinAlternatives(decision.results);
    }
    word.transcription = joinText(groups, ';');
    if (!decision.next || !decision.nextTouched)
        return;
    for (size_t g = 0; g < decision.nextGroups.size(); ++g) {
        std::vector<std::string> &results = decision.nextResults[g];
        // If one pronunciation of this word moves a sound over and another does not, the next word
        // needs both forms. Its unchanged sequences are added last, after the forms the rules
        // made.
        if (decision.nextPlain) {
            std::vector<std::vector<int32_t>> plain;
            if (sequencesOf(decision.nextGroups[g], plain))
                for (const auto &sequence : plain)
                    addUnique(results, symbolsOf(sequence));
            else
                addUnique(results, decision.nextGroups[g]);
        }
        if (!results.empty())
            decision.nextGroups[g] = joinAlternatives(results);
    }
    // The next word may still hold marks of its own; they are resolved when its turn comes.
    decision.next->transcription = joinText(decision.nextGroups, ';');
}

// Resolves the parts inside the word first, then the part that ends it, if any. Only that last
// part depends on the next word and the rules.
int LiaisonModule::processSequence(std::span<const int32_t> sequence, Decision &decision) {
    std::vector<int32_t> current(sequence.begin(), sequence.end());
    resolveInner(current);
    if (current.empty() || current.back() != MARK_CLOSE) {
        addUnique(decision.results, symbolsOf(current));
        decision.nextPlain = true;
        return 0;
    }
    // With no word after it, the final part has nothing to link to and is dropped with its
    // content.
    if (!decision.next) {
        removeLiaison(current, current.size() - 1);
        addUnique(decision.results, symbolsOf(current));
        return 0;
    }
    if (!decision.nextReady) {
        decision.nextReady = true;
        const size_t n = decision.nextGroups.size();
        decision.nextSequences.resize(n);
        decision.nextEnumerated.resize(n);
        for (size_t g = 0; g < n; ++g)
            decision.nextEnumerated[g] =
                enumerateInto(decision.nextGroups[g], decision.nextSequences[g]);
    }
    decision.current = &current;
    bool decided = false;
    for (size_t g = 0; g < decision.nextGroups.size(); ++g) {
        decision.group = g;
        for (const std::vector<int32_t> &next : decision.nextSequences[g])
            ruleApplied(next, decision);
        // One group of the next word that can be enumerated is enough to settle the liaison.
        if (decision.nextEnumerated[g])
            decided = true;
    }
    decision.current = nullptr;
    // No group of the next word could be enumerated, so this word also gets its unlinked form and
    // the next one keeps its plain form.
    if (!decided) {
        removeLiaison(current, current.size() - 1);
        addUnique(decision.results, symbolsOf(current));
        decision.nextPlain = true;
    }
    return 0;
}

// Works on copies, since the same current sequence is paired with each sequence of the next word
// and every pair can come out differently.
int LiaisonModule::ruleApplied(std::span<const int32_t> sequence, Decision &decision) {
    std::vector<int32_t> next(sequence.begin(), sequence.end());
    std::vector<int32_t> current = *decision.current;
    std::vector<std::string> &nextResults = decision.nextResults[decision.group];
    decision.nextTouched = true;
    // The first phoneme of the next word picks the alternative. A result of 0 means that no part
    // is left to link, so both sequences are stored without asking a rule.
    size_t after = chooseAlternative(current, current.size() - 1, consonantAt(next, 0));
    if (after == 0) {
        addUnique(decision.results, symbolsOf(current));
        addUnique(nextResults, symbolsOf(next));
        return 0;
    }
    if (!decision.ruleFound) {
        decision.rule = findRule(decision.place);
        decision.ruleFound = true;
    }
    const LiaisonRule *rule = decision.rule;
    // Having no rule counts as level 0, which removes the liaison.
    int level = rule ? rule->level : 0;
    int line = rule ? rule->line : 0;
    if (level == 0) {
        removeLiaison(current, after - 1);
        if (trace_)
            traceMessage(true, "\tLiaison Rule (line %d) liaison removed", line);
    } else if (level > level_) {
        // With level_ at 3, a rule of level 2 makes the liaison and one of level 5 leaves it
        // optional. An optional one keeps both forms under multitrans, the linked one first, and
        // only the unlinked form otherwise.
        if (multitrans_) {
            std::vector<int32_t> made = current, madeNext = next;
            makeLiaison(made, after - 1, &madeNext);
            addUnique(decision.results, symbolsOf(made));
            addUnique(nextResults, symbolsOf(madeNext));
        }
        removeLiaison(current, after - 1);
        if (trace_)
            traceMessage(true, "\tLiaison Rule (line %d) liaison optional", line);
    } else {
        makeLiaison(current, after - 1, &next);
        if (trace_)
            traceMessage(true, "\tLiaison Rule (line %d) liaison added", line);
    }
    addUnique(decision.results, symbolsOf(current));
    addUnique(nextResults, symbolsOf(next));
    return 0;
}

void LiaisonModule::resolveInner(std::vector<int32_t> &sequence) const {
    // Parts inside the sequence, from the last one back, by what follows them.
    while (sequence.size() > 1) {
        size_t close = sequence.size() - 1;
        // Starts just before the last element, so a part that ends the word is left for
        // ruleApplied. If no mark is found, close wraps around to the largest value and the test
        // below returns.
        while (close-- > 0 && sequence[close] != MARK_CLOSE) {
        }
        if (close >= sequence.size() - 1)
            return;
        // The parts between this one and the word's final part are already resolved, so the
        // phoneme read here is one that stays. Each round removes at least one close mark, which
        // ends the loop.
        size_t after = chooseAlternative(sequence, close, consonantAt(sequence, close + 1));
        if (after)
            makeLiaison(sequence, after - 1, nullptr);
    }
}

// Skips marks, which are negative, to reach the first phoneme at or after index. Running off the
// end counts as a consonant, so a next word without phonemes acts like one that starts with a
// consonant.
bool LiaisonModule::consonantAt(const std::vector<int32_t> &sequence, size_t index) const {
    while (index < sequence.size() && sequence[index] < 0)
        ++index;
    if (index >= sequence.size())
        return true;
    int32_t phonemeClass = alphabet.phonemeClass(sequence[index]);
    return phonemeClass == 2 || phonemeClass == 4;
}

// Reduces the part ending at close to one alternative and returns the index just after its close
// mark, or 0 when no part remains. Indices after the open mark are stale afterwards, so callers
// use the returned value minus 1 as the new close. "(A/B)" at index 0 becomes "(A)" or, before a
// consonant, "(B)"; both return 3.
size_t LiaisonModule::chooseAlternative(std::vector<int32_t> &sequence, size_t close,
                                        bool consonant) const {
    if (close >= sequence.size() || sequence[close] != MARK_CLOSE)
        return 0;
    size_t open = close;
    while (open > 0 && sequence[open] != MARK_OPEN)
        --open;
    // A close mark without an open one is erased alone; the sounds before it stay.
    if (sequence[open] != MARK_OPEN) {
        sequence.erase(sequence.begin() + static_cast<ptrdiff_t>(close));
        return 0;
    }
    std::vector<size_t> slashes;
    for (size_t i = open + 1; i < close; ++i)
        if (sequence[i] == MARK_ALTERNATIVE)
            slashes.push_back(i);
    auto erase = [&](size_t from, size_t to) { // [from, to)
        sequence.erase(sequence.begin() + static_cast<ptrdiff_t>(from),
                       sequence.begin() + static_cast<ptrdiff_t>(to));
    };
    if (!consonant) {
        if (slashes.empty())
            return close + 1;
        // An empty first alternative means no sound in front of a non-consonant, so the whole part
        // goes.
        if (slashes[0] == open + 1) {
            erase(open, close + 1);
            return 0;
        }
        erase(slashes[0], close);
        return slashes[0] + 1;
    }
    size_t end = slashes.size() > 1 ? slashes[1] : close;
    // Before a consonant the second alternative is needed; if it is absent or empty, the whole
    // part goes. In "(A/B/C)" end is the second "/", so C is never used.
    if (slashes.empty() || end == slashes[0] + 1) {
        erase(open, close + 1);
        return 0;
    }
    // The second alternative alone: what follows it, then the first and its "/".
    erase(end, close);
    erase(open + 1, slashes[0] + 1);
    // The open mark, the length of the second alternative and the close mark: for "(A/B)" at index
    // 0 this is 0 + 1 + (4 - 2 - 1) + 1 = 3.
    return open + 1 + (end - slashes[0] - 1) + 1;
}

// Takes the marks away and keeps the content. With phonemes 5, 7, 9 and 3, the sequence 5, open,
// change, 7, 9, close before a next word of 3 becomes 7, and the next word becomes 9, 3.
void LiaisonModule::makeLiaison(std::vector<int32_t> &sequence, size_t close,
                                std::vector<int32_t> *next) const {
    size_t open = openMarkOf(sequence, close);
    if (open == NO_MARK || open == close)
        return;
    // Must be read before the erasure below, which changes the size and makes close stale.
    bool ends = close == sequence.size() - 1;
    std::vector<int32_t> content(sequence.begin() + static_cast<ptrdiff_t>(open) + 1,
                                 sequence.begin() + static_cast<ptrdiff_t>(close));
    sequence.erase(sequence.begin() + static_cast<ptrdiff_t>(open),
                   sequence.begin() + static_cast<ptrdiff_t>(close) + 1);
    if (!content.empty() && content[0] == MARK_CHANGE) {
        bool replaced = content.size() > 1 && content[1] >= 0;
        // A change mark acts on the phoneme just before the part: the phoneme after the mark
        // replaces it, or it is deleted if none follows. With no phoneme there, the mark and its
        // phoneme are simply dropped.
        if (open > 0 && sequence[open - 1] >= 0) {
            if (replaced) {
                sequence[open - 1] = content[1];
            } else {
                sequence.erase(sequence.begin() + static_cast<ptrdiff_t>(open) - 1);
                --open;
            }
        }
        content.erase(content.begin(), content.begin() + (replaced ? 2 : 1));
    }
    // Content at the end of the word moves to the start of the next one; inside the word, or
    // without a next word, it stays where the part was.
    if (ends && next)
        next->insert(next->begin(), content.begin(), content.end());
    else
        sequence.insert(sequence.begin() + static_cast<ptrdiff_t>(open), content.begin(),
                        content.end());
}

// Erases the part with its content. A close mark that has no open one is erased alone, since
// openMarkOf then returns close itself.
void LiaisonModule::removeLiaison(std::vector<int32_t> &sequence, size_t close) const {
    size_t open = openMarkOf(sequence, close);
    if (open == NO_MARK)
        return;
    sequence.erase(sequence.begin() + static_cast<ptrdiff_t>(open),
                   sequence.begin() + static_cast<ptrdiff_t>(close) + 1);
}

// Compares whole entries, so "la" is found in "le/la" but not in "las/le".
bool LiaisonModule::wordInList(const char *word, const char *list) {
    if (!word || !list)
        return false;
    size_t n = std::strlen(word);
    for (const char *p = list;;) {
        size_t k = std::strcspn(p, "/");
        if (k == n && std::strncmp(p, word, n) == 0)
            return true;
        if (!p[k])
            return false;
        p += k + 1;
    }
}

// Splits a list once and keeps the set for later conditions. The set holds views into the list's
// own characters, so that text must stay in place as long as the cache does.
const std::unordered_set<std::string_view> &LiaisonModule::listWords(const char *list) const {
    auto [at, added] = listWords_.try_emplace(list);
    if (added)
        for (const char *p = list;;) {
            const size_t k = std::strcspn(p, "/");
            at->second.emplace(p, k);
            if (!p[k])
                break;
            p += k + 1;
        }
    return at->second;
}

// All conditions must hold, and a rule without conditions holds too. A chain longer than
// MAX_CONDITIONS or a condition of unknown type fails the whole rule, even if negated.
bool LiaisonModule::matchConditions(const LiaisonRule &rule, int place) const {
    const LiaisonCondition *condition = rule.conditions;
    for (size_t n = 0; condition; ++n) {
        if (n >= MAX_CONDITIONS)
            return false;
        int offset = condition->flags & LIAISON_OFFSET_MASK;
        // The offset is a signed four-bit number: 1 is the next word, and 15 becomes -1, the word
        // before.
        if (offset & 8)
            offset -= 16;
        int type = (condition->flags & LIAISON_TYPE_MASK) >> LIAISON_TYPE_SHIFT;
        int at = place + offset;
        // A place outside the filled part of the window has no word. A plain condition on it
        // fails, while a negated one holds.
        const LiaisonWord *word = at >= first_ && at < WINDOW ? words_[at].get() : nullptr;
        bool holds;
        if (type == LIAISON_WORD_IN_LIST)
            holds = word && condition->text &&
                    listWords(condition->text).count(std::string_view(word->text.c_str()));
        else if (type == LIAISON_TAG_IN_LIST)
            holds = word && condition->text && tagSet.matchList(word->tag.c_str(), condition->text);
        else
            return false;
        if (condition->flags & LIAISON_NEGATE)
            holds = !holds;
        if (!holds)
            return false;
        // The conditions of a rule lie one after another in memory, and LIAISON_MORE on one says
        // that another follows.
        condition = (condition->flags & LIAISON_MORE) ? condition + 1 : nullptr;
    }
    return true;
}

// The first rule that holds decides, so the order of the table matters and a rule without
// conditions hides those after it. Null comes back for a missing table or when no rule among the
// first MAX_RULES holds.
const LiaisonRule *LiaisonModule::findRule(int place) const {
    const LiaisonRule *rules = const_cast<LiaisonModule *>(this)->liaisonRules();
    for (size_t r = 0; rules && r < MAX_RULES; ++r) {
        if (!rules[r].conditions || matchConditions(rules[r], place))
            return &rules[r];
    }
    return nullptr;
}

} // namespace tessivane
