/*
 * Collects incoming words in a table until punctuation, a marker, a full stretch or a flush ends
 * the stretch, then has the phrasing rules set breaks and pauses and puts these back into the item
 * stream. Waiting words occupy words[firstPending] up to words[wordCount - 1], and wordItems holds
 * at the same index the item after which a word's break goes. The groups hold last-word indexes
 * into that table, with a free record at groups[groupCount]. Closing the groups runs the rules and
 * empties the groups, so releasing the words has to follow at once.
 */
#include "modules/fr/fr_promot.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "modules/fr/fr_language.h"
#include "modules/polyglot/syntagme.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

using language_code::FRENCH;
constexpr const char *PROMOT_SOURCE = "modules/fr/fr_promot";

bool nonEmpty(const OwnedString &text) {
    return !text.isNull() && *text;
}

const char *orEmpty(const OwnedString &text) {
    return text.isNull() ? "" : text.get();
}

// The record count after growth: 32 becomes 46, 8 becomes 15.
size_t grown(size_t capacity) {
    // The added 5 makes even a tiny capacity grow, so one growth is enough for one more record.
    return 5 + capacity * 13 / 10;
}

} // namespace

// Values outside the table pass through unchanged: 200 stays 200.
int16_t frPauseDuration(int code) {
    if (code == 90)
        return frPauseDurations[0];
    if (code >= 0 && code < FR_PAUSE_CODES)
        return frPauseDurations[code];
    return static_cast<int16_t>(code);
}

// Works in place from the first word on. With levels -1, -1, 3 and a pause on the first word, that
// word takes level 3, while the second keeps -1 unless it has a pause of its own.
void convertFrPauses(std::vector<PhrasingWord> &words, int count) {
    for (int i = 0; i < count; i++) {
        PhrasingWord &w = words[static_cast<size_t>(i)];
        if (w.pause <= 0)
            continue;
        if (w.breakLevel < 0) {
            // A pause on a word without a break takes the next break; the pause is still a
            // code and is said in milliseconds like every other.
            int j = i;
            while (j < count && words[static_cast<size_t>(j)].breakLevel < 0)
                j++;
            if (j == count)
                continue;
            w.breakLevel = words[static_cast<size_t>(j)].breakLevel;
        }
        // A fixed pause came from the stream as a duration already and must not be looked up as a
        // code.
        if (!w.pauseFixed)
            w.pause = frPauseDuration(w.pause);
    }
}

// Encoding ids count from 1 and charsetTable from 0, hence the - 1.
FrPromotModule::FrPromotModule(const Reporter *owner)
    : ProcessingModule(owner), phonemeAlphabet(FRENCH), tagSet(frenchTagTree),
      charset(&charsetTable[TESSIVANE_CP1252 - 1]), encodingId(TESSIVANE_CP1252) {}

FrPromotModule::FrPromotModule(const Reporter *owner, const TagNode *tagTree)
    : FrPromotModule(owner) {
    // The delegated constructor has built the French tag set by now; this replaces it and leaves
    // the rest alone.
    tagSet = TagSet(tagTree);
}

FrPromotModule::~FrPromotModule() {
    purgeState();
}

// Returns 0 for "syntagma", where any word may be followed by its pause, and 1 for "punctuation",
// where releaseWords limits pauses to certain words. Any other value ends in fail.
int FrPromotModule::readPauseLevel() {
    const char *value = getStringParam("pause.level");
    if (std::strcmp(value, "syntagma") == 0)
        return 0;
    if (std::strcmp(value, "punctuation") == 0)
        return 1;
    reportError("Bad value for pause.level (module %s) in configuration file : %s. ", getModuleId(),
                value);
    fail(this, ERR_CONFIG, "  Allowed values are: 'syntagma', 'punctuation'");
}

// lastWord records the last word already covered by a group, which lets closeGroups see whether
// words have come in since.
void FrPromotModule::setFree(int index, int32_t lastWord) {
    groups[static_cast<size_t>(index)] = SyntaxGroup{-1, lastWord, -1, 0, 0};
}

void FrPromotModule::init() {
    pauseLevel = readPauseLevel();
    groups.assign(8, SyntaxGroup{});
    setFree(0, -1);
    words.assign(32, PhrasingWord{});
    wordItems.assign(32, nullptr);
    groupCount = firstPending = wordCount = 0;
    bracketStart = lastMelIndex = -1;
    closed = 0;
    bracketKinds = 0;
    bracketDepth = breakPending = 0;
    pendingItem = nullptr;
}

void FrPromotModule::purgeState() {
    // groups has no records yet if the destructor runs without a call of init, and setFree would
    // then write out of range.
    if (!groups.empty())
        setFree(0, -1);
    groupCount = 0;
    for (int i = firstPending; i < wordCount; i++) {
        words[static_cast<size_t>(i)] = PhrasingWord{};
        wordItems[static_cast<size_t>(i)] = nullptr;
    }
    firstPending = wordCount = 0;
    bracketStart = lastMelIndex = -1;
    closed = 0;
    bracketKinds = 0;
    bracketDepth = breakPending = 0;
    pendingItem = nullptr;
}

// Reading the parameter again also drops a pause level that an options item had set.
void FrPromotModule::purge() {
    purgeState();
    pauseLevel = readPauseLevel();
}

// The held word is added first so that it leaves with the others. pendingItem must be null before
// releaseWords, which stops its walk at that item.
void FrPromotModule::flush() {
    if (pendingItem) {
        LngstItem *item = pendingItem;
        pendingItem = nullptr;
        addWord(item);
    }
    closeGroups(1);
    releaseWords();
    closed = 0;
    bracketKinds = 0;
    bracketDepth = 0;
}

void FrPromotModule::voiceChange(int) {
    flush();
}

bool FrPromotModule::isPunctuation(const PhrasingWord &word) const {
    return tagSet.matchList("F", word.tag.c_str()) != 0;
}

// A word that ends a stretch does not close it at once: breakPending is set, and the next word or
// syntax marker does the closing. A silence or break that comes in between can therefore still be
// given to the last word.
void FrPromotModule::processItem(Item *item) {
    if (!item)
        return;
    // This word arrived while a break was pending and was held back until the old stretch had
    // left; it now starts the new one.
    if (pendingItem) {
        LngstItem *held = pendingItem;
        pendingItem = nullptr;
        if (addWord(held) == 1 || stretchIsFull())
            breakPending = 1;
    }
    switch (item->type) {
    case ITEM_SIL:
        if (wordCount > firstPending) {
            PhrasingWord &last = words[static_cast<size_t>(wordCount - 1)];
            // The fixed flag keeps convertFrPauses from changing the duration and releaseWords
            // from adding a second silence.
            last.pause = static_cast<int16_t>(static_cast<SilItem *>(item)->duration);
            last.pauseFixed = 1;
        }
        break;
    case ITEM_SGM: {
        auto *sgm = static_cast<SgmItem *>(item);
        if (sgm->code == SGM_MEL) {
            if (wordCount > firstPending) {
                int n = wordCount - 1;
                PhrasingWord &last = words[static_cast<size_t>(n)];
                last.breakLevel = sgm->number;
                last.breakFixed = 1;
                last.pause = 0;
                last.pauseFixed = 1;
                // The words back to the previous mark lose their chance of a break, until one with
                // a real level is met. With lastMelIndex 1 and the new break on word 4, words 3
                // and 2 get -2.
                for (int i = n - 1; i > lastMelIndex && i >= firstPending; i--) {
                    PhrasingWord &w = words[static_cast<size_t>(i)];
                    if (w.breakLevel != -1 && w.breakLevel != -2)
                        break;
                    w.breakLevel = -2;
                    w.breakFixed = 1;
                    if (!w.pauseFixed) {
                        w.pause = 0;
                        w.pauseFixed = 1;
                    }
                }
            }
            lastMelIndex = wordCount - 1;
        } else if (sgm->code >= SGM_STG) {
            // A syntax marker limits the reach of a later MEL just as a MEL does.
            lastMelIndex = wordCount - 1;
            // The marker is recorded before the groups are closed, so a pending break still gets
            // the group this marker ends.
            int r = addSyntaxMarker(*sgm);
            if (breakPending || r == 1) {
                closeGroups(r);
                releaseWords();
            }
        }
        break;
    }
    case ITEM_LNGST: {
        auto *lngst = static_cast<LngstItem *>(item);
        // releaseWords skips the same items, so locks and unlocks stay paired.
        if (lngst->encoding != encodingId)
            break;
        lockItem(item);
        if (breakPending) {
            // Set before the release, so that the walk there stops in front of this item and
            // leaves it locked.
            pendingItem = lngst;
            closeGroups(0);
            releaseWords();
        } else if (addWord(lngst) == 1 || stretchIsFull()) {
            breakPending = 1;
        }
        break;
    }
    case ITEM_OPTIONS: {
        // 0 returns to the configured level, 1 and 2 choose one, and other values keep the current
        // level.
        int pauses = static_cast<OptionsItem *>(item)->pauses;
        int level = pauseLevel;
        if (pauses == 0)
            level = readPauseLevel();
        else if (pauses == 1)
            level = 0;
        else if (pauses == 2)
            level = 1;
        // The waiting words must leave under the old level before the new one is stored.
        if (level != pauseLevel) {
            closeGroups(1);
            releaseWords();
            pauseLevel = level;
        }
        break;
    }
    default:
        break;
    }
}

// Returns 1 when the item ends the stretch, otherwise 0. Bracket items add no word; they mark the
// range of words that belong to one token.
int FrPromotModule::addWord(LngstItem *item) {
    if (nonEmpty(item->bracket)) {
        closed = 0;
        if (std::strcmp(item->bracket, "(") == 0) {
            // A recognised kind starts a new count. A bracket without one, inside a bracket that
            // has one, just raises the depth: after two opening brackets the first ")" lowers 2 to
            // 1 and keeps the kind, and the second clears it.
            uint32_t r = tokenKindCode(item->comment.isNull() ? nullptr : item->comment.get());
            if (r) {
                bracketKinds = r;
                bracketDepth = 0;
            }
            if (bracketKinds)
                bracketDepth++;
            bracketStart = wordCount;
        } else if (std::strcmp(item->bracket, ")") == 0) {
            // The last word now points to the closing bracket's item, so its break and pause are
            // inserted after the bracket.
            if (wordCount > firstPending)
                wordItems[static_cast<size_t>(wordCount - 1)] = item;
            if (bracketStart != -1) {
                const uint32_t keep = TOKEN_REAL_NUMBER | TOKEN_NUMBER | TOKEN_DECIMAL | TOKEN_DATE;
                bool keepLevels = (bracketKinds & keep) || !item->phonetic.isNull();
                // The last word of the bracket is left out because it may still carry a break.
                // With bracketStart 2 and wordCount 5, words 2 and 3 are changed and word 4 is
                // not.
                for (int i = std::max(bracketStart, firstPending); i <= wordCount - 2; i++) {
                    PhrasingWord &w = words[static_cast<size_t>(i)];
                    w.pause = 0;
                    if (!keepLevels && !isPunctuation(w))
                        w.breakLevel = -2;
                }
                bracketStart = -1;
            }
            if (bracketDepth > 0)
                bracketDepth--;
            if (bracketDepth == 0)
                bracketKinds = 0;
        }
        return 0;
    }
    const char *word = orEmpty(item->word);
    const char *punct = orEmpty(item->punct);
    const char *tag = orEmpty(item->tag);
    // An item with nothing to say makes no record, but it stays locked until releaseWords passes
    // it.
    if (!*word && !*punct && !nonEmpty(item->xsc))
        return 0;
    const char *comment =
        item->comment.isNull() ? tokenKindName(bracketKinds) : item->comment.get();
    std::vector<int32_t> phonemes =
        firstPronunciation(phonemeAlphabet, item->xsc.isNull() ? nullptr : item->xsc.get());
    const int hasInput = nonEmpty(item->inputText) ? 1 : 0;
    // The tag "-" continues the previous waiting word: "parce" and "que" become one record with
    // the text "parce que" and the syllables of both. wordItems moves to the later item, so that
    // no break falls between the parts. Without a waiting word the item gets a record of its own.
    if (*word && std::strcmp(tag, "-") == 0 && firstPending < wordCount) {
        size_t i = static_cast<size_t>(wordCount - 1);
        wordItems[i] = item;
        PhrasingWord &w = words[i];
        w.syllables += countVowels(phonemeAlphabet, phonemes);
        w.phonemes.insert(w.phonemes.end(), phonemes.begin(), phonemes.end());
        w.text += ' ';
        w.text += word;
        w.hasInputText |= hasInput;
    } else {
        // Both tables grow together, as they are read with the same index.
        if (static_cast<size_t>(wordCount) == words.size()) {
            words.resize(grown(words.size()));
            wordItems.resize(words.size(), nullptr);
        }
        size_t i = static_cast<size_t>(wordCount);
        wordItems[i] = item;
        PhrasingWord &w = words[i];
        w = PhrasingWord{};
        w.tag = tag;
        // The vowels have to be counted before the next statement moves the phonemes away.
        w.syllables = countVowels(phonemeAlphabet, phonemes);
        w.phonemes = std::move(phonemes);
        if (*word) {
            w.text = word;
            w.breakLevel = -1;
        } else if (*punct) {
            w.text = punct;
            w.breakLevel = -2;
        }
        w.hasInputText = hasInput;
        const char *eos = item->eos.isNull() ? "" : item->eos.get();
        w.endOfSentence = std::strcmp(eos, "yes") == 0 ? 0 : std::strcmp(eos, "maybe") == 0 ? 1 : 2;
        wordCount++;
    }
    closed = 0;
    // Punctuation does not end the stretch inside a bracket, when it begins with "/", or when the
    // item has a phonetic text.
    if (bracketStart != -1 || !*punct || punct[0] == '/' || !item->phonetic.isNull())
        return 0;
    // A hyphen inside a number sequence, hyphenated token or date joins its parts and so ends
    // nothing.
    if (punct[0] == '-' &&
        matchTokenKinds(TOKEN_NUMBER_SEQUENCE | TOKEN_HYPHEN | TOKEN_DATE, 0, comment))
        return 0;
    if (matchTokenKinds(TOKEN_GARBAGE, 0, comment))
        return 0;
    return 1;
}

// The syllables are summed up to and including the last word.
bool FrPromotModule::stretchIsFull() const {
    return wordCount - firstPending >= MAX_STRETCH_WORDS ||
           frSumSyllables(words, firstPending, wordCount - 1) >= MAX_STRETCH_SYLLABLES;
}

// Drops the released words from the front of the table; the groups are empty here and the
// bracket start is cleared, so only the last MEL's index points into it.
void FrPromotModule::compactWords() {
    if (firstPending == 0)
        return;
    const auto shift = static_cast<std::ptrdiff_t>(firstPending);
    const auto end = static_cast<std::ptrdiff_t>(wordCount);
    // Moving towards the front is well defined although the ranges may overlap. With firstPending
    // 3 and wordCount 5, words 3 and 4 go to 0 and 1, and slots 2 to 4 are then cleared.
    std::move(words.begin() + shift, words.begin() + end, words.begin());
    std::move(wordItems.begin() + shift, wordItems.begin() + end, wordItems.begin());
    for (std::ptrdiff_t i = end - shift; i < end; i++) {
        words[static_cast<size_t>(i)] = PhrasingWord{};
        wordItems[static_cast<size_t>(i)] = nullptr;
    }
    wordCount -= firstPending;
    // An index among the released words turns into -1: with 3 words dropped, 4 becomes 1 and 2
    // becomes -1.
    lastMelIndex = std::max(-1, lastMelIndex - firstPending);
    firstPending = 0;
}

// Must run after groupCount is raised and before setFree writes at that index. Eight records grow
// to 15 when groupCount reaches 7.
void FrPromotModule::growGroups() {
    if (static_cast<size_t>(groupCount + 1) >= groups.size())
        groups.resize(grown(groups.size()));
}

// Returns 1 for a marker other than STG, which makes the caller close the groups as a strong end.
// An STG gives 0, whether it was recorded or ignored.
int FrPromotModule::addSyntaxMarker(const SgmItem &sgm) {
    if (sgm.code != SGM_STG)
        return 1;
    if (wordCount <= firstPending) {
        reportWarning("%s (%d): syntax break encountered with no waiting words", PROMOT_SOURCE,
                      __LINE__);
        return 0;
    }
    if (sgm.number <= 0) {
        reportWarning("%s (%d): ignored syntagme marker %d (<= 0)", PROMOT_SOURCE, __LINE__,
                      sgm.number);
        return 0;
    }
    groups[static_cast<size_t>(groupCount)] = SyntaxGroup{sgm.number, wordCount - 1, -1, 0, 0};
    groupCount++;
    growGroups();
    setFree(groupCount, wordCount - 1);
    return 0;
}

void FrPromotModule::closeGroups(int forced) {
    // This reference must not be used after growGroups, which may move the records.
    SyntaxGroup &open = groups[static_cast<size_t>(groupCount)];
    // Words after the last marker form a trailing group. If that marker came after word 3 and word
    // 5 is the last, the free record holds 3 and a group ending at 5 is added; if both are equal,
    // nothing is added.
    if (open.id == -1 && open.lastWord != wordCount - 1) {
        open = SyntaxGroup{0, wordCount - 1, -1, 0, 0};
        groupCount++;
        growGroups();
        setFree(groupCount, wordCount - 1);
    }
    // The rules need at least one group, so an empty stretch skips them.
    if (groupCount > 0) {
        if (forced == 1)
            groups[static_cast<size_t>(groupCount - 1)].flags |= FR_GROUP_STRONG_END;
        frSplitBreathGroups(words, groups, groupCount);
        if (phrasingLists.wordTags.size() > FrPhrasingLists::MAX_WORD_TAGS)
            phrasingLists.wordTags.clear();
        FrPhrasingContext context{&tagSet, &phonemeAlphabet, charset, this, &phrasingLists};
        applyFrPhrasingRules(context, words, groups, groupCount);
    }
    // -1 fits the table as releaseWords leaves it, with the words counted from 0 again.
    setFree(0, -1);
    groupCount = 0;
    breakPending = 0;
    closed = 1;
}

// Walks the word items in stream order and unlocks those of this encoding. An item that matches
// the next waiting word also takes that word out of the table; brackets and the earlier parts of a
// joined word match none and are just unlocked.
void FrPromotModule::releaseWords() {
    Item *item = getFirstItemOfType(ITEM_LNGST);
    while (item && item != pendingItem) {
        // Fetched before anything is inserted and before the unlock, so the walk does not need the
        // item afterwards.
        Item *next = getNextItemOfType(item, ITEM_LNGST);
        auto *lngst = static_cast<LngstItem *>(item);
        if (lngst->encoding != encodingId) {
            item = next;
            continue;
        }
        if (firstPending < wordCount && wordItems[static_cast<size_t>(firstPending)] == lngst) {
            const int w = firstPending;
            PhrasingWord &word = words[static_cast<size_t>(w)];
            const Item *after = item;
            const Item *beforeMarker = nullptr;
            // Finds the last item that still belongs to this word, stopping before a silence, the
            // next word or a syntax marker. The item before the first ITEM_MARKER is remembered as
            // the place for the break.
            for (Item *i = getNextItem(item); i; i = getNextItem(i)) {
                if (i->type == ITEM_SIL ||
                    (i->type == ITEM_LNGST &&
                     static_cast<LngstItem *>(i)->encoding == encodingId) ||
                    (i->type == ITEM_SGM && static_cast<SgmItem *>(i)->code >= SGM_STG))
                    break;
                if (i->type == ITEM_MARKER && !beforeMarker)
                    beforeMarker = after;
                after = i;
            }
            const PhrasingWord *following =
                w + 1 < wordCount ? &words[static_cast<size_t>(w + 1)] : nullptr;
            // At level 1 a pause is said before punctuation that stood in the input text, or after
            // the last word; at level 0 neither is required. A fixed pause is in the stream
            // already.
            if (word.pause > 0 && !word.pauseFixed &&
                (pauseLevel == 0 ||
                 (following && isPunctuation(*following) && following->hasInputText) ||
                 w == wordCount - 1)) {
                auto sil = std::make_unique<SilItem>();
                sil->duration = word.pause;
                sil->percent = 0;
                sil->silType = 0;
                insertItemAfter(after, std::move(sil), 0);
            }
            // Inserted after the silence on purpose of order: both go behind the same item when
            // there is no marker, so the break ends up in front of the silence.
            if (word.breakLevel >= 0 && !word.breakFixed) {
                auto mel = std::make_unique<SgmItem>();
                mel->code = SGM_MEL;
                mel->number = word.breakLevel;
                insertItemAfter(beforeMarker ? beforeMarker : after, std::move(mel), 0);
            }
            wordItems[static_cast<size_t>(w)] = nullptr;
            word = PhrasingWord{};
            firstPending++;
            if (bracketStart == w)
                bracketStart = w + 1;
        }
        unlockItem(item);
        item = next;
    }
    // A bracket still open does not reach into the next stretch; its closing item then finds no
    // start and changes no words.
    bracketStart = -1;
    // With no word left the indexes simply restart at 0; otherwise the remaining words are moved
    // to the front.
    if (firstPending == wordCount) {
        firstPending = wordCount = 0;
        lastMelIndex = -1;
    } else {
        compactWords();
    }
}

ProcessingModule *createFrPromotModule(const Reporter *owner) {
    return new FrPromotModule(owner);
}

} // namespace tessivane
