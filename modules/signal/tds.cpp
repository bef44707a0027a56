/*
 * Turns labelled PHO items and the unit frame items between them into speech samples. Each unit is
 * played in two halves: the left half completes the phoneme already pending, the right half begins
 * the next one, whose PHO item is a placeholder until the real one arrives. runStateMachine keeps
 * that alternation, processUnit does the work for one unit, and the samples the engine hands to
 * its sink end up in the current SIG item through appendSamples. The last unit is kept in
 * previous, because joining and frame reuse both look back at it. Pauses bypass all this and leave
 * as blocks of zeros.
 */
#include "modules/signal/tds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"

#include "kernel/items/codings.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

TdsModule::TdsModule(const Reporter *owner) : ProcessingModule(owner), engine(this) {
    engine.sink = [this](const int16_t *samples, int n) { appendSamples(samples, n); };
}

// dico is still alive while this body runs, so parts mapped from the dictionary can be handed back
// to it.
TdsModule::~TdsModule() {
    // The fifo may be gone already: only what the module owns itself is released here.
    releaseSegment(current);
    releaseSegment(previous);
}

void TdsModule::init() {
    state = 0;
    dico = makeOwned<DicoSignal>(this);
    const bool paged = getBoolParamDefault("pagedFileMapping", 1) != 0;
    dico->open(getFileParam("ana"), paged);
    frequency = dico->getFrequency();
    // At 24000 Hz the two bounds are 24 and 600 samples, that is 1 ms and 25 ms.
    engine.windows.build(this, static_cast<int16_t>(frequency / 1000),
                         static_cast<int16_t>(frequency / 40));
    // Every pause is emitted as a copy of this phoneme, so the module cannot start without it.
    lowSilence = getPhonemeList().findPhonemeByClass(0, 15);
    if (!lowSilence)
        fail(this, ERR_MISUSE, "TDS: can't get name of low silence");
    const int coding = dico->getCoding();
    // The decoder state is cleared as a whole: with decodedFrames at 0, decodeUnit cannot reuse
    // frames decoded from a dictionary opened earlier.
    codec.reset();
    for (auto &buffer : frameBuffers)
        buffer.clear();
    heldBuffer = 0;
    decodedFrames = 0;
    if (coding == DICO_CODING_G722_1 || coding == DICO_CODING_G726 || coding == DICO_CODING_OPUS) {
        const char *name = dico->getHeader().encoding.c_str();
        codec = codecCreate(name);
        if (!codec) {
            if (codecIsG7221(name))
                reportError("tds: G.722.1 dictionaries cannot be played: this build has no "
                            "G.722.1 decoder");
            fail(this, ERR_MISUSE, "tds: missing %s decoder", name);
        }
        try {
            // Both buffers start with room for ten frames; decodeUnit takes an empty one to mean
            // that no decoder is ready.
            for (auto &buffer : frameBuffers)
                buffer.assign(size_t{10} * codec->samplesPerFrame, 0);
        } catch (const std::bad_alloc &) {
            throwError(ERR_MEMORY);
        }
    }
}

void TdsModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_PHO && static_cast<PhoItem *>(item)->label.isNull()) {
        // In a pause item this field holds milliseconds, not samples, and it has to be read before
        // the item is removed.
        const int64_t d = static_cast<PhoItem *>(item)->samples;
        removeItem(item, true);
        // A pause in the middle of a phoneme abandons it. flush only deals with the queued items
        // and the pointers to them, so the units, marks and engine buffer are released here as
        // well.
        if (state != 0) {
            flush();
            releaseSegment(current);
            releaseSegment(previous);
            resetBuffers();
            engine.releaseBuffer();
            state = 0;
            reportWarning("tds: unexpected ITEM_PHO silence");
        }
        int64_t ms = std::max<int64_t>(d, 0);
        if (ms > MAX_PAUSE_MS) {
            reportWarning("tds: pause of %lld ms cut to %d ms", static_cast<long long>(ms),
                          MAX_PAUSE_MS);
            ms = MAX_PAUSE_MS;
        }
        // The longest pause at 24000 Hz gives 60000 * 24000 / 1000 = 1440000 samples, sent as 175
        // blocks of 8192 and one of 6400.
        const int64_t n = ms * frequency / 1000;
        auto pho = makeOwned<PhoItem>(*lowSilence);
        pho->samples = static_cast<int32_t>(n);
        pushItem(std::move(pho), 0);
        // The zeros go in blocks, so that no later stage holds or copies the pause whole.
        int64_t at = 0;
        // The body runs at least once, so a pause of 0 ms still emits a PHO item and one empty SIG
        // item; the extra byte keeps that allocation from having size zero.
        do {
            const int64_t count = std::min(SILENCE_BLOCK_SAMPLES, n - at);
            auto sig = makeOwned<SigItem>();
            sig->frequency = frequency;
            auto zeros = allocateArray<uint8_t>(static_cast<size_t>(count) * 2 + 1);
            sig->setSamples(std::move(zeros), static_cast<int>(count), TESSIVANE_PCM);
            pushItem(std::move(sig), 0);
            at += count;
        } while (at < n);
        return;
    }
    if (item->type == ITEM_PHO || item->type == ITEM_UAC_FAC) {
        runStateMachine(item);
        return;
    }
    // Any other item arriving while the last PHO item is still linked is moved in front of it, so
    // that it does not land behind a phoneme still being built.
    Item *pho = getLastItemOfType(ITEM_PHO);
    if (pho && getLinkValue(pho)) {
        std::unique_ptr<Item> moved = removeItem(item, false);
        insertItemBefore(pho, std::move(moved), 0);
    }
}

// State 0 waits for the first PHO item, 3 for a unit, 2 for the PHO item between two units and 4
// for the closing one. The sequence PHO, unit with nextUac set, PHO, unit with nextUac 0, PHO runs
// through 0, 3, 2, 3, 4 and back to 0. An item that does not fit the state is only unlocked and
// changes nothing.
void TdsModule::runStateMachine(Item *item) {
    const bool isPho = item->type == ITEM_PHO;
    switch (state) {
    case 0:
        if (isPho) {
            releaseSegment(previous);
            // releaseSegment leaves offSig, lg and nextUac as they were. A fresh record clears
            // them too, so the first unit finds no earlier range to share and no join to make.
            previous = UnitSignal();
            resetBuffers();
            firstUnit = true;
            // The item stays locked until finishPhoneme, since its sample count and pitch points
            // are known only after the unit has been played.
            lockItem(item);
            static_cast<PhoItem *>(item)->clearPitch();
            pendingPho = static_cast<PhoItem *>(item);
            state = 3;
        } else {
            unlockItem(item);
        }
        break;
    case 2:
    case 4:
        if (isPho) {
            auto *pho = static_cast<PhoItem *>(item);
            pho->clearPitch();
            std::unique_ptr<Item> owned = removeItem(pho, false);
            PhoItem *placeholder = pendingPho;
            if (placeholder) {
                // The real PHO item takes the place of the placeholder, which already stands ahead
                // of the SIG item begun by the right half, so the order of PHO then SIG is kept.
                insertItemBefore(placeholder, std::move(owned), 1);
                removeItem(placeholder, true);
            } else {
                pushItem(std::move(owned), 1);
            }
            pendingPho = pho;
            if (state == 2) {
                state = 3;
            } else {
                // No unit follows, so the right half of the last unit is all this phoneme gets,
                // and it can be completed at once.
                finishPhoneme();
                releaseSignal();
                releaseSegment(previous);
                state = 0;
            }
        } else {
            unlockItem(item);
        }
        break;
    case 3:
        if (isPho) {
            unlockItem(item);
        } else {
            std::unique_ptr<Item> owned = removeItem(item, false);
            current.frames.reset(static_cast<UacFacItem *>(owned.release()));
            // Read before processUnit, because rotateUnits moves the frames item out of current.
            const int32_t next = current.frames->nextUac;
            processUnit();
            firstUnit = false;
            state = next != 0 ? 2 : 4;
        }
        break;
    default:
        fail(this, ERR_MISUSE, "tds:unknown state %d", state);
    }
}

// The order matters: getSig needs previous to describe the preceding unit, the left half must be
// in before finishPhoneme writes the totals, and the old SIG item must be released and the new
// placeholder pushed before the right half produces samples.
void TdsModule::processUnit() {
    // loadUnit
    UacFacItem &f = *current.frames;
    current.offSig = f.offSig;
    current.lg = f.lg;
    current.offsigUt = f.offsigUt;
    current.unit.nbTA = std::max<int>(f.nbTA, 0);
    current.unit.frames = f.marks.get();
    if (!current.unit.frames)
        current.unit.nbTA = 0;
    current.nbTSg = f.targetsSg ? std::max<int>(f.nbTSg, 0) : 0;
    // The target pointers look into arrays owned by the frames item and are valid only as long as
    // it is.
    current.TSg = f.targetsSg.get();
    current.nbTSd = f.targetsSd ? std::max<int>(f.nbTSd, 0) : 0;
    current.TSd = f.targetsSd.get();
    current.previousNextUac = previous.nextUac;
    current.nextUac = f.nextUac;
    getSig(current);

    synthesizeHalf(false);
    finishPhoneme();
    releaseSignal();
    newPlaceholderPho();
    synthesizeHalf(true);
    rotateUnits();
}

// Aligned linear samples are read directly from the mapped part, which is then held until
// releaseSegment; in the other codings the samples are decoded and the part is given back at once.
// For codec dictionaries the unit's marks and nbTA must be set beforehand, since decodeUnit adds
// up their lengths.
void TdsModule::getSig(UnitSignal &unit) {
    if (!dico)
        fail(this, ERR_MISUSE, "tds:getSig _dico is NULL");
    FilePart part;
    try {
        part = dico->getSignal(unit.offSig, unit.lg);
    } catch (int) {
        // A failed fetch becomes an empty part, which is an error only if the unit was meant to
        // have bytes.
        part = FilePart();
    }
    if (!part.data && unit.lg != 0)
        fail(this, ERR_MISUSE, "tds:can't get signal at offset %d, lg %d", unit.offSig, unit.lg);
    const int coding = dico->getCoding();
    try {
        switch (coding) {
        case DICO_CODING_LIN: {
            const size_t n = part.size / 2;
            if (reinterpret_cast<uintptr_t>(part.data) % alignof(int16_t) == 0) {
                unit.mapped = std::move(part);
                unit.holdsMapped = true;
                unit.unit.samples = reinterpret_cast<const int16_t *>(unit.mapped.data);
            } else {
                // A signal at an odd place is copied so that its samples are read aligned.
                unit.decoded.resize(n);
                std::memcpy(unit.decoded.data(), part.data, n * 2);
                dico->releasePart(part);
                unit.unit.samples = unit.decoded.data();
            }
            unit.unit.sampleCount = static_cast<int64_t>(n);
            return;
        }
        case DICO_CODING_LOIA:
            unit.decoded = alaw2pcm(part.data, part.size);
            dico->releasePart(part);
            unit.unit.samples = unit.decoded.data();
            unit.unit.sampleCount = static_cast<int64_t>(unit.decoded.size());
            return;
        case DICO_CODING_G722_1:
        case DICO_CODING_G726:
        case DICO_CODING_OPUS: {
            const uint8_t *bytes = part.data;
            try {
                decodeUnit(unit, bytes);
            } catch (...) {
                dico->releasePart(part);
                throw;
            }
            dico->releasePart(part);
            return;
        }
        default:
            dico->releasePart(part);
            fail(this, ERR_MISUSE, "tds:unknown dico coding");
        }
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

void TdsModule::decodeUnit(UnitSignal &unit, const uint8_t *bytes) {
    if (!codec || frameBuffers[0].empty() || frameBuffers[1].empty())
        fail(this, ERR_MISUSE, "no signal decoder ready");
    // t is the number of samples the unit's marks cover; negative lengths count as 0.
    int64_t t = 0;
    for (int i = 0; i < unit.unit.nbTA; ++i)
        t += std::max<int32_t>(unit.unit.frames[i].lg, 0);
    const uint32_t bpf = codec->bytesPerFrame, spf = codec->samplesPerFrame;
    const std::vector<int16_t> &held = frameBuffers[heldBuffer];
    std::vector<int16_t> &buffer = frameBuffers[1 - heldBuffer];
    const int64_t op = previous.offSig, lp = previous.lg;
    uint32_t frameIndex = 0;
    int64_t consumed = 0;
    // When the unit starts inside the byte range of the previous one, decoding carries on after
    // the shared frames without resetting the codec. With 60 bytes per frame, a previous unit at
    // 600 with 600 bytes and this one at 840, from is 4 and n is 6, so decoding resumes 360 bytes
    // in.
    if (unit.offSig >= op && unit.offSig < op + lp) {
        uint32_t from = static_cast<uint32_t>((unit.offSig - op) / bpf);
        uint32_t n = static_cast<uint32_t>((op + lp - unit.offSig) / bpf);
        // Only frames still held from the previous unit can be reused.
        n = from < decodedFrames ? std::min(n, decodedFrames - from) : 0;
        std::memcpy(buffer.data(), held.data() + static_cast<size_t>(from) * spf,
                    static_cast<size_t>(n) * spf * sizeof(int16_t));
        frameIndex = n;
        consumed = static_cast<int64_t>(n) * bpf;
    } else {
        codec->reset();
    }
    framesDecoded = 0;
    // Only whole frames are decoded. A partial frame at the end, or a decoder that returns 0,
    // leaves consumed different from lg and makes the unit fail below.
    while (consumed < unit.lg && consumed + bpf <= unit.lg) {
        if (static_cast<size_t>(frameIndex + 1) * spf > buffer.size())
            buffer.resize(buffer.size() + size_t{10} * spf);
        const uint32_t used = codec->decodeTo(
            bytes + consumed, buffer.data() + static_cast<size_t>(frameIndex) * spf);
        if (used == 0)
            break;
        consumed += used;
        ++frameIndex;
        ++framesDecoded;
    }
    if (consumed != unit.lg) {
        decodedFrames = 0;
        fail(this, ERR_MISUSE, "expected size differs from read size in GET_SIG");
    }
    // The buffers swap roles, so the next unit decodes into the other one and this unit's samples
    // stay in place while it serves as previous.
    heldBuffer = 1 - heldBuffer;
    decodedFrames = frameIndex;
    const int64_t start = unit.offsigUt / 2;
    const int64_t available = static_cast<int64_t>(frameIndex) * spf;
    unit.decoded.clear();
    if (start >= 0 && start + t <= available) {
        // The unit's samples are read in place in the frame buffer.
        unit.unit.samples = buffer.data() + start;
    } else {
        // Samples outside the decoded frames read as silence.
        unit.decoded.assign(static_cast<size_t>(t), 0);
        // With start -100, t 500 and 640 samples available, first is 100 and last 500: the unit
        // opens with 100 zeros, then takes samples 0 to 399. With start 400, last is 240 and the
        // final 260 samples stay zero.
        const int64_t first = std::max<int64_t>(0, -start);
        const int64_t last = std::min(t, available - start);
        if (first < last)
            std::memcpy(unit.decoded.data() + first, buffer.data() + start + first,
                        static_cast<size_t>(last - first) * sizeof(int16_t));
        unit.unit.samples = unit.decoded.data();
    }
    unit.unit.sampleCount = t;
}

// The left half plays the TSg targets into secondMarks, the right half the TSd targets into
// firstMarks. last is the iTA of the period played before, -1 for none; lastPlayed carries it from
// the left half to the right half of the same unit, and on to a join with the next.
void TdsModule::synthesizeHalf(bool right) {
    UnitSignal &u = current;
    if (!right) {
        secondMarks.reserve(static_cast<size_t>(u.nbTSg));
        int i = 0;
        int last = -1;
        // After a nextUac of 2 or 3 the previous right half held back its last target, which is
        // now blended with the first left target here. Two earlier targets are needed because the
        // eneD of the one before last is read too.
        const bool join = (u.previousNextUac == 2 || u.previousNextUac == 3) && !firstUnit &&
                          previous.nbTSd >= 2 && u.nbTSg > 0 && previous.unit.nbTA > 0;
        if (join) {
            const UacTarget &k = previous.TSd[previous.nbTSd - 1];
            const UacTarget &beforeK = previous.TSd[previous.nbTSd - 2];
            const UacTarget &g = u.TSg[0];
            engine.overlapAdd(previous.unit, u.unit, u.previousNextUac == 3, lastPlayed, k.iTA,
                              k.pitch, beforeK.eneD, k.eneD, g.iTA, g.pitch, g.eneD, firstMarks,
                              secondMarks);
            i = 1;
            last = g.iTA;
        }
        for (; i < u.nbTSg; ++i) {
            int gain = 4096;
            // The first period takes its starting gain from the last target of the previous unit,
            // so the level carries on across the border; 4096 is used when nothing precedes it.
            if (i > 0)
                gain = u.TSg[i - 1].eneD;
            else if (!firstUnit && previous.nbTSd > 0)
                gain = previous.TSd[previous.nbTSd - 1].eneD;
            const UacTarget &target = u.TSg[i];
            engine.playPeriod(u.unit, last, target.iTA, target.pitch, gain, target.eneD,
                              secondMarks);
            last = target.iTA;
        }
        lastPlayed = last;
        return;
    }
    const int n = u.nbTSd;
    firstMarks.reserve(static_cast<size_t>(n));
    firstAllocated = static_cast<size_t>(n);
    // The last target is left for the join with the next unit. With no targets this is -1 and the
    // loop does not run.
    const int played = (u.nextUac == 2 || u.nextUac == 3) ? n - 1 : n;
    int last = lastPlayed;
    for (int i = 0; i < played; ++i) {
        int gain = 4096;
        if (i > 0)
            gain = u.TSd[i - 1].eneD;
        else if (!firstUnit && u.nbTSg > 0)
            gain = u.TSg[u.nbTSg - 1].eneD;
        const UacTarget &target = u.TSd[i];
        engine.playPeriod(u.unit, last, target.iTA, target.pitch, gain, target.eneD, firstMarks);
        last = target.iTA;
    }
    lastPlayed = last;
}

void TdsModule::appendSamples(const int16_t *samples, int n) {
    // releaseSignal clears currentSig after each phoneme, so the first samples of the next one
    // open a new SIG item.
    if (!currentSig) {
        auto sig = makeOwned<SigItem>();
        sig->coding = TESSIVANE_PCM;
        sig->frequency = frequency;
        SigItem *raw = sig.get();
        pushItem(std::move(sig), 1);
        currentSig = raw;
    }
    // The phoneme's samples arrive period by period: the item grows by doubling, so that each
    // period is copied a bounded number of times.
    const int64_t need = int64_t{currentSig->sampleCount} + n;
    // With a capacity of 1000, 900 samples held and 200 arriving, need is 1100 and the item grows
    // to 2000. The 64-bit arithmetic lets the doubling be capped at INT32_MAX without overflow.
    if (need > currentSig->capacity)
        currentSig->reserve(
            static_cast<int>(std::min<int64_t>(
                INT32_MAX, std::max<int64_t>(need, 2 * int64_t{currentSig->capacity}))),
            TESSIVANE_PCM);
    currentSig->appendSamples(samples, n, TESSIVANE_PCM);
}

void TdsModule::finishPhoneme() {
    if (pendingPho) {
        // A phoneme that received no samples is dropped from the output instead of leaving an
        // empty PHO item.
        if (engine.phonemeCount != 0) {
            PhoItem *pho = pendingPho;
            pho->samples = engine.phonemeCount;
            // firstAllocated is the target count of the right half that began this phoneme,
            // including one held back for a join; it is 0 for the first phoneme.
            pho->idxMiddle = static_cast<int16_t>(std::min<size_t>(firstAllocated, INT16_MAX));
            pho->initPitch();
            // The marks of the right half come first because that half was played first.
            for (const std::vector<OlaMark> *list : {&firstMarks, &secondMarks}) {
                std::vector<int32_t> positions;
                std::vector<uint8_t> voicing;
                for (const OlaMark &m : *list) {
                    positions.push_back(m.pos);
                    voicing.push_back(m.voicing);
                }
                if (!positions.empty())
                    pho->addPitchPoints(static_cast<int>(positions.size()), positions.data(),
                                        voicing.data());
            }
            unlockItem(pho);
        } else {
            removeItem(pendingPho, true);
        }
    }
    pendingPho = nullptr;
    resetBuffers();
}

void TdsModule::releaseSignal() {
    if (currentSig)
        unlockItem(currentSig);
    currentSig = nullptr;
}

void TdsModule::newPlaceholderPho() {
    auto pho = makeOwned<PhoItem>();
    PhoItem *raw = pho.get();
    pushItem(std::move(pho), 1);
    pendingPho = raw;
}

void TdsModule::rotateUnits() {
    releaseSegment(previous);
    // Moving keeps the heap blocks where they are, so the sample, mark and target pointers in the
    // record stay valid in previous.
    previous = std::move(current);
    current = UnitSignal();
}

void TdsModule::releaseSegment(UnitSignal &unit) {
    // The part goes back to the dictionary before the pointers are cleared; the marks and targets
    // belong to the frames item, so their pointers and counts are reset with it.
    if (unit.holdsMapped && dico)
        dico->releasePart(unit.mapped);
    unit.holdsMapped = false;
    unit.mapped = FilePart();
    unit.frames.reset();
    unit.decoded.clear();
    unit.decoded.shrink_to_fit();
    unit.unit = OlaUnit();
    unit.TSg = unit.TSd = nullptr;
    unit.nbTSg = unit.nbTSd = 0;
}

void TdsModule::resetBuffers() {
    engine.phonemeCount = 0;
    firstMarks.clear();
    secondMarks.clear();
    firstAllocated = 0;
}

void TdsModule::purge() {
    state = 0;
    if (pendingPho)
        removeItem(pendingPho, true);
    if (currentSig)
        removeItem(currentSig, true);
    pendingPho = nullptr;
    currentSig = nullptr;
    releaseSegment(current);
    releaseSegment(previous);
    current = UnitSignal();
    previous = UnitSignal();
    resetBuffers();
    firstMarks.shrink_to_fit();
    secondMarks.shrink_to_fit();
    engine.releaseBuffer();
}

// Items still linked are unfinished and are removed, the others are let go. next is fetched first
// because i may be gone afterwards. Units and marks stay until the next PHO item in state 0 clears
// them.
void TdsModule::flush() {
    for (Item *i = getFirstItem(); i;) {
        Item *next = getNextItem(i);
        if (getLinkValue(i))
            removeItem(i, true);
        else
            unlockItem(i);
        i = next;
    }
    pendingPho = nullptr;
    currentSig = nullptr;
    state = 0;
}

ProcessingModule *TdsModule::create(const Reporter *owner) {
    return new (std::nothrow) TdsModule(owner);
}

ProcessingModule *createTdsModule(const Reporter *owner) {
    return TdsModule::create(owner);
}

} // namespace tessivane
