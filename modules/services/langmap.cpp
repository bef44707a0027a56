/*
 * Maps words through a window of three slots so that the rules can see a neighbour on each side. A
 * word enters at slot 2 and is mapped in slot 1 when the next word arrives, or in slot 2 when a
 * pause or flush ends the phrase. mapWord leaves its results in the record; releaseWords later has
 * applyMapping write them to the item and then unlocks it. The delay matters because a mapped word
 * still serves, in its old form, as left context for the next one. init must run before any item
 * is processed.
 */
#include "modules/services/langmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {

using language_code::ENGLISH;

// Only exhausted memory is turned into a reported failure here; any other exception passes through
// to the caller.
template <class F> void guardedStep(const Reporter *reporter, F step) {
    try {
        step();
    } catch (const std::bad_alloc &) {
        fail(reporter, ERR_MEMORY, "Memory exhausted");
    }
}

const TagNode *tagTreeOf(LanguageTable languages, LanguageCode code) {
    const LanguageRecord *record = findLanguageRecord(languages, code);
    return record ? record->tagTree : nullptr;
}

} // namespace

// What the sequence mapper needs besides the module: the slot of the word and the parser that
// collects the mapped sequences.
struct LangMapModule::MapContext {
    int slot;
    TranscriptionParser *out;
};

LangMapModule::LangMapModule(const Reporter *owner, LanguageTable languages)
    : ProcessingModule(owner), languages(languages), tagMap(this, false), phoneMap(this, false) {}

LangMapModule::~LangMapModule() {
    purge();
}

void LangMapModule::init() {
    guardedStep(this, [&] {
        verbose = isVerbose();
        multitrans = getBoolParam("multitrans");
        languageCode = getMacroLanguageCode(getVoiceLanguage());
        accentCode = getMacroLanguageCode(getVoiceAccent());
        languageAlphabet.selectLanguage(languageCode);
        accentAlphabet.selectLanguage(accentCode);
        languageTags = TagSet(tagTreeOf(languages, languageCode));
        accentTags = TagSet(tagTreeOf(languages, accentCode));
        clearWindow();
        pause = 0;
        output.reserve(32);
        firstSequence = {this, &LangMapModule::keepFirstSequence};
        sequenceMapper = {this, &LangMapModule::mapPhonemeSequence};
        // The rule sets are built anew, now that verbose is known, before the rule files are
        // loaded into them.
        tagMap = TagMapRules(this, verbose != 0);
        phoneMap = PhoneMapRules(this, verbose != 0);
        tagMap.load(getFileParam("tagmap"));
        phoneMap.load(getFileParam("phonemap"));
    });
}

void LangMapModule::processItem(Item *item) {
    if (languageCode == accentCode)
        return;
    guardedStep(this, [&] {
        if (item->type == ITEM_SIL) {
            // A silence of no duration does not end the phrase, so the words around it stay each
            // other's context.
            if (static_cast<SilItem *>(item)->duration == 0)
                return;
            advance(ADVANCE_PAUSE);
            releaseWords();
        } else if (item->type == ITEM_LNGST) {
            LngstItem *word = static_cast<LngstItem *>(item);
            // The lock comes before the window test, so a word with neither transcription nor tag
            // is held as well. It takes no slot, but releaseWords unlocks it in its turn and the
            // order of the words is kept.
            lockItem(word);
            if (pushWord(word))
                advance(ADVANCE_WORD);
            releaseWords();
        }
    });
}

void LangMapModule::flush() {
    if (languageCode == accentCode)
        return;
    guardedStep(this, [&] {
        // The pause form maps the newest word without right context and makes releaseWords let
        // every held word go. The flag is then lowered for the text that follows.
        advance(ADVANCE_PAUSE);
        releaseWords();
        pause = 0;
    });
}

void LangMapModule::purge() {
    // The held items stay locked: the engine takes them out of the fifo.
    clearWindow();
    pause = 0;
}

void LangMapModule::clearWindow() {
    for (int s = 0; s < LangMapWindow::SLOTS; ++s) {
        window.slots[s] = nullptr;
        items[s] = nullptr;
        records[s].reset();
    }
    oldest = LangMapWindow::SLOTS;
}

bool LangMapModule::pushWord(LngstItem *item) {
    const bool hasXsc = item->xsc.get() && *item->xsc.get();
    const bool hasTag = item->tag.get() && *item->tag.get();
    if (!hasXsc && !hasTag)
        return false;
    // With words A, B and C pushed in turn, A moves from slot 2 to 1 to 0. An empty window needs
    // no shift and is just cleared.
    if (oldest == LangMapWindow::SLOTS) {
        clearWindow();
    } else {
        // The word of slot 0, released already, drops out.
        if (window.slots[0])
            window.slots[0]->reset();
        window.slots[0] = window.slots[1];
        window.slots[1] = window.slots[2];
        items[0] = items[1];
        items[1] = items[2];
    }
    LangMapWord *record = nullptr;
    // Slots 0 and 1 use at most two of the three records, so one is free for the new word.
    for (LangMapWord &r : records)
        if (&r != window.slots[0] && &r != window.slots[1])
            record = &r;
    record->reset();
    window.slots[2] = record;
    items[2] = item;
    fillRecord(*record, item);
    oldest = 0;
    while (oldest < LangMapWindow::SLOTS && !window.slots[oldest])
        ++oldest;
    return true;
}

void LangMapModule::fillRecord(LangMapWord &record, LngstItem *item) {
    record.flags = item->pronType == 2 ? LANGMAP_KEEP_XSC : 0;
    const bool keep = record.flags & LANGMAP_KEEP_XSC;
    // The plus signs are taken out of the item itself, "a+b" becoming "ab". This must come before
    // the record takes its pointers, because it replaces the text they would point to.
    if (languageCode == ENGLISH && !keep && item->xsc.get() && strchr(item->xsc.get(), '+')) {
        std::string stripped(item->xsc.get());
        stripped.erase(std::remove(stripped.begin(), stripped.end(), '+'), stripped.end());
        item->xsc.set(stripped.c_str());
    }
    // The record borrows the item's strings. They must stay unchanged until applyMapping, which is
    // one reason why mapped text is kept apart.
    record.xsc = item->xsc.get();
    record.xscLength = record.xsc ? strlen(record.xsc) : 0;
    record.tag = item->tag.get();
    record.tagLength = record.tag ? strlen(record.tag) : 0;
    if (record.xscLength == 0 || keep)
        return;
    // Only the first alternative is parsed here, as it supplies the ids the record keeps; mapWord
    // parses the others when it reaches them.
    size_t alternative = strcspn(record.xsc, ";");
    record.parser = std::make_unique<TranscriptionParser>(&languageAlphabet);
    record.parser->newGraph();
    record.parser->parse(record.xsc, alternative);
    std::vector<int32_t> buffer(alternative + 1);
    record.parser->enumerate(1, firstSequence, buffer.data(), buffer.size(), record);
}

int LangMapModule::keepFirstSequence(std::span<const int32_t> sequence, LangMapWord &record) {
    // The ids are copied because the buffer of the enumeration is local to fillRecord, while the
    // record outlives it.
    record.ids.assign(sequence.begin(), sequence.end());
    return 0;
}

void LangMapModule::advance(AdvanceForm form) {
    // A new word gives the word in slot 1 its right context, so that one can be mapped now. With
    // slot 1 empty the new word opens a phrase and is only marked; it waits for the next word or a
    // pause.
    if (form == ADVANCE_WORD) {
        if (window.slots[1])
            mapWord(1);
        else if (window.slots[2])
            window.slots[2]->flags |= LANGMAP_FIRST;
        pause = 0;
        return;
    }
    if (window.slots[2]) {
        // A word alone between two pauses carries both the first and the last mark.
        window.slots[2]->flags |= LANGMAP_LAST;
        mapWord(2);
    }
    pause = 1;
}

void LangMapModule::mapWord(int slot) {
    LangMapWord &word = *window.slots[slot];
    if (word.xscLength >= 1 && !(word.flags & LANGMAP_KEEP_XSC)) {
        std::string mapped;
        size_t start = 0;
        // Each alternative between ";" is mapped on its own. For "ab;c" the first pass takes 2
        // bytes at 0 and the second 1 byte at 3, where 3 + 1 reaches the length and ends the loop.
        for (bool first = true;; first = false) {
            size_t n = strcspn(word.xsc + start, ";");
            TranscriptionParser out(&accentAlphabet);
            out.newGraph();
            std::unique_ptr<TranscriptionParser> other;
            TranscriptionParser *source = word.parser.get();
            if (!first) {
                other = std::make_unique<TranscriptionParser>(&languageAlphabet);
                other->newGraph();
                other->parse(word.xsc + start, n);
                source = other.get();
            }
            std::vector<int32_t> buffer(n + 1);
            MapContext context{slot, &out};
            int result = source ? source->enumerate(multitrans ? 0 : 1, sequenceMapper,
                                                    buffer.data(), buffer.size(), context)
                                : -1;
            // The ";" is written even if the alternative yields nothing, so the number of
            // alternatives and their positions are kept.
            if (!first)
                mapped += ';';
            if (result == 0)
                mapped += out.toText().value_or(std::string());
            if (start + n >= word.xscLength)
                break;
            start += n + 1;
        }
        word.mappedXsc = std::move(mapped);
    }
    if (word.tagLength >= 1) {
        // A ";" is always kept; a "/" only in front of a piece that has a mapping.
        std::string mapped;
        size_t start = 0;
        char separator = 0;
        for (;;) {
            // For "a/b;c" where b has no mapping, the "/" goes with b but the ";" stays, giving
            // the mapped a, a ";" and the mapped c.
            size_t n = strcspn(word.tag + start, "/;");
            auto piece = tagMap.apply(word.tag + start, n, slot, languageTags, window);
            if (separator == ';')
                mapped += ';';
            if (piece) {
                if (separator == '/')
                    mapped += '/';
                mapped += *piece;
            }
            if (word.tag[start + n] == 0)
                break;
            separator = word.tag[start + n];
            start += n + 1;
        }
        word.mappedTag = std::move(mapped);
    }
}

int LangMapModule::mapPhonemeSequence(std::span<const int32_t> sequence, MapContext &c) {
    const int32_t *ids = sequence.data();
    const size_t n = sequence.size();
    const char separator = accentAlphabet.getSeparator();
    std::string &out = output;
    out.clear();
    bool consumed = true; // the step before the first counts as one that consumed
    // Position n, behind the last phoneme, is tried too, so that a rule can insert something at
    // the end. The loop still ends there: after an insertion consumed is false, which bars a
    // second one, and the missing rule then moves p past n.
    for (size_t p = 0; p <= n;) {
        std::string_view target;
        int k = phoneMap.apply(p, ids, n, c.slot, window, consumed, &target);
        if (k < 0) {
            ++p; // a phoneme without a rule is dropped
            consumed = true;
            continue;
        }
        if (!target.empty()) {
            out += target;
            if (separator)
                out += separator;
        }
        p += static_cast<size_t>(k);
        // An insertion (empty source) may not be followed by another at the same place.
        consumed = k > 0;
    }
    if (separator && !out.empty() && out.back() == separator)
        out.pop_back();
    // Each enumerated sequence is parsed into the same parser, so the variants of an alternative
    // gather there before mapWord takes its text.
    c.out->parse(out.data(), out.size());
    return 0;
}

void LangMapModule::releaseWords() {
    const bool empty = oldest == LangMapWindow::SLOTS;
    // After a pause, or with an empty window, no word is needed as context and all can go.
    // Otherwise the walk stops at slot 1, whose word is mapped already but is still the left
    // context of slot 2.
    const bool all = pause || empty;
    if (!all && !window.slots[1])
        return;
    Item *next = nullptr;
    for (Item *i = getFirstItemOfType(ITEM_LNGST); i; i = next) {
        // The successor is fetched while the item is still locked, so that the walk does not
        // depend on an item it has given up.
        next = getNextItemOfType(i, ITEM_LNGST);
        if (!all && i == items[1])
            break;
        for (int s = 0; s < LangMapWindow::SLOTS; ++s)
            if (window.slots[s] && items[s] == i)
                applyMapping(s);
        unlockItem(i);
    }
}

void LangMapModule::applyMapping(int slot) {
    LangMapWord &word = *window.slots[slot];
    LngstItem *item = items[slot];
    if (word.xscLength >= 1 && !(word.flags & LANGMAP_KEEP_XSC) && word.mappedXsc)
        item->xsc.set(word.mappedXsc->c_str());
    if (word.tagLength >= 1 && word.mappedTag)
        item->tag.set(word.mappedTag->c_str());
    // The reset must follow the two writes, since it clears the record they read from. Emptying
    // the slot then lets oldest move on, up to SLOTS when no word is left.
    word.reset();
    window.slots[slot] = nullptr;
    items[slot] = nullptr;
    while (oldest < LangMapWindow::SLOTS && !window.slots[oldest])
        ++oldest;
}

ProcessingModule *createLangMapModule(const Reporter *owner) {
    return new (std::nothrow) LangMapModule(owner);
}

} // namespace tessivane
