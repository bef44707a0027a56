/*
 * Turns phonemes and dictionary units into lists of signal periods to play, with a pitch and an
 * energy factor per entry, so that the units take on the requested timing and pitch. A unit
 * straddles two phonemes: its left half ends the phoneme just received and its right half begins
 * the next, so the right half waits in previousRight until the following unit arrives. The path
 * for a unit is to read its segment, insert a frames item, compute targets, store them, then shift
 * the halves. Time that whole periods cannot render moves on in timeCarry, and silence time in
 * silenceBalance. An ITEM_PITCH has to come before the first phoneme, unit or non-empty silence.
 */
#include "modules/signal/rgl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

// Pitch factors kept inside what a Q12 factor can say, so that the repetition loop always ends.
constexpr float MIN_PITCH_FACTOR = 1.0f / 16;
constexpr float MAX_PITCH_FACTOR = 8.0f;
// Bounds a target list's capacity, because saveFrames stores the list's size in a 16-bit signed
// count.
constexpr size_t LIST_LIMIT = 32767;

// Builds the value from bytes, low byte first, so neither the host's byte order nor the alignment
// of p matters.
int16_t le16(const uint8_t *p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// The bytes are widened to unsigned before shifting; a top byte of 0x80 or more shifted by 24
// would overflow a signed int.
int32_t le32(const uint8_t *p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

// Saturates to the 16-bit range and drops any fraction toward zero: 40000 gives 32767. NaN has to
// be caught first, since std::clamp would let it through to an undefined conversion.
int16_t roundToInt16(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

RglModule::RglModule(const Reporter *owner) : ProcessingModule(owner) {}

RglModule::~RglModule() = default;

// Encodes a factor in Q12, rounding down: 1.0 gives 4096 and 1.5 gives 6144. Factors above about
// 7.9998 saturate at 32767, which includes MAX_PITCH_FACTOR itself.
int16_t RglModule::storeFactor(float factor) {
    // Written as a negated comparison so that NaN gives 0 too, as zero and negative factors do.
    if (!(factor > 0))
        return 0;
    if (factor > 32767.0f / 4096.0f)
        return 32767;
    return static_cast<int16_t>(std::floor(factor * 4096.0f));
}

void RglModule::init() {
    state = prosodyState = 0;
    rightList.clear();
    leftList.clear();
    previousRight.clear();
    currentLeft.clear();
    currentRight.clear();
    correlation = getBoolParam("correlation") != 0;
    smoothF0 = getBoolParam("lissage_FO") != 0;
    smoothEnergy = getBoolParam("lissage_energie") != 0;
    // -1 means that no ITEM_PITCH has arrived yet; requirePitchMode tests for it.
    pitchMode = -1;
    pitchScale = 1;
    pitchOffset = 0;
    segmentation = makeOwned<DicoSegmentation>(this);
    const bool paged = getBoolParamDefault("pagedFileMapping", 1) != 0;
    segmentation->open(getFileParam("sgm"), paged);
    // In samples per second; period lengths in samples are turned into milliseconds with it.
    frequency = static_cast<float>(segmentation->getFrequency());
}

void RglModule::requirePitchMode() {
    if (pitchMode == -1)
        fail(this, ERR_MISUSE, "Pitch mode is not initialized.");
}

// A prosody item only marks a change as pending: 2 for a start, 3 for an end. The next phoneme,
// unit or non-empty silence makes it effective here, as 1 or 0. The state decides whether flush
// reports a silence imbalance.
void RglModule::advanceProsody() {
    if (prosodyState == 2)
        prosodyState = 1;
    else if (prosodyState == 3)
        prosodyState = 0;
}

void RglModule::processItem(Item *item) {
    if (!item)
        return;
    switch (item->type) {
    case ITEM_PHO:
    case ITEM_UAC_ID_POL:
        requirePitchMode();
        advanceProsody();
        buildUnitFrames(item);
        break;
    case ITEM_SIL: {
        auto *sil = static_cast<SilItem *>(item);
        if (sil->duration == 0)
            break;
        requirePitchMode();
        // A silence belongs between chains of units. In the middle of one, the unfinished items
        // are flushed first, which also clears the time balances.
        if (state != 0) {
            flush();
            state = 0;
            reportWarning("received ITEM_SIL out of state IDLE");
        }
        advanceProsody();
        // A second silence in a row means that no unit will shorten the earlier one, so that one
        // is let go at its present length.
        if (pendingSilent)
            unlockItem(pendingSilent);
        pendingSilent = nullptr;
        // Folds the time left over from the last units into this silence. With 100 ms asked for, a
        // carry of 0.3 and a balance of 0, the item gets 100 and 0.3 stays in the balance. A total
        // below 0.5 makes no item and waits for a later silence.
        silenceBalance = static_cast<float>(sil->duration) + timeCarry + silenceBalance;
        timeCarry = 0;
        if (silenceBalance >= 0.5f) {
            // The cap keeps the float within int32_t, where the conversion is defined.
            const int32_t d = static_cast<int32_t>(std::min(silenceBalance + 0.5f, 2.0e9f));
            auto pho = makeOwned<PhoItem>();
            pho->samples = d;
            silenceBalance -= static_cast<float>(d);
            PhoItem *raw = pho.get();
            insertItemBefore(sil, std::move(pho), 1);
            // Kept so that computePitchTargets can still shorten the silence by the left half of
            // the unit that follows it.
            pendingSilent = raw;
        }
        unlockItem(sil);
        break;
    }
    case ITEM_PITCH: {
        auto *pitch = static_cast<PitchItem *>(item);
        pitchScale = pitch->value1;
        pitchOffset = pitch->value2;
        // Selects what coefficientPitch works from: 0 follows the phonemes' pitch targets, 1
        // applies the scale and offset to the natural pitch.
        pitchMode = pitch->mode == 1 ? 0 : 1;
        break;
    }
    case ITEM_PROSODY: {
        auto *prosody = static_cast<ProsodyItem *>(item);
        if (prosody->duration != 0) {
            if (prosodyState != 1)
                prosodyState = 2;
        } else if (prosodyState != 0) {
            prosodyState = 3;
        }
        break;
    }
    default:
        break;
    }
}

// Accepts phonemes and units in strict alternation. 0 awaits the first phoneme, 1 its unit, 2 the
// next phoneme, 3 that phoneme's unit, and 4 the phoneme that closes the chain. An item out of
// turn is unlocked without changing the state.
void RglModule::buildUnitFrames(Item *item) {
    const bool pho = item->type == ITEM_PHO;
    auto *unit = pho ? nullptr : static_cast<UacIdPolItem *>(item);
    switch (state) {
    case 0:
        if (pho) {
            lockItem(item);
            state = 1;
        } else {
            unlockItem(item);
        }
        break;
    case 1:
        if (pho)
            unlockItem(item);
        else
            unitStep(unit, 1);
        break;
    case 2:
        if (pho) {
            lockItem(item);
            state = 3;
        } else {
            unlockItem(item);
        }
        break;
    case 3:
        if (pho)
            unlockItem(item);
        else
            unitStep(unit, 3);
        break;
    case 4:
        unlockItem(item);
        if (pho)
            state = 0;
        break;
    default:
        fail(this, ERR_MISUSE, "rgl: unknown state %d", state);
    }
}

// Bit 1 of flags stands for this unit's left half and bit 2 for the previous unit's right half.
// The first unit of a chain passes 1, as nothing precedes it; later ones pass 3, the two halves
// that make up the current phoneme. Targets must be computed before shiftHalves, which overwrites
// the halves they come from.
void RglModule::unitStep(UacIdPolItem *unit, int flags) {
    lockItem(unit);
    readSegment(unit);
    if (state == 1)
        timeCarry = 0;
    createUnitFrames(unit);
    computePitchTargets(flags);
    storeTargets(flags);
    shiftHalves(flags);
    if (unit->next != 0) {
        state = 2;
    } else {
        // No unit follows, so the right half just shifted into previousRight gets its targets now,
        // on its own. Saving them completes and unlocks the last frames item.
        computePitchTargets(2);
        UacFacItem *newest = nullptr, *before = nullptr;
        findPendingFrames(newest, before);
        saveFrames(newest, 1);
        shiftHalves(2);
        state = 4;
    }
    unlockItem(unit);
}

void RglModule::readSegment(UacIdPolItem *unit) {
    FilePart part = segmentation->getSegment(unit->offSgm);
    // Gives the part back on every way out, including the throws from fail and invalid.
    struct Release {
        const DicoSegmentation &s;
        FilePart &p;
        ~Release() { s.releasePart(p); }
    } release{*segmentation, part};
    const uint8_t *r = part.data;
    if (!r || part.size < DICO_SEGMENT_HEAD_SIZE)
        fail(this, ERR_MISUSE, "read invalid segment from acoustic dictionary");
    // nL counts the left periods and nT the values after the head: one starting value, nL left
    // periods, then nR - 1 right periods. With nL = 3 and nT = 6, values 1 to 3 are left periods
    // and 4 and 5 right ones.
    const int nL = le16(r + 12);
    const int nT = static_cast<uint16_t>(le16(r + 14));
    const int nR = nT - nL;
    auto invalid = [&] {
        reportWarning("read invalid segment from acoustic dictionary");
        throwError(ERR_MISUSE);
    };
    // These bounds guarantee at least one period in either half, which marks[1] and periods.back()
    // below depend on, and that v reads inside the part.
    if (nL < 1 || nR < 2 || nT > 32767 ||
        part.size < static_cast<size_t>(DICO_SEGMENT_HEAD_SIZE) + 2u * static_cast<size_t>(nT))
        invalid();
    auto v = [&](int k) { return static_cast<int>(le16(r + DICO_SEGMENT_HEAD_SIZE + 2 * k)); };
    try {
        HalfUnit &left = currentLeft;
        left.clear();
        left.offSig = le32(r);
        left.lg = le32(r + 4);
        left.offsigUt = static_cast<uint16_t>(le16(r + 16));
        left.energy = le16(r + 8);
        left.marks.reserve(static_cast<size_t>(nL) + 1);
        left.periods.reserve(static_cast<size_t>(nL));
        int64_t pos = 0;
        bool voicing = v(0) == 0;
        left.marks.push_back({0, static_cast<uint8_t>(voicing)});
        // Appends one period. The sign carries the voicing and the magnitude the length in
        // samples: at 16000 Hz, 160 is a voiced 10 ms period and -160 an unvoiced one. pos and
        // voicing are shared between calls, so the periods have to be read in order.
        auto period = [&](HalfUnit &half, int value) {
            const int length = std::abs(value);
            pos += length;
            if (pos > INT32_MAX)
                invalid();
            const bool voiced = value >= 0;
            const float duration = static_cast<float>(length) * 1000.0f / frequency;
            // 0 is unvoiced and 1 voiced. 2 marks a period where the voicing changes or that
            // exceeds 40 ms; computeHalfTargets does not repeat or drop such a period, nor change
            // its pitch.
            uint8_t kind = voiced;
            if (voiced != voicing || duration > 40.0f)
                kind = 2;
            voicing = voiced;
            half.marks.push_back({static_cast<int32_t>(pos), static_cast<uint8_t>(voiced)});
            half.periods.push_back({duration, kind});
        };
        for (int k = 1; k <= nL; ++k)
            period(left, v(k));
        // The left half's pitch is taken from its first period and the right half's from its last,
        // because those are the ends that meet inside a phoneme. -1 means unknown.
        left.F0 = left.marks[1].pos > 0 ? frequency / static_cast<float>(left.marks[1].pos) : -1;
        left.duration =
            static_cast<float>(left.marks[static_cast<size_t>(nL)].pos) * 1000.0f / frequency;

        HalfUnit &right = currentRight;
        right.clear();
        right.energy = le16(r + 10);
        right.marks.reserve(static_cast<size_t>(nR));
        right.periods.reserve(static_cast<size_t>(nR) - 1);
        // Right marks count from the join, while voicing carries over, so a change right at the
        // join is still seen.
        pos = 0;
        right.marks.push_back({0, static_cast<uint8_t>(v(nL) >= 0)});
        for (int j = 1; j < nR; ++j)
            period(right, v(nL + j));
        const float lastDuration = right.periods.back().duration;
        right.F0 = lastDuration > 0 ? 1000.0f / lastDuration : -1;
        right.duration = static_cast<float>(right.marks.back().pos) * 1000.0f / frequency;
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

// Joins the two halves into one list of periods with start, length and voicing. It runs before the
// targets are stored, because storeTargets finds the item inserted here as the newest one.
void RglModule::createUnitFrames(UacIdPolItem *unit) {
    const HalfUnit &left = currentLeft, &right = currentRight;
    const size_t nL = left.periods.size(), nR = right.marks.size();
    auto frames = makeOwned<UacFacItem>();
    frames->offSig = left.offSig;
    frames->lg = left.lg;
    frames->offsigUt = left.offsigUt;
    frames->nextUac = unit->next;
    frames->nbTA = static_cast<int16_t>(nL + nR - 1);
    frames->nbTAg = static_cast<int16_t>(nL);
    frames->marks = allocateArray<UacMark>(nL + nR - 1);
    size_t f = 0;
    for (size_t k = 1; k <= nL; ++k)
        frames->marks[f++] = {left.marks[k - 1].pos, left.marks[k].pos - left.marks[k - 1].pos,
                              left.marks[k].voiced};
    // Right marks are relative to the join, so the left half's end is added to give positions
    // within the whole unit.
    const int32_t join = left.marks[nL].pos;
    for (size_t j = 1; j < nR; ++j) {
        const int64_t start = int64_t{join} + right.marks[j - 1].pos;
        frames->marks[f++] = {static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX)),
                              right.marks[j].pos - right.marks[j - 1].pos, right.marks[j].voiced};
    }
    insertItemBefore(unit, std::move(frames), 1);
}

// Finds the last two frames items that still have a nonzero link value. If the last one has none,
// both results are null, even when an older item exists.
void RglModule::findPendingFrames(UacFacItem *&newest, UacFacItem *&before) const {
    newest = before = nullptr;
    Item *last = getLastItemOfType(ITEM_UAC_FAC);
    if (!last || !getLinkValue(last))
        return;
    newest = static_cast<UacFacItem *>(last);
    Item *prev = getPrevItemOfType(last, ITEM_UAC_FAC);
    if (prev && getLinkValue(prev))
        before = static_cast<UacFacItem *>(prev);
}

void RglModule::saveFrames(UacFacItem *frames, int which) {
    if (!frames) {
        reportWarning("no ITEM_UAC_FAC in fifo to save result");
        return;
    }
    const std::vector<UacTarget> &list = which == 0 ? leftList : rightList;
    // At least one element is allocated, so an empty list still gets an array; the count stored
    // beside it says 0.
    auto array = allocateArray<UacTarget>(std::max<size_t>(list.size(), 1));
    std::copy(list.begin(), list.end(), array.get());
    if (which == 0) {
        frames->nbTSg = static_cast<int16_t>(list.size());
        frames->targetsSg = std::move(array);
    } else {
        frames->nbTSd = static_cast<int16_t>(list.size());
        frames->targetsSd = std::move(array);
        // The right list comes last, so the item is complete here and can be unlocked. The left
        // list has to be saved earlier.
        if (correlationJoin && frames->nextUac == 2)
            frames->nextUac = 3;
        unlockItem(frames);
    }
}

void RglModule::storeTargets(int flags) {
    UacFacItem *newest = nullptr, *before = nullptr;
    findPendingFrames(newest, before);
    if (flags == 1) {
        saveFrames(newest, 0);
    } else if (flags == 2) {
        saveFrames(newest, 1);
    } else if (flags == 3) {
        // The right half being timed belongs to the previous unit, so its list goes to the older
        // item and the left list to the newest.
        saveFrames(before, 1);
        saveFrames(newest, 0);
    }
}

// Moves the current right half into the waiting place. The left period count is taken before the
// left half is cleared: the next pass needs it to number the right periods after the left ones.
void RglModule::shiftHalves(int flags) {
    if (flags & 2)
        previousRight.clear();
    if (flags & 1) {
        pendingLeftCount = static_cast<int16_t>(currentLeft.periods.size());
        currentLeft.clear();
    }
    previousRight = std::move(currentRight);
    currentRight.clear();
}

// Forgets the pitch setting as well, so another ITEM_PITCH is required before more phonemes; flush
// keeps it.
void RglModule::purge() {
    pitchMode = -1;
    state = prosodyState = 0;
    pendingSilent = nullptr;
    timeCarry = silenceBalance = 0;
    pitchScale = 1;
    pitchOffset = 0;
    rightList = {};
    leftList = {};
    previousRight.clear();
    currentLeft.clear();
    currentRight.clear();
}

void RglModule::flush() {
    if (pendingSilent)
        unlockItem(pendingSilent);
    pendingSilent = nullptr;
    for (Item *i = getFirstItem(); i;) {
        // Fetched before the item may be removed, after which it could no longer be used to step
        // on.
        Item *next = getNextItem(i);
        if (getLinkValue(i) && i->type != ITEM_UAC_ID_POL)
            removeItem(i, true);
        else
            unlockItem(i);
        i = next;
    }
    state = 0;
    // A positive balance is silence still owed, a negative one silence rendered in excess. Less
    // than half a millisecond is the normal remainder of rounding.
    if (prosodyState == 1 || prosodyState == 3) {
        if (silenceBalance <= -0.5f)
            reportWarning("rendered silence too long by %.2f ms (on flush)",
                          static_cast<double>(-silenceBalance));
        else if (silenceBalance >= 0.5f)
            reportWarning("rendered silence too short by %.2f ms (on flush)",
                          static_cast<double>(silenceBalance));
    }
    timeCarry = silenceBalance = 0;
}

// ---- Pitch targets ----

void RglModule::computePitchTargets(int flags) {
    // When a half is timed alone, the missing neighbour's pitch is set to unknown, which turns off
    // pitch smoothing toward it.
    if (flags == 2)
        currentLeft.F0 = -1;
    if (flags == 1)
        previousRight.F0 = -1;
    rightList.clear();
    leftList.clear();
    const Facts facts = nextPhonemeTargets(flags);
    splitTargets();
    correlationJoin = false;
    // The right half comes first because it starts the phoneme; the time it leaves in timeCarry is
    // then taken up by the left half.
    if (flags & 2) {
        computeHalfTargets(2, facts, rightList);
        if (correlation && facts.phonemeClass == 2)
            correlationJoin = true;
        if (facts.phonemeClass == 0)
            silenceBalance -= previousRight.duration;
    }
    if (flags & 1) {
        computeHalfTargets(1, facts, leftList);
        if (facts.phonemeClass == 0) {
            // The unit's left half replaces the end of the pending silence. With L = 30.4 and 100
            // ms pending, 70 remain and timeCarry drops by 0.4. With 20 pending, the silence is
            // removed and the balance drops by 10.4. With none, the balance drops by all of L.
            const float L = currentLeft.duration;
            const float d = std::floor(L + 0.5f);
            if (pendingSilent && static_cast<float>(pendingSilent->samples) > d) {
                pendingSilent->samples -= static_cast<int32_t>(d);
                timeCarry -= L - d;
                unlockItem(pendingSilent);
            } else if (pendingSilent) {
                silenceBalance -= L - static_cast<float>(pendingSilent->samples);
                removeItem(pendingSilent, true);
            } else {
                silenceBalance -= L;
            }
            pendingSilent = nullptr;
        }
    }
}

// Reads the newest phoneme and unlocks it. Its prosodic segments are copied only when both halves
// are present; otherwise whole stays empty and the halves keep their natural length.
RglModule::Facts RglModule::nextPhonemeTargets(int flags) {
    Facts facts;
    whole = ProsodicTargets();
    auto *pho = static_cast<PhoItem *>(getLastItemOfType(ITEM_PHO));
    if (!pho) {
        reportWarning("no ITEM_PHO in fifo for computing");
        return facts;
    }
    unlockItem(pho);
    facts.phonemeClass = pho->phonemeClass;
    facts.subclass = pho->subclass;
    facts.flags = pho->flags;
    if (flags == 3 && pho->segments) {
        float pitch = pho->startValue, energy = pho->startAux;
        const int count = std::min<int>(pho->segmentCount, 3);
        for (int i = 0; i < count; ++i) {
            const PhoSegment &s = pho->segments[i];
            TargetSegment &t = whole.segments[i];
            t.duration = s.length;
            // A reference of -1 continues from where the previous segment ended: a start of 100
            // with a change of 20 makes the next one begin at 120.
            t.pitch = s.reference != -1 ? s.reference : pitch;
            t.pitchChange = s.delta;
            t.energy = energy;
            t.energyChange = s.aux;
            pitch = t.pitch + s.delta;
            energy += s.aux;
            whole.total += t.duration;
            whole.count = i + 1;
        }
    }
    // The half after the last unit is treated as silence, so it is charged to the silence balance
    // and gets no energy smoothing.
    if (flags == 2) {
        facts.phonemeClass = 0;
        facts.subclass = 15;
        facts.flags = 0;
    }
    return facts;
}

// Divides the phoneme's targets between its two halves in proportion to their natural lengths.
// With R = 40, L = 60 and T = 200, the first part gets 80 ms and the second 120. The first part is
// truncated to whole milliseconds and the second takes the rest.
void RglModule::splitTargets() {
    firstPart = ProsodicTargets();
    secondPart = ProsodicTargets();
    if (whole.count == 0)
        return;
    const float R = previousRight.duration, L = currentLeft.duration, T = whole.total;
    const int D1 = R + L > 0 ? static_cast<int>(R * T / (R + L)) : 0;
    firstPart.total = static_cast<float>(D1);
    secondPart.total = T - static_cast<float>(D1);
    int a = 0;
    int i = 0;
    for (; i < whole.count; ++i) {
        const TargetSegment &s = whole.segments[i];
        // This segment spans the cut. Pitch is divided along a geometric curve: from 100 to 200
        // over 200 ms, cut at 80, the first piece rises by 31.95 and the second starts at 131.95
        // with 68.05 to go. Energy is divided linearly.
        if (static_cast<float>(D1) < static_cast<float>(a) + s.duration) {
            const float d = static_cast<float>(D1 - a);
            TargetSegment first = s, second = s;
            first.duration = d;
            const float ratio = s.pitch != 0 ? (s.pitch + s.pitchChange) / s.pitch : 0;
            if (s.pitch == 0)
                first.pitchChange = 0;
            else if (ratio > 0)
                first.pitchChange = s.pitch * (std::pow(ratio, d / s.duration) - 1);
            else // a curve through zero has no geometric cut: cut it linearly
                first.pitchChange = s.pitchChange * d / s.duration;
            first.energyChange = s.energyChange * d / s.duration;
            second.duration = s.duration - d;
            second.pitch = s.pitch + first.pitchChange;
            second.pitchChange = s.pitchChange - first.pitchChange;
            second.energy = s.energy + first.energyChange;
            second.energyChange = s.energyChange - first.energyChange;
            // A cut at the very start of a segment would leave a first piece without length, so
            // none is added.
            if (d > 0)
                firstPart.segments[firstPart.count++] = first;
            secondPart.segments[secondPart.count++] = second;
            ++i;
            break;
        }
        firstPart.segments[firstPart.count++] = s;
        a += static_cast<int>(s.duration);
        // The cut falls exactly between two segments, so nothing needs splitting.
        if (a == D1) {
            ++i;
            break;
        }
    }
    for (; i < whole.count && secondPart.count < 3; ++i)
        secondPart.segments[secondPart.count++] = whole.segments[i];
}

void RglModule::computeHalfTargets(int half, const Facts &facts, std::vector<UacTarget> &list) {
    // H is the half being timed, O the one it meets inside the phoneme. Right periods are numbered
    // after the left periods of their own unit, hence the index offset.
    const HalfUnit &H = half == 2 ? previousRight : currentLeft;
    const HalfUnit &O = half == 2 ? currentLeft : previousRight;
    const ProsodicTargets &P = half == 2 ? firstPart : secondPart;
    const int index = half == 2 ? pendingLeftCount : 0;
    if (list.capacity() == 0)
        list.reserve(10);

    float t = 0;
    if (pitchMode == 1 && smoothF0 && H.F0 != -1 && O.F0 != -1 && H.F0 != 0)
        t = (O.F0 - H.F0) / (2 * H.F0);
    float u0 = 0, u1 = 0;
    if (smoothEnergy && H.energy != -1 && H.energy != 0 && O.energy != -1 && O.energy != 0 &&
        facts.phonemeClass != 0 && facts.subclass != 0 && facts.subclass != 7) {
        // Each half covers half of the energy gap, so they meet in the middle. With 1000 on the
        // right half and 1200 on the left, the right half ends at +100 and the left starts at
        // -100, both reaching 1100.
        if (half == 2) {
            u0 = (O.energy - H.energy) / 2;
        } else {
            u0 = (H.energy - O.energy) / 2;
            u1 = -u0;
        }
    }
    // w is the length to render and r the stretch: 50 ms natural and 80 ms wanted give 1.6.
    // Without prosody, r is 1.
    const float w = P.count > 0 ? P.total : H.duration;
    const float r = H.duration > 0 ? w / H.duration : 1;
    buildPitchRatios(H.duration, H.marks, half, P);

    float b = 0;
    // b is the output time still owed. A positive carry is spent in this half; a negative one
    // stays in timeCarry and is settled against b at the end.
    if (timeCarry > 0) {
        b = timeCarry;
        timeCarry = 0;
    }
    float s = 0, x = 0;
    auto position = [&] { return w > 0 ? std::min(1.0f, s / w) : 1.0f; };
    const int n = static_cast<int>(H.periods.size());
    if (n == 0)
        return;
    for (int i = 0; i < n - 1; ++i) {
        const UnitPeriod &p = H.periods[static_cast<size_t>(i)];
        const float T = p.duration;
        // The last period is written once after the loop, whatever b holds. Its share of the time,
        // less the length it will take, is therefore booked now, while this period can still make
        // up the difference.
        if (i == n - 2) {
            const UnitPeriod &last = H.periods.back();
            const float Dlast = coefficientPitch(1, last);
            b += (r - 1 / Dlast) * last.duration;
        }
        // Written once, unchanged. The time it should have gained or lost passes to the periods
        // after it.
        if (p.kind == 2) {
            s += T;
            b += (r - 1) * T;
            x = position();
            appendTarget(list, index + i, 1.0f, energyFactor(x, P, u0, u1));
            continue;
        }
        // Adds this period's share of time, then writes it as often as that pays for, at T / D
        // each. With T = 10, D = 1 and r = 1.6, the first period is written once and leaves 6, the
        // second has 22 and is written twice. With r = 0.5, the first is dropped, since 10 exceeds
        // 1.33 * 5, and the second is written once.
        b += r * T;
        float D = coefficientPitch(x, p);
        if (T <= 1.33f * D * b) {
            do {
                const float factor = D * (p.kind == 0 ? 1 : 1 + t * x);
                s += T / D;
                b -= T / D;
                x = position();
                const float E = energyFactor(x, P, u0, u1);
                D = coefficientPitch(x, p);
                // A period of no length, or a full list, cannot fit the time any further.
                if (!appendTarget(list, index + i, factor, E) || T <= 0)
                    break;
            } while (D * b >= T);
        }
    }
    const UnitPeriod &last = H.periods.back();
    const float D = coefficientPitch(1, last);
    appendTarget(list, index + n - 1, D * (last.kind == 0 ? 1 : 1 + t), energyFactor(1, P, u0, u1));
    // What could not be rendered in whole periods goes on to the next half or silence.
    timeCarry += b;
}

void RglModule::buildPitchRatios(float halfDuration, const std::vector<PitchMarkRecord> &marks,
                                 int half, const ProsodicTargets &part) {
    ratios.clear();
    if (part.count == 0 || part.total == 0) {
        ratios.push_back({1, 1, 0, 1});
        return;
    }
    float g = 0;
    for (int i = 0; i < part.count; ++i) {
        const TargetSegment &seg = part.segments[i];
        const float h = halfDuration * seg.duration / part.total + g;
        float f0s = 0, f0e = 0;
        const bool found = unitF0InRange(marks, static_cast<double>(g) * frequency / 1000,
                                         static_cast<double>(h) * frequency / 1000, f0s, f0e);
        float f = 1, base = 1;
        // In this mode pitch does not come from the spans, so they keep the factor 1; energyFactor
        // still needs their limits. The natural pitch is written back to the phoneme instead.
        if (pitchMode == 1) {
            if (i == 0)
                recordNaturalPitch(static_cast<PhoItem *>(getLastItemOfType(ITEM_PHO)), half,
                                   found ? f0s : 0, found ? f0e : 0, part.total);
        } else if (found && seg.pitch > 0 && seg.pitch + seg.pitchChange > 0) {
            const float m = seg.pitch, me = seg.pitch + seg.pitchChange;
            // A target less than 2 Hz from the natural pitch counts as equal, leaving the factor
            // at 1.
            f = std::fabs(m - f0s) < 2 ? 1 : m / f0s;
            const float q = std::fabs(me - f0e) < 2 ? 1 : me / f0e;
            base = q / f;
        }
        // The outer limits are set to exactly 0 and 1, so that rounding cannot leave a position
        // outside the spans.
        const float start = i == 0 || halfDuration <= 0 ? 0 : g / halfDuration;
        const float end = i == part.count - 1 || halfDuration <= 0 ? 1 : h / halfDuration;
        ratios.push_back({f, base, start, end});
        g = h;
    }
}

// Finds the natural pitch near both ends of a range given in samples. The start is searched
// forward and the end backward, skipping marks without a usable voiced period beside them. Both
// must be found, otherwise the caller leaves the pitch alone.
bool RglModule::unitF0InRange(const std::vector<PitchMarkRecord> &marks, double x0, double x1,
                              float &start, float &end) const {
    const int n = static_cast<int>(marks.size());
    if (n < 2)
        return false;
    auto pairF0 = [&](int a, int b, float &out) {
        const int32_t length =
            marks[static_cast<size_t>(b)].pos - marks[static_cast<size_t>(a)].pos;
        if (!marks[static_cast<size_t>(a)].voiced || !marks[static_cast<size_t>(b)].voiced ||
            length <= 0)
            return false;
        out = frequency / static_cast<float>(length);
        return true;
    };
    bool foundStart = false, foundEnd = false;
    for (int k = 0; k < n; ++k) {
        const double p = marks[static_cast<size_t>(k)].pos;
        if (p < x0)
            continue;
        if (p > x1)
            break;
        if (k > 0 ? pairF0(k - 1, k, start) : pairF0(0, 1, start)) {
            foundStart = true;
            break;
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        const double p = marks[static_cast<size_t>(k)].pos;
        if (p > x1)
            continue;
        if (p < x0)
            break;
        if (k < n - 1 ? pairF0(k, k + 1, end) : pairF0(n - 2, n - 1, end)) {
            foundEnd = true;
            break;
        }
    }
    return foundStart && foundEnd;
}

// Describes the phoneme by two segments, one per half, holding the unit's own pitch. The targets
// in use were already copied by nextPhonemeTargets, so replacing the segments does not disturb
// them. A pitch that was not found arrives as 0.
void RglModule::recordNaturalPitch(PhoItem *pho, int half, float start, float end, float duration) {
    if (!pho)
        return;
    if (pho->segmentCount != 2 || !pho->segments) {
        pho->segments = allocateArray<PhoSegment>(2);
        pho->segments[0] = pho->segments[1] = {-1, 0, 0, 0};
        pho->segmentCount = 2;
        pho->startAux = 0;
    }
    PhoSegment &s = pho->segments[half == 2 ? 0 : 1];
    const int f0s = static_cast<int>(start), f0e = static_cast<int>(end);
    if (s.reference == -1) {
        s.reference = roundToInt16(f0s);
        s.delta = roundToInt16(f0e - f0s);
        s.length = static_cast<uint16_t>(std::clamp(std::floor(duration + 0.5f), 0.0f, 65535.0f));
        if (half == 2)
            pho->startValue = roundToInt16(f0s);
    } else {
        // The segment already has a reference, so that is kept and the natural change is added to
        // its own.
        s.delta = roundToInt16(s.delta + (f0e - f0s));
    }
}

float RglModule::coefficientPitch(float x, const UnitPeriod &period) {
    if (period.kind == 0)
        return 1;
    float D = 1;
    if (pitchMode == 1) {
        // With the duration in milliseconds, duration / 1000 is the inverse of the natural pitch,
        // so the result is scale * pitch + offset, expressed as a factor. For a 10 ms period,
        // scale 1 and offset 20 give 1.2, or 100 Hz raised to 120.
        D = pitchOffset * period.duration / 1000 + pitchScale;
    } else {
        bool found = false;
        for (const PitchRatioSpan &span : ratios)
            if (span.start <= x && x <= span.end) {
                D = span.ratio * std::pow(span.base, x - span.start);
                found = true;
                break;
            }
        if (!found)
            reportWarning("coefficientPitch(), prosodic segment not found");
    }
    // The negated test also turns NaN into the minimum, so the repetition loop does not divide by
    // it.
    if (!(D >= MIN_PITCH_FACTOR))
        D = MIN_PITCH_FACTOR;
    return std::min(D, MAX_PITCH_FACTOR);
}

// A nonzero energy target takes precedence over smoothing; the spans and the part's segments share
// their indices. On the target scale 5120 means a factor of 10, on the smoothing scale 2000 does.
// With neither, the exponent is 0 and the factor 1.
float RglModule::energyFactor(float x, const ProsodicTargets &part, float u0, float u1) const {
    if (part.count > 0) {
        for (size_t i = 0; i < ratios.size() && i < static_cast<size_t>(part.count); ++i) {
            const PitchRatioSpan &span = ratios[i];
            if (span.start <= x && x <= span.end) {
                const TargetSegment &seg = part.segments[i];
                if (seg.energy != 0)
                    return std::pow(10.0f,
                                    ((x - span.start) * seg.energyChange + seg.energy) / 5120.0f);
                break;
            }
        }
    }
    return std::pow(10.0f, (x * u0 + u1) / 2000.0f);
}

// Grows the list by ten entries at a time and returns false, adding nothing, once the limit is
// reached; the repetition loop then stops.
bool RglModule::appendTarget(std::vector<UacTarget> &list, int iTA, float pitch, float energy) {
    if (list.size() == list.capacity()) {
        const size_t grown = list.capacity() + 10;
        if (grown > LIST_LIMIT)
            return false;
        try {
            list.reserve(grown);
        } catch (const std::bad_alloc &) {
            throwError(ERR_MEMORY);
        }
    }
    list.push_back({static_cast<int16_t>(iTA), storeFactor(pitch), storeFactor(energy)});
    return true;
}

// Returns null when memory runs out instead of throwing, so the caller has to test the result.
ProcessingModule *RglModule::create(const Reporter *owner) {
    return new (std::nothrow) RglModule(owner);
}

ProcessingModule *createRglModule(const Reporter *owner) {
    return RglModule::create(owner);
}

} // namespace tessivane
