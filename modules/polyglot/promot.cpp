/*
 * Collects words until a syntax break, a punctuation mark or a flush calls for phrasing, then
 * decides where the melody marks and pauses go and inserts them as SGM MEL and SIL items behind
 * the words. Items enter through processItem, which fills words_ and closes groups at the syntax
 * marks; runPhrasing weights the groups and sets the break strengths, and emitWords places the
 * results and releases the words. runPhrasing has to come before emitWords, which refuses words
 * that are not phrased. Melody and silence items already in the input are flagged as given and win
 * over the computed ones.
 */
#include "modules/polyglot/promot.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/syntagme.h"
#include "modules/polyglot/text_buffer.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/polyglot/transcription_parser.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

constexpr const char *PROMOT_SOURCE = "modules/polyglot/promot/promot";

bool nonEmpty(const OwnedString &text) {
    return !text.isNull() && *text;
}

// The marks of each class as "/" lists, in UTF-8 and in cp1252.
struct MarkLists {
    // The "/" separates the entries, so a slash can't itself be a mark.
    const char *pause, *opening, *closing, *exclamation, *question;
};
// The straight double quote stands only among the opening marks, so it is classed as opening
// wherever it occurs.
constexpr MarkLists UTF8_MARKS = {
    "-/,/;/:/\u2026",
    "(/{/[/\u00ab/\u2039/``/`/\u2018\u2018/\u2018/\u201c/\"/\u201a/\u201e",
    ")/}/]/\u00bb/\u203a/''/'/\u2019\u2019/\u2019/\u201d",
    "!/\u00a1",
    "?/\u00bf",
};
constexpr MarkLists CP1252_MARKS = {
    "-/,/;/:/\x85",
    "(/{/[/\xab/\x8b/``/`/\x91\x91/\x91/\x93/\"/\x82/\x84",
    ")/}/]/\xbb/\x9b/''/'/\x92\x92/\x92/\x94",
    "!/\xa1",
    "?/\xbf",
};

} // namespace

PromotModule::PromotModule(const Reporter *owner, LanguageCode language, int encoding,
                           const Charset *charset)
    : ProcessingModule(owner), language_(language), encoding_(encoding), charset_(charset),
      alphabet(language) {
    const MarkLists &marks = encoding_ == TESSIVANE_CP1252 ? CP1252_MARKS : UTF8_MARKS;
    // The order must agree with the MARKS_ indices by which punctuationClassUtf8 reads marks_. The
    // lists are folded with the same charset as the words later compared with them, as holds wants
    // equal code points.
    const char *const lists[] = {marks.pause, marks.opening, marks.closing, marks.exclamation,
                                 marks.question};
    for (size_t k = 0; k < std::size(lists); k++)
        foldWordList(charset_, lists[k], marks_[k].chars, marks_[k].ends);
}

// The entries lie end to end in chars and ends holds where each one stops: entries of lengths 1, 2
// and 1 have the ends 1, 3 and 4. Only a whole entry matches, not a prefix.
bool PromotModule::FoldedMarks::holds(const std::vector<uint32_t> &word) const {
    uint32_t start = 0;
    for (uint32_t end : ends) {
        if (end - start == word.size() &&
            std::equal(word.begin(), word.end(), chars.begin() + start))
            return true;
        start = end;
    }
    return false;
}

PromotModule::~PromotModule() = default;

// The comparison is exact, capitals included. Any other value is reported and then fails with
// ERR_CONFIG, so no level is assumed silently.
int PromotModule::readPauseLevel() {
    const char *value = getStringParam("pause.level");
    if (std::strcmp(value, "syntagma") == 0)
        return PAUSE_SYNTAGMA;
    if (std::strcmp(value, "punctuation") == 0)
        return PAUSE_PUNCTUATION;
    reportError("Bad value for pause.level (module %s) in configuration file : %s. ", getModuleId(),
                value);
    fail(this, ERR_CONFIG, "  Allowed values are: 'syntagma', 'punctuation'");
}

void PromotModule::init() {
    pauseLevel_ = readPauseLevel();
    bisectionWeight_ = getFloatParam("bisectionWeight");
    // Written as a negated test so that a NaN is replaced too, along with zero and negative
    // values.
    if (!(bisectionWeight_ > 0)) {
        bisectionWeight_ = 0.01f;
        reportWarning("bisectionWeight should always be positive. Setting it to %.2f.",
                      static_cast<double>(bisectionWeight_));
    }
    maxBreathGroupSyllables_ = getIntParam("maxBreathGroupSyllables");
    groups_.reserve(8);
    words_.reserve(32);
    resetWords();
    pendingPause_ = pendingPauseGiven_ = 0;
    pendingMel_ = -1;
    pendingMelGiven_ = 0;
    bracketKind_ = bracketDepth_ = 0;
    phrasingRequested_ = 0;
    held_ = nullptr;
    vowelMemo_.clear();
}

// Keeps the rule that groups_[groupCount_] is the open group, with the closed ones before it.
// handleSyntaxBreak and runPhrasing write to that entry without checking, so the list may not be
// left empty.
void PromotModule::clearGroups() {
    groups_.assign(1, PromotGroup{-1, count_ - 1, -1, 0, 0});
    groupCount_ = 0;
    breathStart_ = 0;
    breathSyllables_ = 0;
}

void PromotModule::resetWords() {
    words_.clear();
    // The counters have to be zero before clearGroups runs, as it derives the open group's
    // lastWord from count_.
    first_ = count_ = 0;
    bracketStart_ = lastBoundary_ = -1;
    phrased_ = 0;
    clearGroups();
}

void PromotModule::flush() {
    // The held word must join the others before the phrasing, or it would be left out of the
    // output of this flush.
    enterHeld();
    runPhrasing();
    emitWords();
    pendingPause_ = pendingPauseGiven_ = 0;
    pendingMel_ = -1;
    pendingMelGiven_ = 0;
    phrased_ = 0;
    bracketStart_ = -1;
    // A bracket left open ends here and does not reach into the next utterance.
    bracketKind_ = bracketDepth_ = 0;
}

// The waiting words are dropped without output; their items stay in the fifo, which the
// engine clears.
void PromotModule::purge() {
    held_ = nullptr;
    resetWords();
    phrasingRequested_ = 0;
    bracketKind_ = bracketDepth_ = 0;
    maxBreathGroupSyllables_ = getIntParam("maxBreathGroupSyllables");
    // A level set by an options item is given up here for the configured one.
    pauseLevel_ = readPauseLevel();
}

// Phrases and releases the waiting words, so that no breath group runs across two voices.
void PromotModule::voiceChange(int) {
    flush();
}

// Takes in the word that processItem set aside while the words before it were phrased. It may
// itself carry punctuation and so request the next phrasing.
void PromotModule::enterHeld() {
    if (!held_)
        return;
    LngstItem *item = held_;
    held_ = nullptr;
    if (addWord(item) == 1)
        phrasingRequested_ = 1;
}

void PromotModule::processItem(Item *item) {
    // Has to come first: the cases below attach silences and melody marks to the last waiting
    // word, which is the held one if there is one.
    enterHeld();
    switch (item->type) {
    case ITEM_SIL: {
        int32_t duration = static_cast<SilItem *>(item)->duration;
        // first_ equal to count_ means that no word is waiting, so the silence has no word to
        // attach to.
        if (count_ == first_) {
            pendingPause_ = duration;
            pendingPauseGiven_ = 1;
            if (duration == 0) {
                pendingMel_ = -2;
                pendingMelGiven_ = 1;
            }
            break;
        }
        PromotWord &last = words_[static_cast<size_t>(count_ - 1)];
        // The given flag keeps emitWords from adding a second silence next to this one, whatever
        // pause the phrasing computes.
        last.pause = duration;
        last.pauseGiven = 1;
        // A silence of zero length also forbids a computed melody mark after this word, unless a
        // mark of 0 or more was already given. Moving lastBoundary_ keeps a later MEL from
        // reaching back past this word.
        if (duration == 0 && !(last.melGiven && last.mel >= 0)) {
            last.mel = -2;
            last.melGiven = 1;
            lastBoundary_ = count_ - 1;
        }
        break;
    }
    case ITEM_LNGST:
        if (LngstItem *word = lockOwnWord(*this, item, encoding_)) {
            // Phrasing requested by a punctuation mark waits for the next word, so that a silence
            // or melody item right behind the mark can still be attached to it. The new word is
            // kept out of words_ meanwhile, as it belongs to the next phrase.
            if (phrasingRequested_) {
                held_ = word;
                runPhrasing();
                emitWords();
            } else if (addWord(word) == 1) {
                phrasingRequested_ = 1;
            }
        }
        break;
    case ITEM_OPTIONS: {
        // 0 returns to the configured level, 1 and 2 choose one, and other values leave it as it
        // is.
        int pauses = static_cast<OptionsItem *>(item)->pauses;
        int level = pauseLevel_;
        if (pauses == 0)
            level = readPauseLevel();
        else if (pauses == 1)
            level = PAUSE_SYNTAGMA;
        else if (pauses == 2)
            level = PAUSE_PUNCTUATION;
        // Waiting words are finished under the old level, which emitWords reads when it decides on
        // pauses; the new level may be set only afterwards.
        if (level != pauseLevel_) {
            runPhrasing();
            emitWords();
            pauseLevel_ = level;
        }
        break;
    }
    case ITEM_SGM: {
        auto *sgm = static_cast<SgmItem *>(item);
        // Codes from SGM_STG up are syntax breaks. SGM_STG itself closes a group and may let the
        // words wait on, while the higher codes always call for phrasing.
        if (sgm->code >= SGM_STG) {
            lastBoundary_ = count_ - 1;
            int r = handleSyntaxBreak(*sgm);
            if (r == 1 || phrasingRequested_) {
                runPhrasing();
                emitWords();
            }
            if (r == 1) {
                pendingPause_ = pendingPauseGiven_ = 0;
                pendingMel_ = -1;
                pendingMelGiven_ = 0;
            }
        } else if (sgm->code == SGM_MEL) {
            if (count_ == first_) {
                pendingMel_ = sgm->number;
                pendingMelGiven_ = 1;
                break;
            }
            PromotWord &last = words_[static_cast<size_t>(count_ - 1)];
            last.mel = sgm->number;
            last.melGiven = 1;
            // A given melody mark stands without a computed pause. A SIL item that follows can
            // still set one.
            last.pause = 0;
            last.pauseGiven = 1;
            // The given mark covers the words back to the last boundary, so these get no computed
            // mark of their own. With lastBoundary_ at -1 and a mark after word 3, words 2, 1 and
            // 0 are flagged, unless one with a mel of 0 or more stops the walk.
            for (int i = count_ - 2; i > lastBoundary_ && i >= first_; i--) {
                PromotWord &w = words_[static_cast<size_t>(i)];
                if (w.mel >= 0)
                    break;
                w.melGiven = 1;
                if (!w.pauseGiven)
                    w.pause = 0;
            }
            lastBoundary_ = count_ - 1;
        }
        break;
    }
    default:
        break;
    }
}

int32_t PromotModule::countFirstVowels(const char *xsc) const {
    // A transcription without groups is read into a vector kept from word to word.
    if (xsc && *xsc) {
        thread_local std::vector<int32_t> ids;
        // Only the part before the first ";" is read, which is the first pronunciation. When this
        // quick reading does not succeed, the full parser below does the work.
        if (TranscriptionParser::linearSequence(&alphabet, xsc, std::strcspn(xsc, ";"), ids))
            return countVowels(alphabet, ids);
    }
    return countVowels(alphabet, firstPronunciation(alphabet, xsc));
}

bool PromotModule::isPunctuation(const PromotWord &word) const {
    return tagSet.matchTag(word.tag.c_str(), word.tag.size(), punctuationTag()) != 0;
}

// Adds the item to words_, or merges it into the last word, and returns 1 when its punctuation
// should trigger phrasing. Bracket items add no word of their own. Each path that changes the
// waiting words resets phrased_, so that emitWords holds them until they are phrased again.
int PromotModule::addWord(LngstItem *item) {
    if (isBracket(item, "(")) {
        openBracket(item, bracketKind_, bracketDepth_);
        // The index the first word inside the bracket will get. While it is 0 or more, punctuation
        // does not request phrasing.
        bracketStart_ = count_;
        phrased_ = 0;
        return 0;
    }
    if (isBracket(item, ")")) {
        if (count_ > first_) {
            // The closing bracket takes over as the last word's item, so that whatever is inserted
            // for that word lands behind the bracket and not inside it.
            words_[static_cast<size_t>(count_ - 1)].item = item;
            if (bracketStart_ >= 0) {
                const uint32_t keepKinds =
                    TOKEN_DATE | TOKEN_NUMBER | TOKEN_DECIMAL | TOKEN_REAL_NUMBER;
                bool keepLevels =
                    (static_cast<uint32_t>(bracketKind_) & keepKinds) || !item->phonetic.isNull();
                // The last word is left out, as its boundary lies at the bracket's end. For the
                // others the pause is cleared, and the melody level too, except at punctuation
                // marks, in dates and numbers, or where the bracket has a phonetic text.
                for (int i = std::max(bracketStart_, first_); i < count_ - 1; i++) {
                    PromotWord &w = words_[static_cast<size_t>(i)];
                    w.pause = 0;
                    if (!keepLevels && !isPunctuation(w))
                        w.mel = -2;
                }
            }
        }
        bracketStart_ = -1;
        // A closing bracket without an opening one leaves the depth at 0. The kind lasts until the
        // outermost bracket closes.
        if (bracketDepth_ > 0)
            bracketDepth_--;
        if (bracketDepth_ == 0)
            bracketKind_ = 0;
        phrased_ = 0;
        return 0;
    }
    if (!nonEmpty(item->word) && !nonEmpty(item->punct) && item->xsc.isNull())
        return 0;
    const char *text = nonEmpty(item->word)    ? item->word.get()
                       : !item->punct.isNull() ? item->punct.get()
                                               : "";
    const int32_t syllables = firstPronunciationVowels(item->xsc);
    // A tag of "-" marks a further part of the word before: parts of 2 and 1 syllables become one
    // word of 3. The item moves to the newest part, so that a boundary can't fall between them.
    // With no word waiting, the part starts a word of its own.
    const bool continues = !item->tag.isNull() && std::strcmp(item->tag, "-") == 0;
    if (continues && count_ > first_) {
        PromotWord &last = words_[static_cast<size_t>(count_ - 1)];
        last.item = item;
        last.syllables += syllables;
        last.text += ' ';
        last.text += text;
        last.lemma += ' ';
        if (!item->lemma.isNull())
            last.lemma += item->lemma.get();
        last.hasInputText |= nonEmpty(item->inputText) ? 1 : 0;
    } else {
        // Grows by about a third instead of the library's own factor: a full capacity of 32
        // becomes 5 + 41 = 46. References into words_ do not survive this.
        if (words_.size() == words_.capacity())
            words_.reserve(5 + words_.capacity() * 13 / 10);
        // Filled in place: a word made aside and moved in costs its three strings twice.
        PromotWord &w = words_.emplace_back();
        w.item = item;
        w.tag = item->tag.isNull() ? "" : item->tag.get();
        w.text = text;
        w.lemma = item->lemma.isNull() ? "" : item->lemma.get();
        w.hasInputText = nonEmpty(item->inputText) ? 1 : 0;
        w.syllables = syllables;
        // Both values are below 0 and so emit no mark; -2 is for an item that has no word, such as
        // bare punctuation.
        w.mel = nonEmpty(item->word) ? -1 : -2;
        const char *eos = item->eos;
        // "yes" gives 0, "maybe" 1, and anything else, a missing value included, 2.
        w.eos = eos && std::strcmp(eos, "yes") == 0     ? 0
                : eos && std::strcmp(eos, "maybe") == 0 ? 1
                                                        : 2;
        count_++;
    }
    phrased_ = 0;
    // Only the punctuation level phrases at marks, and there not within a bracket, at a mark
    // starting with "/" or at an item with a phonetic text.
    if (pauseLevel_ != PAUSE_PUNCTUATION || bracketStart_ >= 0 || !nonEmpty(item->punct) ||
        item->punct.get()[0] == '/' || !item->phonetic.isNull())
        return 0;
    // The word's own kind, else that of the bracket it stands in.
    const char *kind = !item->comment.isNull() ? item->comment.get()
                                               : tokenKindName(static_cast<uint32_t>(bracketKind_));
    // A hyphen inside a hyphenated token, a date or a number sequence joins its parts and is no
    // boundary.
    if (std::strcmp(item->punct, "-") == 0 &&
        matchTokenKinds(TOKEN_HYPHEN | TOKEN_DATE | TOKEN_NUMBER_SEQUENCE, 0, kind))
        return 0;
    if (matchTokenKinds(TOKEN_GARBAGE, 0, kind))
        return 0;
    return 1;
}

// Returns 1 when the waiting words are to be phrased at once. An SGM_STG with a positive number
// closes the open group at the last word and opens the next one. Two in a row leave the second
// group without words, a case setGroupEnds allows for.
int PromotModule::handleSyntaxBreak(const SgmItem &sgm) {
    if (sgm.code != SGM_STG)
        return 1;
    if (count_ == first_) {
        reportWarning("%s (%d): syntax break encountered with no waiting words", PROMOT_SOURCE,
                      __LINE__);
        return 0;
    }
    if (sgm.number <= 0) {
        reportWarning("%s (%d): ignored syntagme marker %d (<= 0)", PROMOT_SOURCE, __LINE__,
                      sgm.number);
        return 0;
    }
    PromotGroup &open = groups_[static_cast<size_t>(groupCount_)];
    open.strength = sgm.number;
    open.lastWord = count_ - 1;
    groupCount_++;
    // The reference open is no longer valid once the list grows, so its fields are written before
    // this.
    if (groups_.size() == groups_.capacity())
        groups_.reserve(5 + groups_.capacity() * 13 / 10);
    groups_.push_back(PromotGroup{-1, count_ - 1, -1, 0, 0});
    // A strength of 100 or more closes the group but lets the words wait for more context.
    return pauseLevel_ == PAUSE_SYNTAGMA && sgm.number < 100 ? 1 : 0;
}

void PromotModule::runPhrasing() {
    // Words behind the last closed group form a final group of strength 0, which weightGroupsByStg
    // treats as the end of the utterance.
    int lastClosed =
        groupCount_ > 0 ? groups_[static_cast<size_t>(groupCount_ - 1)].lastWord : first_ - 1;
    if (count_ - 1 > lastClosed) {
        PromotGroup &open = groups_[static_cast<size_t>(groupCount_)];
        open.strength = 0;
        open.lastWord = count_ - 1;
        groupCount_++;
        groups_.push_back(PromotGroup{-1, count_ - 1, -1, 0, 0});
    }
    if (groupCount_ >= 1) {
        // The weighting comes first because the break strengths may depend on its pauses, as
        // setCliticBreakStrengths does.
        weightGroups(words_, groups_, groupCount_);
        setBreakStrengths(words_, groups_, groupCount_);
    }
    clearGroups();
    phrased_ = 1;
    phrasingRequested_ = 0;
}

// Turns each group's strength into a melody level and a pause for its last word, and adds pauses
// where a breath group grows too long. breathSyllables_ holds the syllables since the last breath,
// from group breathStart_ on.
void PromotModule::weightGroupsByStg(std::vector<PromotWord> &words,
                                     std::vector<PromotGroup> &groups, int count) {
    // Bisects at limit while the breath group holds more than most syllables, as long as each
    // pass shortens it: a group that no boundary can cut stays whole.
    auto bisectWhileAbove = [&](int32_t most, int limit) {
        while (breathSyllables_ > most) {
            int32_t before = breathSyllables_;
            bisectBreathGroup(limit);
            if (breathSyllables_ >= before)
                break;
        }
    };
    const int32_t wordCount = static_cast<int32_t>(words.size());
    for (int i = 0; i < count && i < static_cast<int>(groups.size()); i++) {
        PromotGroup &group = groups[static_cast<size_t>(i)];
        int32_t first = i == 0 ? 0 : groups[static_cast<size_t>(i - 1)].lastWord + 1;
        if (group.lastWord < 0 || group.lastWord >= wordCount)
            continue;
        group.syllables = 0;
        for (int32_t w = first; w <= group.lastWord; w++) {
            group.syllables += words[static_cast<size_t>(w)].syllables;
            breathSyllables_ += words[static_cast<size_t>(w)].syllables;
        }
        PromotWord &last = words[static_cast<size_t>(group.lastWord)];
        const int code = group.strength;
        if (code == 0) {
            if (breathSyllables_ > 0) {
                last.mel = 6;
                last.pause = 450;
            }
        } else if (code > 0 && code < 100) {
            // The tens give the melody level and the units the pause in steps of 50: 23 gives
            // level 7 - 2 = 5 and a pause of 150. Tens outside 1 to 4 are reported and leave no
            // level, but the units still count.
            int tens = code / 10;
            if (tens >= 1 && tens <= 4) {
                last.mel = static_cast<int16_t>(7 - tens);
            } else {
                reportWarning("Unexpected STG: %d", code);
                last.mel = -1;
            }
            last.pause = code % 10 * 50;
        }
        // This pause ends the breath, so only the groups before this one are candidates for a
        // further cut; then counting restarts behind it.
        if (last.pause > 0) {
            bisectWhileAbove(maxBreathGroupSyllables_, i);
            advanceGroup(i);
        }
        // Without a pause yet, a breath may grow to twice the maximum before it is cut, as a
        // natural pause may still follow. Here the group's own end is a candidate too, hence i +
        // 1.
        bisectWhileAbove(2 * maxBreathGroupSyllables_, i + 1);
    }
}

// Picks one group end between breathStart_ and limit for an extra pause. Each end is scored by its
// nearness to the middle of the breath, weighted by w, and by its strength, weighted by 1 - w; the
// breath then restarts behind the chosen group.
void PromotModule::bisectBreathGroup(int limit) {
    const float total = static_cast<float>(breathSyllables_);
    const float w = bisectionWeight_;
    limit = std::min(limit, groupCount_);
    int32_t e = 0;
    int minimum = 10000, maximum = 0;
    for (int g = breathStart_; g < limit; g++) {
        PromotGroup &group = groups_[static_cast<size_t>(g)];
        e += group.syllables;
        if (e > maxBreathGroupSyllables_) {
            // Neither this group nor a later one can end the breath; when none before it
            // could either, the first group is cut, as the later ones would never be chosen.
            group.score = -1;
            limit = g + 1;
            break;
        }
        // p reaches 1 at the middle and falls off evenly on both sides: of 20 syllables, an end
        // after 10 scores w, and ends after 5 or 15 score half of w.
        float p = total > 0 ? 2.0f * static_cast<float>(e) / total : 0.0f;
        group.score = (p > 1 ? 2 - p : p) * w;
        minimum = std::min<int>(minimum, group.strength);
        maximum = std::max<int>(maximum, group.strength);
    }
    // A lower strength is a stronger boundary and scores higher.
    if (minimum != maximum && minimum < maximum)
        for (int g = breathStart_; g < limit; g++) {
            PromotGroup &group = groups_[static_cast<size_t>(g)];
            if (group.score >= 0)
                group.score += (1 - w) * static_cast<float>(maximum - group.strength) /
                               static_cast<float>(maximum - minimum);
        }
    int chosen = -1;
    // Starts below -1 so that an overlong first group can still be chosen. The small margin keeps
    // the earlier of two nearly equal ends.
    float best = -2;
    for (int g = breathStart_; g < limit; g++)
        if (groups_[static_cast<size_t>(g)].score > best + 0.0001f) {
            best = groups_[static_cast<size_t>(g)].score;
            chosen = g;
        }
    // No candidate at all: the count starts again from 0, which also ends the caller's loop.
    if (chosen < 0) {
        advanceGroup(groupCount_);
        return;
    }
    int32_t last = groups_[static_cast<size_t>(chosen)].lastWord;
    if (last >= first_ && last < count_)
        words_[static_cast<size_t>(last)].pause = BISECTION_PAUSE;
    advanceGroup(chosen);
}

// Ends the breath after the group at index. Syllables of later groups already counted stay in
// breathSyllables_, while reaching the last closed group clears the count.
void PromotModule::advanceGroup(int index) {
    if (breathSyllables_ == 0)
        return;
    if (index >= groupCount_ - 1) {
        breathSyllables_ = 0;
        breathStart_++;
        return;
    }
    for (int g = breathStart_; g <= index; g++)
        breathSyllables_ -= groups_[static_cast<size_t>(g)].syllables;
    breathStart_ = index + 1;
}

// Releases the waiting words in order and inserts the SIL and MEL items that were computed but not
// given. Does nothing while words are waiting that have not been phrased.
void PromotModule::emitWords() {
    if (!phrased_ && count_ > first_)
        return;
    releaseOwnWords(*this, encoding_, held_, [&](LngstItem *lngst) {
        // Items that stand for no entry in words_, such as an opening bracket or the earlier parts
        // of a merged word, go out with nothing inserted.
        if (first_ < count_ && words_[static_cast<size_t>(first_)].item == lngst) {
            PromotWord &w = words_[static_cast<size_t>(first_)];
            const Item *silAfter = lngst;
            const Item *marker = nullptr;
            // Finds the last item that still belongs to this word, before the next word, silence
            // or syntax break, and the first marker on the way.
            for (Item *i = getNextItem(lngst); i; i = getNextItem(i)) {
                if (i->type == ITEM_SIL || i->type == ITEM_LNGST ||
                    (i->type == ITEM_SGM && static_cast<SgmItem *>(i)->code >= SGM_STG))
                    break;
                if (i->type == ITEM_MARKER && !marker)
                    marker = i;
                silAfter = i;
            }
            const PromotWord *following =
                first_ + 1 < count_ ? &words_[static_cast<size_t>(first_ + 1)] : nullptr;
            // At the punctuation level a computed pause is used only before a punctuation mark
            // that stood in the input or after the last waiting word; at the syntagma level,
            // always.
            if (w.pause > 0 && !w.pauseGiven &&
                (pauseLevel_ == PAUSE_SYNTAGMA ||
                 (following && isPunctuation(*following) && following->hasInputText) ||
                 (phrased_ && first_ == count_ - 1))) {
                auto sil = std::make_unique<SilItem>();
                sil->duration = w.pause;
                insertItemAfter(silAfter, std::move(sil), 0);
            }
            // Inserted after the silence yet at the same place, so the mark ends up in front of
            // it. If there is a marker, the mark goes before that instead.
            if (w.mel >= 0 && !w.melGiven) {
                auto mel = std::make_unique<SgmItem>();
                mel->code = SGM_MEL;
                mel->number = w.mel;
                if (marker)
                    insertItemBefore(marker, std::move(mel), 0);
                else
                    insertItemAfter(silAfter, std::move(mel), 0);
            }
            w.clear();
            // Keeps the bracket's start from pointing at a word already released.
            if (bracketStart_ == first_)
                bracketStart_++;
            first_++;
        }
        return true;
    });
    // All words are out, so the indices start from 0 again; the stored positions would otherwise
    // point into the old list.
    if (first_ == count_) {
        words_.clear();
        first_ = count_ = 0;
        lastBoundary_ = -1;
        if (phrased_)
            bracketStart_ = -1;
        clearGroups();
    }
}

// Classifies the last of the count words by its mark; a word without a punctuation tag has no
// class. It serves cp1252 as well, since marks_ was filled for the voice's encoding. The order of
// the tests matters: "..." must be caught as a pause before the test for a leading "." makes it a
// full stop.
int16_t PromotModule::punctuationClassUtf8(const PromotWord *words, int count) const {
    const PromotWord &w = words[count - 1];
    if (!tagSet.matchList(punctuationTag(), w.tag.c_str()))
        return PUNCT_CLASS_NONE;
    const char *text = w.text.c_str();
    foldedText_.clear();
    foldWord(charset_, text, w.text.size(), foldedText_);
    if (marks_[MARKS_PAUSE].holds(foldedText_) || std::strncmp(text, "..", 2) == 0)
        return PUNCT_CLASS_PAUSE;
    if (marks_[MARKS_OPENING].holds(foldedText_))
        return PUNCT_CLASS_OPENING;
    if (marks_[MARKS_CLOSING].holds(foldedText_))
        return PUNCT_CLASS_CLOSING;
    if (marks_[MARKS_EXCLAMATION].holds(foldedText_) || text[0] == '!')
        return PUNCT_CLASS_EXCLAMATION;
    if (marks_[MARKS_QUESTION].holds(foldedText_))
        return PUNCT_CLASS_QUESTION;
    if (text[0] == '.')
        return PUNCT_CLASS_FULL_STOP;
    return PUNCT_CLASS_NONE;
}

// Gives a pause of 50 to the last word of the last group and leaves the other groups alone. count
// must be at least 1, which runPhrasing ensures.
void PromotModule::weightGroupsDefault(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    words[static_cast<size_t>(groups[static_cast<size_t>(count - 1)].lastWord)].pause = 50;
}

// Sets melody and pause at each group's end from its closing punctuation, with pauseKind as the
// base level: with 3, a question gets 4 and a full stop 5, both with a pause of 150. Ends that
// match no case keep their values.
void PromotModule::setGroupEnds(std::vector<PromotWord> &words,
                                const std::vector<PromotGroup> &groups, int count,
                                int16_t pauseKind) const {
    int previous = -1;
    for (int j = 0; j < count; j++) {
        const int end = groups[static_cast<size_t>(j)].lastWord;
        if (end < 0 || end < previous)
            continue;
        // Counts the group's words: with previous at -1 and end at 3 there are 4. A comma, a
        // bracket or a quote needs n above 1, so a group made of the mark alone gets no break from
        // it.
        const int n = end - previous;
        // A group without words of its own is classified by the previous group's last word.
        const int16_t cls = punctuationClassUtf8(words.data() + previous + 1, n);
        previous = end;
        PromotWord &w = words[static_cast<size_t>(end)];
        if (cls == PUNCT_CLASS_QUESTION) {
            w.mel = static_cast<int16_t>(pauseKind + 1);
            w.pause = 150;
        } else if (n > 1 && (cls == PUNCT_CLASS_PAUSE || cls == PUNCT_CLASS_CLOSING)) {
            w.mel = pauseKind;
            w.pause = 100;
        } else if (n > 1 && cls == PUNCT_CLASS_OPENING) {
            w.mel = pauseKind;
            w.pause = 50;
        } else if (cls == PUNCT_CLASS_EXCLAMATION || cls == PUNCT_CLASS_FULL_STOP) {
            w.mel = static_cast<int16_t>(pauseKind + 2);
            w.pause = 150;
        }
    }
}

// Gives each word a melody level: 1 for a clitic, 2 for other tagged words, pauseKind where the
// weighting left a pause before the end. Words without a tag, or matching both "I" and "F", stay
// at 0.
void PromotModule::setCliticBreakStrengths(std::vector<PromotWord> &words,
                                           const std::vector<PromotGroup> &groups, int count,
                                           std::span<const char *const> clitics,
                                           int16_t pauseKind) const {
    const int last = groups[static_cast<size_t>(count - 1)].lastWord;
    for (int i = 0; i <= last; i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        w.mel = 0;
        if (w.pause != 0 && i < last) {
            w.mel = pauseKind;
            continue;
        }
        if (w.tag.empty())
            continue;
        bool clitic = false;
        for (const char *pattern : clitics)
            if (tagSet.matchList(pattern, w.tag.c_str()) == 1) {
                clitic = true;
                break;
            }
        if (clitic)
            w.mel = 1;
        else if (tagSet.matchList("I", w.tag.c_str()) != 1 ||
                 tagSet.matchList("F", w.tag.c_str()) != 1)
            w.mel = 2;
    }
    // Must come last, as the loop above resets every level up to the last group's end and would
    // wipe out those set by punctuation.
    setGroupEnds(words, groups, count, pauseKind);
}

int32_t PromotModule::firstPronunciationVowels(const char *xsc) const {
    // Running text brings the same transcriptions again and again.
    const size_t length = xsc ? std::strlen(xsc) : 0;
    // Empty and very long transcriptions bypass the memo; countFirstVowels also accepts a null
    // one.
    if (length == 0 || length > VOWEL_TEXT_MAX)
        return countFirstVowels(xsc);
    return vowelMemo_.answer(std::string_view(xsc, length), [&] { return countFirstVowels(xsc); });
}

} // namespace tessivane
