/*
 * Holds the words of a sentence by locking them until a segment item with a code of SGM_PHR or
 * above arrives, then gives each word an accent value, a class tag and possibly a phrase marker.
 * attachRecords classifies the held words, classifySentence picks the sentence marker and rewrites
 * some classes, and parseSentence then takes each word through fillWindow, runTrees, emitParse and
 * shiftWindow. The classes must be rewritten before the first window is filled, because the trees
 * read them from there. records_ and lastPunctuation_ point into records owned by the items, so
 * entries behind the current word must not be read.
 */
#include "modules/de/de_parser.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/de/de_prosody_tables.h"
#include "modules/de/de_trees.h"

namespace tessivane {

namespace {

constexpr size_t FIRST_TOKEN_LIMIT = 20;
// A longer category is not looked up at all and counts as unknown.
constexpr size_t CATEGORY_LIMIT = 23;

// The cast keeps bytes of 128 and above, which are negative where char is signed, from counting as
// blanks.
bool isSpace(char c) {
    return static_cast<uint8_t>(c) <= 32;
}

// These indices follow the order of the tables. A name missing from its table gives -1, which
// matches no class set by lookupWordClass, since those are 0 or more.
const int CLASS_FULL_STOP = findWordClass(".", dePunctuations, DE_PUNCTUATIONS);
const int CLASS_QUESTION = findWordClass("?", dePunctuations, DE_PUNCTUATIONS);
const int CLASS_H = findWordClass("%H", deWordClassNames, DE_WORD_CLASSES);
const int CLASS_K = findWordClass("%K", deWordClassNames, DE_WORD_CLASSES);
const int CLASS_INTERROGATIVE = findWordClass("%@", deWordClassNames, DE_WORD_CLASSES);

// A non-zero link value marks an item that this module holds for the sentence in progress.
bool isLocked(const ProcessingModule &m, const Item *item) {
    return m.getLinkValue(item) != 0;
}

} // namespace

// The first match wins if an entry occurs twice. Comparing the first byte only saves strcmp calls.
int findWordClass(const char *name, const char *const *table, int size) {
    for (int i = 0; i < size; i++)
        if (name[0] == table[i][0] && std::strcmp(name, table[i]) == 0)
            return i;
    return -1;
}

// For " foo %H" the first token runs from offset 1 to 4 and the category is "%H". endOfFirstToken
// is then 4, so a caller that keeps that many bytes also keeps the leading blank.
void lookupWordClass(const Reporter *owner, size_t length, const char *text,
                     const char *const *first, int firstSize, const char *const *classes,
                     int classSize, WordParseRecord &record) {
    size_t i = 0;
    while (i < length && isSpace(text[i]))
        i++;
    const size_t firstStart = i;
    while (i < length && !isSpace(text[i]))
        i++;
    // Only the bytes of the first token below offset 20 of the text count.
    char token[FIRST_TOKEN_LIMIT + 1];
    // A token at offsets 18 to 25 is compared by its first two bytes only. One that starts at 20
    // or later becomes empty, and the test below keeps the unsigned subtraction from wrapping.
    const size_t tokenEnd = std::min(i, FIRST_TOKEN_LIMIT);
    const size_t tokenLength = tokenEnd > firstStart ? tokenEnd - firstStart : 0;
    std::memcpy(token, text + firstStart, tokenLength);
    token[tokenLength] = '\0';
    // This is the full end of the token, not the one cut at the limit, because emitParse shortens
    // the pronunciation here.
    record.endOfFirstToken = i;
    while (i < length && isSpace(text[i]))
        i++;
    const size_t secondStart = i;
    while (i < length && !isSpace(text[i]))
        i++;
    const size_t categoryLength = i - secondStart;
    const int punctuation = findWordClass(token, first, firstSize);
    if (punctuation >= 0) {
        record.kind = WordParseRecord::PUNCTUATION;
        record.wordClass = punctuation;
        return;
    }
    record.kind = WordParseRecord::WORD;
    int found = -1;
    if (categoryLength <= CATEGORY_LIMIT) {
        char category[CATEGORY_LIMIT + 1];
        std::memcpy(category, text + secondStart, categoryLength);
        category[categoryLength] = '\0';
        found = findWordClass(category, classes, classSize);
    }
    // The category is printed with an explicit length because it is a slice of the text with no
    // terminator of its own.
    if (found < 0)
        owner->reportWarning("word class '%.*s' not found in code table",
                             static_cast<int>(categoryLength), text + secondStart);
    record.wordClass = found < 0 ? 0 : found;
}

DeParserModule::DeParserModule(const Reporter *owner)
    : ProcessingModule(owner), GermanInterface(this) {}

WordParseRecord *DeParserModule::recordOf(const Item *item) const {
    // The module attaches no other data to its items.
    return static_cast<WordParseRecord *>(getPrivateData(item));
}

// Words in another encoding or without an xsc stay unlocked, and the later passes skip them.
void DeParserModule::processItem(Item *item) {
    if (item->type == ITEM_SGM) {
        if (static_cast<const SgmItem *>(item)->code >= SGM_PHR)
            flush();
        return;
    }
    if (item->type == ITEM_LNGST) {
        const auto *word = static_cast<const LngstItem *>(item);
        if (word->encoding == ENCODING && !word->xsc.isNull())
            lockItem(item);
    }
}

// Makes one pass over the records and changes them as it goes: a question mark becomes a full stop
// and "%@" becomes "%K", even in a statement, so the trees see only the replacements. In a
// question of five words with the interrogative at index 2, the word at index 1 is marked and "*"
// is returned. With the interrogative at index 0 or 4 the result is "%" or "?".
const char *DeParserModule::classifySentence() {
    bool question = false, hFlag = false;
    int words = 0, interrogative = -1;
    WordParseRecord *previous = nullptr, *beforeInterrogative = nullptr;
    for (Item *item = getFirstItem(); item; item = getNextItem(item)) {
        WordParseRecord *r = isLocked(*this, item) ? recordOf(item) : nullptr;
        if (!r)
            continue;
        r->marked = 0;
        if (r->kind == WordParseRecord::PUNCTUATION) {
            if (r->wordClass == CLASS_QUESTION) {
                r->wordClass = CLASS_FULL_STOP;
                question = true;
            }
            continue;
        }
        // words counts the words before this one, so only the first two words of the sentence can
        // set the flag.
        if (r->wordClass == CLASS_H && words < 2)
            hFlag = true;
        if (r->wordClass == CLASS_INTERROGATIVE) {
            r->wordClass = CLASS_K;
            // A later interrogative replaces an earlier one, together with the word before it.
            interrogative = words;
            beforeInterrogative = previous;
        }
        previous = r;
        words++;
    }
    if (!question)
        return ".";
    // An index above 0 also guarantees that beforeInterrogative is not null.
    if (interrogative > 0 && interrogative < words - 1) {
        beforeInterrogative->marked = 1;
        return "*";
    }
    return hFlag ? "%" : "?";
}

// Lays out the words from the given item onwards in slots 10 to 20 and leaves slots 0 to 9, the
// words already parsed, alone. Punctuation takes no slot but is stored with the word before it.
// For the words A and B, a comma and C, slot 10 gets A, slot 11 gets B with the comma, slot 12
// gets C, and the rest get -1.
void DeParserModule::fillWindow(Item *from) {
    const WordParseRecord *first = nullptr;
    for (Item *item = from; item && !first; item = getNextItem(item))
        first = isLocked(*this, item) ? recordOf(item) : nullptr;
    int filled = CENTRE - 1;
    // The records ahead, in the order of their items: those still to be parsed are alive.
    for (size_t i = first ? static_cast<size_t>(first->position) : records_.size();
         i < records_.size(); i++) {
        const WordParseRecord *r = records_[i];
        if (r->kind == WordParseRecord::WORD) {
            if (filled + 1 == SLOTS) {
                // Past slot 20 only the last punctuation of the sentence counts, and it stays
                // in slot 20: the trees were built on that input.
                if (lastPunctuation_ && lastPunctuation_->position > r->position)
                    slotPunctuation[filled] = lastPunctuation_->wordClass;
                break;
            }
            filled++;
            slotClass[filled] = r->wordClass;
            slotPunctuation[filled] = -1;
        } else if (filled >= CENTRE) {
            // When several punctuation records follow one word, the last of them stays in the
            // slot.
            slotPunctuation[filled] = r->wordClass;
        }
    }
    for (int slot = filled + 1; slot < SLOTS; slot++)
        slotClass[slot] = slotPunctuation[slot] = -1;
    slotCount = SLOTS;
}

// Class and punctuation alternate in the feature array, so the current word in slot 10 supplies
// features 20 and 21, and 21 slots need 42 entries. The order is part of the trees' input and
// cannot change without them.
void DeParserModule::runTrees(int &accentValue, const char *&marker) {
    int32_t features[DE_PARSER_FEATURES];
    for (int i = 0; i < SLOTS; i++) {
        features[2 * i] = slotClass[i];
        features[2 * i + 1] = slotPunctuation[i];
    }
    int accent = de_accent_category_tree(features);
    // Falling back to category 0 keeps the table lookups below within bounds.
    if (accent < 0 || accent >= DE_ACCENT_CATEGORIES) {
        reportWarning("*** erroneous accent category yielded by decision tree: %d", accent);
        accent = 0;
    }
    int phrase = de_phrase_category_tree(features);
    if (phrase < 0 || phrase >= DE_PHRASE_CATEGORIES) {
        reportWarning("*** erroneous phrase category yielded by decision tree: %d", phrase);
        phrase = 0;
    }
    accentValue = deAccentValues[accent];
    // The table writes "no marker" as "_"; emitParse expects an empty string for it.
    marker = std::strcmp(dePhraseMarkers[phrase], "_") == 0 ? "" : dePhraseMarkers[phrase];
}

const char *DeParserModule::classTag(int wordClass) const {
    if (wordClass < 0 || wordClass >= DE_WORD_CLASSES) {
        reportWarning("*** illegal word class %d", wordClass);
        return "+";
    }
    return deWordClassTags[wordClass];
}

// The accent item must come before its word, since the prosody module applies the last accent
// value it has read to the stress that follows. The xsc is cut to its first token, so "foo %H"
// with an end of 3 becomes "foo".
void DeParserModule::emitParse(LngstItem *word, int accentValue, size_t endOfFirstToken,
                               int wordClass, const char *marker) {
    auto rtm = std::make_unique<SgmItem>();
    rtm->code = SGM_RTM;
    rtm->number = static_cast<int16_t>(accentValue);
    insertItemBefore(word, std::move(rtm), 0);
    if (!word->xsc.isNull() && endOfFirstToken < std::strlen(word->xsc)) {
        const std::string pronunciation(word->xsc.get(), endOfFirstToken);
        word->xsc = pronunciation.c_str();
    }
    word->tag = classTag(wordClass);
    if (*marker) {
        auto phrase = std::make_unique<LngstItem>();
        phrase->encoding = ENCODING;
        phrase->xsc = (std::string(" ") + marker).c_str();
        insertItemAfter(word, std::move(phrase), 0);
    }
}

// Moves the word just parsed from slot 10 to slot 9 as left context for the next one, while slot 0
// drops out. The next fillWindow rewrites slots 10 to 20.
void DeParserModule::shiftWindow() {
    for (int i = 0; i + 1 < slotCount; i++) {
        slotClass[i] = slotClass[i + 1];
        slotPunctuation[i] = slotPunctuation[i + 1];
    }
    if (slotCount > 0)
        slotCount--;
}

void DeParserModule::attachRecords() {
    lastPunctuation_ = nullptr;
    records_.clear();
    int position = 0;
    for (Item *item = getFirstItem(); item; item = getNextItem(item)) {
        if (!isLocked(*this, item) || item->type != ITEM_LNGST)
            continue;
        const auto *word = static_cast<const LngstItem *>(item);
        auto record = std::make_unique<WordParseRecord>();
        const char *xsc = word->xsc.isNull() ? "" : word->xsc.get();
        lookupWordClass(this, std::strlen(xsc), xsc, dePunctuations, DE_PUNCTUATIONS,
                        deWordClassNames, DE_WORD_CLASSES, *record);
        // The position equals the record's index in records_, which fillWindow relies on to find
        // where to start.
        record->position = position++;
        if (record->kind == WordParseRecord::PUNCTUATION)
            lastPunctuation_ = record.get();
        records_.push_back(record.get());
        setPrivateData(item, std::move(record));
    }
}

void DeParserModule::parseSentence() {
    attachRecords();
    const char *sentenceMarker = classifySentence();
    // The first word has no left context, so the ten slots before it start out empty.
    for (int i = 0; i < CENTRE; i++)
        slotClass[i] = slotPunctuation[i] = -1;
    slotCount = CENTRE;
    for (Item *item = getFirstItem(); item;) {
        // Taken before the item is handled, because the item may be removed and emitParse may
        // insert a marker after it that this loop must not visit.
        Item *next = getNextItem(item);
        if (!isLocked(*this, item)) {
            item = next;
            continue;
        }
        if (const WordParseRecord *r = recordOf(item)) {
            auto *word = static_cast<LngstItem *>(item);
            if (r->kind == WordParseRecord::WORD) {
                fillWindow(item);
                int accentValue = 0;
                const char *marker = "";
                runTrees(accentValue, marker);
                // The word before the interrogative gets a marker even if the trees gave none: "/"
                // becomes "$" and anything else becomes "+".
                if (r->marked)
                    marker = std::strcmp(marker, "/") == 0 ? "$" : "+";
                else if (std::strcmp(marker, ".") == 0)
                    marker = sentenceMarker;
                // Copied out because clearing the private data frees the record.
                const size_t end = r->endOfFirstToken;
                const int wordClass = r->wordClass;
                setPrivateData(item, nullptr);
                emitParse(word, accentValue, end, wordClass, marker);
                shiftWindow();
            } else {
                // The record is about to be freed, and fillWindow would otherwise read it for
                // later words.
                if (r == lastPunctuation_)
                    lastPunctuation_ = nullptr;
                setPrivateData(item, nullptr);
                word->xsc.reset();
                // A punctuation item stays in the stream only if it still carries punct or word
                // text.
                if (word->punct.isNull() && word->word.isNull()) {
                    removeItem(item, true);
                    item = next;
                    continue;
                }
            }
        }
        unlockItem(item);
        item = next;
    }
    records_.clear();
}

void DeParserModule::purge() {
    // The held sentence is abandoned: its records are freed and its words dropped.
    lastPunctuation_ = nullptr;
    records_.clear();
    for (Item *item = getFirstItem(); item;) {
        Item *next = getNextItem(item);
        if (getPrivateData(item))
            setPrivateData(item, nullptr);
        // Unlocked items were not part of the held sentence and stay where they are.
        if (isLocked(*this, item))
            removeItem(item, true);
        item = next;
    }
}

// Returns null when memory runs out, so the caller has to check the result.
ProcessingModule *DeParserModule::create(const Reporter *owner) {
    return new (std::nothrow) DeParserModule(owner);
}

ProcessingModule *createDeParserModule(const Reporter *owner) {
    return DeParserModule::create(owner);
}

} // namespace tessivane
