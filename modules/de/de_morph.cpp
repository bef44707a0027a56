/*
 * Holds back the German items of a sentence and, once it ends, writes the result of the two-level
 * analysis into its words. processItem locks the items; a strong enough SGM mark starts flush,
 * which walks the locked ones in order and joins word parts in pending_. Each finished word goes
 * through emitAnalysis to analyse, which leaves its answer in output_, taken from the store or
 * from twol_. init has to load the lexicons and grammars before any of this, and purge drops the
 * held items without analysing them.
 */
#include "modules/de/de_morph.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

// Joined parts are emitted at this length, which leaves room for the closing NUL in pending_ with
// its 201 bytes.
constexpr size_t SPLIT_AT = 199;
// Analyses kept; a full store is emptied, so that it follows the words of the text at hand.
constexpr size_t MAX_READINGS = 4096;
constexpr const char *PUNCTUATION = ".,?;:!";

bool isEmpty(const OwnedString &text) {
    return text.isNull() || !*text.get();
}

bool isGerman(const Item *item) {
    // Each of these classes has its own encoding member, so the type must be known before the
    // cast. Items of other types are never held.
    switch (item->type) {
    case ITEM_LNGST:
        return static_cast<const LngstItem *>(item)->encoding == DeMorphModule::ENCODING;
    case ITEM_PTM_WORD:
        return static_cast<const PtmWordItem *>(item)->encoding == DeMorphModule::ENCODING;
    case ITEM_PTM_SEPR:
        return static_cast<const PtmSeprItem *>(item)->encoding == DeMorphModule::ENCODING;
    default:
        return false;
    }
}

// A word part that begins with c.
bool partBeginsWith(const Item *item, char c) {
    // Null is allowed: flush asks about the next locked item, and the last one has none.
    if (!item || item->type != ITEM_PTM_WORD)
        return false;
    const char *text = static_cast<const PtmWordItem *>(item)->text;
    return text && text[0] == c;
}

} // namespace

DeMorphModule::DeMorphModule(const Reporter *owner) : ProcessingModule(owner) {}

DeMorphModule::~DeMorphModule() = default;

void DeMorphModule::loadFile(const char *key, const char *description, int entryClass, bool grammar,
                             bool pairs) {
    const char *path = getFileParam(key);
    reportInfo("%s: %s", description, path);
    if (grammar) {
        if (!twol_->loadGrammar(path))
            fail(this, ERR_CONFIG, "%s '%s' not loaded", description, path);
    } else {
        twol_->loadLexicon(path, entryClass, pairs);
    }
}

void DeMorphModule::init() {
    // Stored analyses came from the files of an earlier init and must not outlive them.
    readings_.clear();
    twol_.reset(new (std::nothrow) TwoLevelMorphology(this));
    if (!twol_)
        fail(this, ERR_MEMORY, "de_morph: memory exhausted");
    using T = TwoLevelMorphology;
    twol_->resetSymbols();
    twol_->resetLexicon();
    loadFile("GTwolLex.file", "graphemic two-level lexicon", T::CLASS_GRAPHEMIC, false, true);
    loadFile("GTwolGram.file", "graphemic two-level grammar", 0, true);
    // The rules are built before the resets that follow, which clear the symbols and lexicon for
    // the phonetic files.
    twol_->buildGraphemicRules();
    twol_->resetSymbols();
    twol_->resetLexicon();
    twol_->resetPhoneticSets();
    loadFile("PTwolLex0.file", "phonetic two-level lexicon 0", T::CLASS_PHONETIC, false);
    loadFile("PTwolGram0.file", "phonetic two-level grammar 0", 0, true);
    // A phonetic set is added after its own lexicon and grammar and before those of the next one,
    // so the order of these calls matters.
    twol_->addPhoneticSet(0);
    loadFile("PTwolLex1.file", "phonetic two-level lexicon 1", T::CLASS_PHONETIC, false);
    loadFile("PTwolGram1.file", "phonetic two-level grammar 1", 0, true);
    twol_->addPhoneticSet(1);
    loadFile("FuncLex.file", "function word lexicon", T::CLASS_FUNCTION, false);
    loadFile("MorphLex.file", "morphological lexicon", T::CLASS_MORPH, false);
    loadFile("PropLex.file", "proper name lexicon", T::CLASS_MORPH, false);
    loadFile("ClusLex.file", "cluster lexicon", T::CLASS_CLUSTER, false);
    loadFile("WordGram.file", "word grammar", 0, true);
    // These two steps come last, when the lexicons and the word grammar are loaded.
    twol_->buildEmptyTransitions();
    twol_->buildFinalFlags();
}

void DeMorphModule::processItem(Item *item) {
    if (item->type == ITEM_SGM) {
        // Marks below SGM_PHR leave the sentence open. No SGM item is locked itself.
        if (static_cast<const SgmItem *>(item)->code >= SGM_PHR)
            flush();
        return;
    }
    if (isGerman(item))
        lockItem(item);
}

void DeMorphModule::emitAnalysis(char *buffer, size_t &pendingLength, const char *expected,
                                 Item *item) {
    buffer[pendingLength] = '\0';
    const size_t length = pendingLength;
    // Cleared before the first return, so the caller can start a new word even if this one gives
    // nothing.
    pendingLength = 0;
    // True for blanks alone and also for an empty buffer, where both sides are 0.
    if (std::strspn(buffer, " ") == length)
        return;
    // Lower-cased through Unicode; a byte the code page leaves undefined stays as it is.
    const Charset &cp1252 = charsetTable[TESSIVANE_CP1252 - 1];
    // For example 0xC4 becomes U+00C4, then U+00E4, and goes back as 0xE4.
    for (size_t i = 0; i < length; i++) {
        const auto byte = static_cast<uint8_t>(buffer[i]);
        const uint8_t lower = cp1252.unicodeToChar(utolower(cp1252.charToUnicode(byte)));
        if (lower)
            buffer[i] = static_cast<char>(lower);
    }
    analyse(buffer, expected);
    // Without an analysis the item stays as it is and no new one is made.
    if (!output_[0])
        return;
    if (item && item->type == ITEM_LNGST && static_cast<LngstItem *>(item)->encoding == ENCODING) {
        auto *word = static_cast<LngstItem *>(item);
        // A pronunciation that is already there is kept.
        if (isEmpty(word->xsc))
            word->xsc = output_;
        return;
    }
    // A word joined from parts has no word item yet, so one is made with the lower-cased text and
    // its analysis.
    auto word = std::make_unique<LngstItem>();
    word->encoding = ENCODING;
    word->word = buffer;
    word->xsc = output_;
    if (item)
        insertItemBefore(item, std::move(word), 0);
    else
        pushItem(std::move(word), 0);
}

// An analysis depends only on the word, the category expected and the files loaded at init,
// and running text repeats its words: each is analysed once. One that reported anything is not
// kept, so that its report comes again with the word.
void DeMorphModule::analyse(const char *word, const char *expected) {
    key_.assign(expected ? expected : "");
    // The NUL keeps the two halves apart: category "+" with word "ab" and no category with word
    // "+ab" would otherwise share a key.
    key_.push_back('\0');
    key_.append(word);
    const auto found = readings_.find(key_);
    if (found != readings_.end()) {
        // The stored text was copied from output_ and so fits back into it; the extra byte is its
        // NUL.
        std::memcpy(output_, found->second.c_str(), found->second.size() + 1);
        return;
    }
    const long reports = twol_->reportCount();
    twol_->analyseWord(word, expected, output_);
    if (twol_->reportCount() != reports)
        return;
    if (readings_.size() >= MAX_READINGS)
        readings_.clear();
    readings_.emplace(key_, output_);
}

void DeMorphModule::appendPart(const char *text, Item *part) {
    for (const char *p = text; *p; p++) {
        pending_[pendingLength_++] = *p;
        // Tested after each byte, so the buffer cannot overrun. From an empty buffer, a part of
        // 250 bytes is analysed as 199 bytes and leaves 51 pending.
        if (pendingLength_ == SPLIT_AT) {
            reportWarning("*** very long input word has been split");
            emitAnalysis(pending_, pendingLength_, "", part);
        }
    }
}

void DeMorphModule::flush() {
    pendingLength_ = 0;
    insertion_ = nullptr;
    // Null starts at the first item. Items with link value 0 are not locked and are stepped over.
    auto nextLocked = [this](Item *from) {
        Item *next = from ? getNextItem(from) : getFirstItem();
        while (next && getLinkValue(next) == 0)
            next = getNextItem(next);
        return next;
    };
    for (Item *item = nextLocked(nullptr); item;) {
        unlockItem(item);
        // Fetched before the item is handled, since the item may be removed below. It also shows
        // whether the next part begins with "+" or "_".
        Item *ahead = nextLocked(item);
        if (item->type == ITEM_LNGST) {
            auto *word = static_cast<LngstItem *>(item);
            // A word item ends any joined word still pending in front of it.
            if (pendingLength_ > 0)
                emitAnalysis(pending_, pendingLength_, "", insertion_);
            if (isEmpty(word->xsc)) {
                if (!word->word.isNull()) {
                    // A longer word is cut to 200 bytes, and the last byte of pending_ takes the
                    // NUL.
                    const size_t n = std::min(std::strlen(word->word), PENDING);
                    std::memcpy(pending_, word->word.get(), n);
                    pendingLength_ = n;
                    emitAnalysis(pending_, pendingLength_, "", word);
                } else if (!word->punct.isNull() && std::strlen(word->punct) == 1 &&
                           std::strchr(PUNCTUATION, word->punct.get()[0])) {
                    // A single mark from the list serves as its own pronunciation.
                    word->xsc = word->punct;
                }
            }
        } else if (item->type == ITEM_PTM_WORD) {
            const char *text = static_cast<PtmWordItem *>(item)->text;
            if (!text)
                text = "";
            // A bare "+" or "_" adds no text; it has already acted through the look-ahead. "haus",
            // "_", "rat" stay together as "hausrat", while "ab" before "+" is analysed alone with
            // "+" as its category.
            if (std::strcmp(text, "+") != 0 && std::strcmp(text, "_") != 0) {
                appendPart(text, item);
                if (!partBeginsWith(ahead, '_'))
                    emitAnalysis(pending_, pendingLength_, partBeginsWith(ahead, '+') ? "+" : "",
                                 item);
            }
            // Moved on before the removal, or it would point to an item no longer in the chain.
            insertion_ = getNextItem(item);
            removeItem(item, true);
        } else if (item->type == ITEM_PTM_SEPR) {
            const char *text = static_cast<PtmSeprItem *>(item)->text;
            // Blanks, control bytes and an empty text count as plain spacing, and the item stays.
            // The cast keeps bytes above 127 from comparing as negative.
            if (text && static_cast<uint8_t>(text[0]) <= 32) {
                insertion_ = getNextItem(item);
            } else if (text) {
                auto separator = std::make_unique<LngstItem>();
                separator->encoding = ENCODING;
                separator->xsc = text;
                // The pointer is taken before the move hands over ownership. Text emitted later
                // with this insertion point goes before the separator.
                insertion_ = separator.get();
                insertItemBefore(item, std::move(separator), 0);
                removeItem(item, true);
            }
        }
        item = ahead;
    }
    if (pendingLength_ > 0) {
        reportWarning("*** word part left over at end of sentence");
        emitAnalysis(pending_, pendingLength_, "", insertion_);
    }
    insertion_ = nullptr;
}

void DeMorphModule::purge() {
    // The held sentence is abandoned: nothing of it is spoken at the next flush.
    pendingLength_ = 0;
    insertion_ = nullptr;
    for (Item *item = getFirstItem(); item;) {
        // Read first, because the item may be removed. Unlocked items stay in the chain.
        Item *next = getNextItem(item);
        if (getLinkValue(item) != 0)
            removeItem(item, true);
        item = next;
    }
}

ProcessingModule *DeMorphModule::create(const Reporter *owner) {
    // Null when memory runs out.
    return new (std::nothrow) DeMorphModule(owner);
}

ProcessingModule *createDeMorphModule(const Reporter *owner) {
    return DeMorphModule::create(owner);
}

} // namespace tessivane
