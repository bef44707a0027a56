/*
 * Gives French phonemes their duration and pitch. Incoming items are gathered into groups that
 * close at a pause, a strong boundary mark or a length limit. A closed group is cut into words at
 * its MEL marks, and each phoneme gets one segment. Duration is an intrinsic value scaled by table
 * percentages chosen from position and neighbours, then by a factor for group length; pitch
 * follows the contour of the word's MEL. The last pitch and last vowel class pass from word to
 * word, so order matters. init must load the tables before items arrive, and flush closes the open
 * group.
 */
#include "modules/fr/fr_prosodial.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"

namespace tessivane {

namespace {

// These are the classes stored in PhoItem, numbered differently from those of the phonotactic
// check, where 2 is a consonant and 0 or 3 a vowel.
constexpr int32_t CLASS_CONSONANT = 1;
constexpr int32_t CLASS_VOWEL = 2;

bool labelIs(const PhoItem *p, const char *name) {
    return p->label && std::strcmp(p->label.get(), name) == 0;
}

const SgmItem *asSgm(const Item *item) {
    return item && item->type == ITEM_SGM ? static_cast<const SgmItem *>(item) : nullptr;
}

// A silence of duration 0 is no pause: it neither closes a group nor affects timing.
bool isPause(const Item *item) {
    return item->type == ITEM_SIL && static_cast<const SilItem *>(item)->duration != 0;
}

// A syllable mark numbered -1 is not counted, which keeps the group and word syllable counts in
// step with each other.
bool isSyllableEnd(const Item *item) {
    const SgmItem *sgm = asSgm(item);
    return sgm && sgm->code == SGM_SLB && sgm->number != -1;
}

template <class T> std::unique_ptr<T> makeSettings(const Reporter *owner) {
    auto settings = std::unique_ptr<T>(new (std::nothrow) T(owner));
    if (!settings)
        fail(owner, ERR_MEMORY, "fr_prosodial: out of memory");
    return settings;
}

} // namespace

FrProsodialModule::FrProsodialModule(const Reporter *owner) : ProcessingModule(owner) {}

void FrProsodialModule::init() {
    vowelTable = makeSettings<DurMinMax>(this);
    vowelTable->load(getFileParam("data.voy"), 0);
    consonantTable = makeSettings<DurMinMax>(this);
    consonantTable->load(getFileParam("data.con"), 1);
    // The intrinsic durations are loaded with the column lists of both tables, so the vowel and
    // consonant tables must be loaded first.
    intrinsic = makeSettings<DurInt>(this);
    intrinsic->load(getFileParam("durint"), getPhonemeList(), vowelTable->getColumns(),
                    consonantTable->getColumns());
    marks = makeSettings<Donmark>(this);
    marks->load(getFileParam("donmark"));
    contours = makeSettings<Donmel>(this);
    contours->load(getFileParam("donmel"));
    reset();
}

void FrProsodialModule::reset() {
    anchor = nullptr;
    groupSyllableCount = 0;
    wordSyllables = 0;
    pausePending = 0;
    // Zero stands for no pitch yet; the next phoneme timed then takes its starting pitch from the
    // contour.
    lastPitch = 0;
    phraseBreak = 0;
    lastVowelClass = 0;
    // The first word after a reset is treated as if a pause came before it.
    afterPause = 1;
    mel = -1;
    rateFactor = 1.0;
}

void FrProsodialModule::purge() {
    reset();
}

void FrProsodialModule::flush() {
    // A null end runs the group to the end of the item list, so words still waiting are timed
    // before the state is cleared.
    processGroup(nullptr);
    reset();
}

void FrProsodialModule::voiceChange(int) {}

void FrProsodialModule::processItem(Item *item) {
    if (!item)
        return;
    if (!anchor) {
        // The group's first item is locked here and unlocked at the end of processGroup, which
        // locks the opening item of the next group if it already has one.
        lockItem(item);
        anchor = item;
    }
    if (item->type == ITEM_SIL) {
        // A pause is only noted. The item after it closes the group, because that item decides
        // whether the group ends in a phrase break.
        if (static_cast<SilItem *>(item)->duration != 0)
            pausePending = 1;
        return;
    }
    if (const SgmItem *sgm = asSgm(item)) {
        if (sgm->code >= SGM_STG || pausePending) {
            phraseBreak = sgm->code >= SGM_PHR ? 1 : 0;
            // A strong mark belongs to the group it closes, hence the null end. A weaker mark
            // after a pause already belongs to the next group, so the walk stops before it.
            processGroup(sgm->code >= SGM_STG ? nullptr : item);
        }
        if (isSyllableEnd(item)) {
            // Counted after processGroup, which zeroes the count, so a syllable mark that opens a
            // new group is counted there.
            ++groupSyllableCount;
        } else if (sgm->code == SGM_MEL && groupSyllableCount >= MAX_GROUP_SYLLABLES) {
            // An overlong group is cut at a MEL, so the cut falls on a word end and not inside a
            // word.
            phraseBreak = 0;
            processGroup(nullptr);
        }
        pausePending = 0;
        return;
    }
    if (pausePending) {
        phraseBreak = 0;
        processGroup(item);
    }
    pausePending = 0;
}

void FrProsodialModule::processGroup(Item *end) {
    int n = groupSyllableCount;
    // Short groups are spoken more slowly: durations are multiplied by 1.1 for one syllable and by
    // 0.96 for eleven or more. A phrase break raises the lower factors, so nine syllables get 1.02
    // instead of 0.98.
    rateFactor = n <= 1 ? 1.1 : n <= 4 ? 1.04 : n <= 7 ? 1.02 : n <= 10 ? 0.98 : 0.96;
    if (phraseBreak && rateFactor < 1.06)
        rateFactor = n <= 8 ? 1.04 : 1.02;

    wordSyllables = 0;
    Item *start = nullptr;
    bool seenPhoneme = false, pauseInWord = false;
    for (Item *item = getFirstItem(); item && item != end; item = getNextItem(item)) {
        if (!start)
            start = item;
        if (item->type == ITEM_PHO) {
            seenPhoneme = true;
        } else if (isPause(item)) {
            // A pause before the word's first phoneme affects this word; one after it is held in
            // pauseInWord and handed to the next word at the MEL.
            if (seenPhoneme)
                pauseInWord = true;
            else
                afterPause = 1;
        } else if (const SgmItem *sgm = asSgm(item)) {
            if (sgm->code == SGM_MEL) {
                if (!seenPhoneme) {
                    reportWarning("Dangling MEL (no preceding PHOs).");
                    // start and the syllable count are left alone, so the items passed so far join
                    // the next word.
                    continue;
                }
                mel = sgm->number == 80 ? 39 : sgm->number;
                processWord(start, item);
                // Must run before wordSyllables is cleared, because the answer for mel 40 depends
                // on it. After a special mel, afterPause keeps its old value.
                if (isOrdinaryMel())
                    afterPause = pauseInWord;
                start = getNextItem(item);
                wordSyllables = 0;
                seenPhoneme = pauseInWord = false;
            } else if (isSyllableEnd(item)) {
                ++wordSyllables;
            }
        }
    }
    // Phonemes left after the last MEL are still timed, with contour 0, so that none goes out
    // without a segment.
    if (seenPhoneme) {
        reportWarning("Missing MEL at end of group.");
        mel = 0;
        processWord(start, end);
    }
    if (anchor)
        unlockItem(anchor);
    anchor = nullptr;
    if (end) {
        lockItem(end);
        anchor = end;
    }
    groupSyllableCount = 0;
}

// Special contours take their own, simpler duration classes in timePhoneme. Contour 40 is special
// only on a word of one syllable.
bool FrProsodialModule::isOrdinaryMel() const {
    return !(mel == 6 || mel == 29 || mel == 55 || (mel == 40 && wordSyllables == 1));
}

// Maps syllable s of n to one of five contour columns. Up to five syllables map one to one; in
// longer words the last two keep columns 3 and 4 and the inner ones share column 2. For n = 7 the
// columns are 0, 1, 0, 2, 2, 3, 4.
int FrProsodialModule::syllableColumn(int s, int n) {
    if (n <= 5 || s <= 2)
        return s - 1;
    if (s == 3)
        return 0;
    if (s < n - 1)
        return 2;
    return s - n + 4;
}

void FrProsodialModule::processWord(Item *start, Item *end) {
    if (wordSyllables < 1) {
        reportWarning("Missing SLB in word");
        // At least one syllable is needed, since wordSyllables - 1 is used as the contour row.
        wordSyllables = 1;
    }
    int s = 1;
    bool firstPhoneme = true;
    if (afterPause)
        lastPitch = 0;
    int lastVowel = 0;
    for (Item *item = start; item && item != end; item = getNextItem(item)) {
        if (isSyllableEnd(item)) {
            // The mark ends a syllable, so s is the syllable of the phonemes that follow it.
            ++s;
        } else if (item->type == ITEM_PHO) {
            timePhoneme(static_cast<PhoItem *>(item), s, firstPhoneme, lastVowel);
            firstPhoneme = false;
        }
    }
    // Stored only after the loop, so that during a word lastVowelClass still describes the last
    // vowel of the word before. A word without vowels leaves 0.
    lastVowelClass = lastVowel;
}

void FrProsodialModule::timePhoneme(PhoItem *p, int s, bool firstPhoneme, int &lastVowel) {
    // A word of one syllable counts as last, not first. A phoneme after the final syllable mark
    // has s above wordSyllables and so counts as middle.
    const bool first = s == 1 && wordSyllables != 1;
    const bool last = s == wordSyllables;
    const bool middle = !first && !last;
    const bool prevLong = lastVowelClass >= 5 && lastVowelClass <= 11;
    const bool vowel = p->phonemeClass == CLASS_VOWEL;
    const bool ordinary = isOrdinaryMel();

    // x is the duration class that selects the percentages in the vowel or consonant table; the
    // same number means different things in the two.
    int x = 0;
    float f = 1.0f;
    if (vowel) {
        if (!ordinary)
            x = firstPhoneme && !prevLong ? 13 : first && afterPause ? 9 : 10;
        else if (first)
            x = firstPhoneme && !prevLong           ? 11
                : phonemeClassAt(p, 1, CLASS_VOWEL) ? 11
                : afterPause                        ? 6
                                                    : 7;
        else if (middle)
            x = phonemeClassAt(p, 1, CLASS_VOWEL) && s == wordSyllables - 1 ? 11 : s % 2 ? 5 : 8;
        else if (labelIs(p, "E"))
            x = pauseFollows(p) ? 3 : 8;
        else {
            x = marks->getFinalVowelClass(mel);
            if (x == 3 && pauseAfterWord(p))
                x = 12;
            // Only the full vowel of a last syllable is scaled by what closes the syllable;
            // elsewhere f stays 1.
            f = vowelCoefficient(p, x);
        }
        lastVowel = x;
    } else if (!ordinary) {
        x = firstPhoneme && (afterPause || !prevLong) ? 1 : 0;
    } else if (!inConsonantRun(p, 2)) {
        if (first)
            x = !firstPhoneme ? 2 : afterPause ? 3 : phonemeClassAt(p, -1, CLASS_CONSONANT) ? 4 : 2;
        else if (middle)
            x = 9;
        else if (isWordFinal(p))
            x = pauseAfterWord(p)                       ? 8
                : marks->getPauLen(mel) > 1             ? 12
                : phonemeClassAt(p, 1, CLASS_CONSONANT) ? 10
                                                        : 6;
        else
            x = pauseAfterWord(p)                                 ? 7
                : marks->getPauLen(mel) > 1                       ? 12
                : wordSyllables == 1 && (!prevLong || afterPause) ? 3
                                                                  : 6;
    } else if (first && firstPhoneme) {
        PhoItem *next = nextPho(p);
        x = !afterPause ? 10 : next && (next->subclass == 6 || next->subclass == 8) ? 3 : 2;
    } else if (last && pauseAfterWord(p)) {
        x = isWordFinal(p) ? 8 : 5;
    } else if (last && isWordFinal(p)) {
        x = 4;
    } else {
        bool big = inConsonantRun(p, 3);
        bool afterVowel = phonemeClassAt(p, -1, CLASS_VOWEL);
        // In a run of three after a vowel, the first consonant gets 4 and the others 13; in a run
        // of two they get 10 and 4.
        x = afterVowel ? (big ? 4 : 10) : (big ? 13 : 4);
    }

    int32_t d = intrinsic->getPhonemeDuration(p->index);
    int32_t g = intrinsic->getPhonemeValue(p->index);
    if (vowel) {
        PhoItem *next = nextPho(p);
        if (next && p->subclass == 5 && next->phonemeClass != CLASS_VOWEL && next->subclass == 5 &&
            !(last && pauseAfterWord(p)))
            d -= 20;
    }
    // Inner syllables of words with more than five syllables are shortened before the percentages
    // apply.
    if (wordSyllables > 5 && middle)
        d -= vowel ? 20 : 30;
    DurMinMax &table = vowel ? *vowelTable : *consonantTable;
    int32_t lo = table.getMin(x, g);
    int32_t hi = table.getMax(x, g);
    // The products in 64 bits: the tables' percentages are not bounded.
    float a = static_cast<float>(int64_t(d) * hi) / 100 + static_cast<float>(int64_t(d) * lo) / 100;
    // The factor 0.5 turns the sum of both percentages into their mean: d = 80 with 90 and 110
    // gives 160, then 80, and 83 at rate 1.04. Regrouping the float products can change the
    // truncated result.
    float duration = vowel ? (static_cast<float>(rateFactor) * f) * a * 0.5f
                           : (a * static_cast<float>(rateFactor)) * 0.5f;
    if (!vowel && labelIs(p, "R")) {
        PhoItem *prev = prevPho(p);
        if (prev && prev->phonemeClass != CLASS_VOWEL &&
            (prev->subclass == 5 || prev->subclass == 6))
            duration += 30;
    }
    if (mel == 50 || mel == 54) {
        if (last)
            duration += vowel ? 50 : 40;
        else if (middle)
            duration += 10;
    }
    // Short intrinsic durations less the reductions above may go below zero.
    int32_t length = static_cast<int32_t>(duration);
    length = std::clamp<int32_t>(length, 0, 32767);

    // Words of one to four syllables have a contour row each; five or more share row 4.
    int row = std::min(wordSyllables - 1, 4);
    // A phoneme after the word's last syllable mark (a consonant that closes the syllable of
    // the next word) takes the last column instead of one past the contour.
    int col = std::clamp(syllableColumn(s, wordSyllables), 0, 4);
    int n = voicedBeforeVowel(p);
    if (lastPitch == 0)
        lastPitch = contours->getStartPitch(mel, row, col) - 5 * n;
    int start = 0, end = 0;
    if (p->flags == 0) {
        start = end = 0;
    } else if (!vowel || labelIs(p, "E")) {
        start = lastPitch;
        // Each step covers an equal share of the distance left to the vowel's starting pitch. From
        // 100 to 120 with n = 2 this phoneme ends at 110, and the next, with n = 1, reaches 120.
        end = n > 0 ? start + (contours->getStartPitch(mel, row, col) - start) / n : start;
    } else {
        start = contours->getStartPitch(mel, row, col);
        end = contours->getEndPitch(mel, row, col);
    }
    auto segments = std::unique_ptr<PhoSegment[]>(new (std::nothrow) PhoSegment[1]);
    if (!segments)
        fail(this, ERR_MEMORY, "fr_prosodial: out of memory");
    // The segment holds the change in pitch, not the pitch reached; the absolute starting pitch
    // goes into startValue.
    segments[0] = {-1, static_cast<uint16_t>(length), static_cast<int16_t>(end - start), 0};
    p->segments = std::move(segments);
    p->segmentCount = 1;
    p->startValue = static_cast<int16_t>(start);
    p->startAux = 0;
    // A phoneme with flags 0 has no pitch and leaves lastPitch alone, so the next pitched one
    // continues from the earlier value.
    if (end != 0)
        lastPitch = end;
}

// Shortens a vowel by the phonemes that close its syllable: first is the one right after it, last
// the final non-vowel before the syllable mark. With g = 2, a first of subclass 5 gives 0.9, and a
// different last labelled R lowers that to 0.85.
float FrProsodialModule::vowelCoefficient(PhoItem *vowel, int x) const {
    if (x >= 5 && x <= 11)
        return 1.0f;
    int32_t g = intrinsic->getPhonemeValue(vowel->index);
    const PhoItem *first = nullptr, *last = nullptr;
    for (Item *item = getNextItem(vowel); item; item = getNextItem(item)) {
        if (const SgmItem *sgm = asSgm(item)) {
            if (sgm->code >= SGM_SLB)
                break;
            continue;
        }
        if (item->type != ITEM_PHO)
            continue;
        const PhoItem *pho = static_cast<const PhoItem *>(item);
        if (!first)
            first = pho;
        if (pho->phonemeClass != CLASS_VOWEL)
            last = pho;
    }
    if (!first)
        return 1.0f;
    // Without a closing consonant, last falls back to a vowel, which the next test reports and
    // leaves unscaled.
    if (!last)
        last = first;
    if (last->phonemeClass == CLASS_VOWEL) {
        reportWarning("Last phon in syllable is not consonant: %s",
                      last->label ? last->label.get() : "");
        return 1.0f;
    }
    const bool firstStop = first->phonemeClass != CLASS_VOWEL && first->subclass == 5;
    float r;
    if (firstStop)
        r = g == 4 ? 0.7f : g == 3 ? 0.8f : 0.9f;
    else if (labelIs(last, "R"))
        r = 0.9f;
    else if (last->subclass == 6)
        r = g == 2 ? 0.9f : 0.8f;
    else if (last->subclass == 8 || last->subclass == 3)
        r = (g == 1 || g == 4) && x == 0 ? 0.8f : 1.0f;
    else
        r = 0.9f;
    if (first != last && first->phonemeClass != CLASS_VOWEL) {
        if (last->subclass == 3 || labelIs(last, "R")) {
            if (r > 0.8f)
                r = 0.85f;
        } else if ((first->subclass == 2 || first->subclass == 3) && g == 4) {
            if (r > 0.8f)
                r = 0.75f;
        }
    }
    return r;
}

PhoItem *FrProsodialModule::nextPho(const Item *item) const {
    Item *next = getNextItemOfType(item, ITEM_PHO);
    return static_cast<PhoItem *>(next);
}

PhoItem *FrProsodialModule::prevPho(const Item *item) const {
    Item *prev = getPrevItemOfType(item, ITEM_PHO);
    return static_cast<PhoItem *>(prev);
}

// True when a MEL comes before any further phoneme. Without a MEL up to the end of the list the
// answer is false.
bool FrProsodialModule::isWordFinal(const Item *p) const {
    for (Item *item = getNextItem(p); item; item = getNextItem(item)) {
        if (item->type == ITEM_PHO)
            return false;
        if (const SgmItem *sgm = asSgm(item); sgm && sgm->code == SGM_MEL)
            return true;
    }
    return false;
}

// Counts p and the consonants on both sides of it. Any SGM item ends the run, so clusters are not
// joined across a syllable mark, while silences are passed over.
bool FrProsodialModule::inConsonantRun(const PhoItem *p, int n) const {
    if (p->phonemeClass != CLASS_CONSONANT)
        return false;
    int count = 1;
    for (Item *item = getPrevItem(p); item; item = getPrevItem(item)) {
        if (item->type == ITEM_SGM)
            break;
        if (item->type != ITEM_PHO)
            continue;
        if (static_cast<PhoItem *>(item)->phonemeClass != CLASS_CONSONANT)
            break;
        ++count;
    }
    for (Item *item = getNextItem(p); item; item = getNextItem(item)) {
        if (item->type == ITEM_SGM)
            break;
        if (item->type != ITEM_PHO)
            continue;
        if (static_cast<PhoItem *>(item)->phonemeClass != CLASS_CONSONANT)
            break;
        ++count;
    }
    return count >= n;
}

// Looks only as far as the next phoneme, but passes any marks on the way, the MEL included.
bool FrProsodialModule::pauseFollows(const Item *p) const {
    for (Item *item = getNextItem(p); item && item->type != ITEM_PHO; item = getNextItem(item))
        if (isPause(item))
            return true;
    return false;
}

// Can be asked from any phoneme of the word: the search runs over the rest of the word and stops
// at the first phoneme after its MEL. A pause inside the remaining word counts too.
bool FrProsodialModule::pauseAfterWord(const Item *p) const {
    bool metMel = false;
    for (Item *item = getNextItem(p); item; item = getNextItem(item)) {
        if (isPause(item))
            return true;
        if (const SgmItem *sgm = asSgm(item); sgm && sgm->code == SGM_MEL)
            metMel = true;
        else if (item->type == ITEM_PHO && metMel)
            return false;
    }
    return false;
}

// Steps over phonemes only, so the neighbour may lie in another syllable or word. Offset 0, or too
// few phonemes, gives false.
bool FrProsodialModule::phonemeClassAt(const Item *p, int offset, int wanted) const {
    const Item *item = p;
    for (int k = 0; k < std::abs(offset) && item; ++k)
        item = offset > 0 ? nextPho(item) : prevPho(item);
    return item && item != p && static_cast<const PhoItem *>(item)->phonemeClass == wanted;
}

// Counts phonemes with nonzero flags from p itself up to the next vowel not labelled E. A full
// vowel gives 0; a mark or the list's end before such a vowel gives -1, which callers must keep
// apart from a count.
int FrProsodialModule::voicedBeforeVowel(PhoItem *p) const {
    int count = 0;
    for (Item *item = p; item; item = getNextItem(item)) {
        if (item->type == ITEM_SGM)
            return -1;
        if (item->type != ITEM_PHO)
            continue;
        auto *pho = static_cast<PhoItem *>(item);
        if (pho->phonemeClass == CLASS_VOWEL && !labelIs(pho, "E"))
            return count;
        if (pho->flags != 0)
            ++count;
    }
    return -1;
}

ProcessingModule *createFrProsodialModule(const Reporter *owner) {
    // Returns null when memory runs out, so the caller has to check the result.
    return new (std::nothrow) FrProsodialModule(owner);
}

} // namespace tessivane
