/*
 * Holds items under lock until a group of phonemes is complete, while a running CRC takes in the
 * voice, the prosody settings and the content. processItem feeds both; a pause, one SGM code, the
 * phoneme limit, a flush or a change of voice leads to closeGroup, which compares the CRC with the
 * armed checksum and then either strips the group or pads and brackets it. The first addToCrc
 * after a resetCrc hashes the settings before its own bytes. init has to find the silence phoneme
 * before a group can be padded.
 */
#include "modules/select/groupe.h"

#include <cstring>
#include <new>

#include "kernel/voice/voice_config.h"

namespace tessivane {

namespace {

constexpr int32_t SILENCE_CLASS = 0;
// Serves only the lookup in init; closeGroup takes a phoneme of class 0 for silence whatever its
// subclass.
constexpr int32_t SILENCE_SUBCLASS = 15;
constexpr int32_t NORMAL_MARKER = 0;

// What survives a group dropped as a repeat: the items that carry settings or text, not sound.
bool survivesSkip(const Item *item) {
    // Phonemes, pauses, markers and IDS items reach the default and go, as do SGM items with a
    // code other than SGM_PHR.
    switch (item->type) {
    case ITEM_LNGST:
    case ITEM_PTM_SEPR:
    case ITEM_RATE:
    case ITEM_PITCH:
    case ITEM_VOLUME:
    case ITEM_OUTPUT:
    case ITEM_TIMBRE:
    case ITEM_CHECKSUM:
        return true;
    case ITEM_SGM:
        return static_cast<const SgmItem *>(item)->code == SGM_PHR;
    default:
        return false;
    }
}

} // namespace

GroupeModule::GroupeModule(const Reporter *owner) : ProcessingModule(owner), crc(2) {
    resetCrc();
}

GroupeModule::~GroupeModule() = default;

void GroupeModule::init() {
    phonemeCount = 0;
    silence = getPhonemeList().findPhonemeByClass(SILENCE_CLASS, SILENCE_SUBCLASS);
    // makeSilence dereferences this pointer without a test, so a voice that lacks the phoneme has
    // to be refused here.
    if (!silence) {
        const char *name =
            config && config->getVoice() ? config->getVoice()->getPhonemeAlphabet() : nullptr;
        fail(this, ERR_MISUSE, "PHONSYL: silence phoneme not found in phonemes list '%s'",
             name ? name : "");
    }
    resetCrc();
    receivedChecksum = 0;
    armedChecksum = 0;
}

// Clearing started makes the next addToCrc hash the voice and the settings again, with the values
// they have at that moment.
void GroupeModule::resetCrc() {
    crc.init();
    updateCount = 0;
    started = 0;
}

// updateCount feeds only the trace. The settings count as 5 updates, so three phonemes and the
// pause that ends them give 5 + 3 + 1 = 9.
void GroupeModule::addToCrc(const void *bytes, size_t count) {
    addSettingsToCrc();
    crc.update(bytes, count);
    ++updateCount;
}

void GroupeModule::addSettingsToCrc() {
    if (started)
        return;
    const bool verbose = isVerbose();
    if (verbose)
        traceMessage(true, "start CRC ...");
    crc.init();
    updateCount = 0;
    started = 1;
    // The order and the byte widths from here on are part of the result: checksums are compared
    // for equality, so hashing the rate before the pitch would stop a value computed the old way
    // from matching.
    crc.update(voiceName.data(), voiceName.size());
    ++updateCount;
    if (verbose)
        traceMessage(true, "    add voice %s", voiceName.c_str());
    crc.update(&pitchSwitch, 4);
    crc.update(&pitchA, 4);
    crc.update(&pitchB, 4);
    ++updateCount;
    if (verbose)
        traceMessage(true, "    add PITCH %d/%f/%f", pitchSwitch, pitchA, pitchB);
    crc.update(&rateSwitch, 4);
    crc.update(&rateA, 4);
    crc.update(&rateB, 4);
    ++updateCount;
    if (verbose)
        traceMessage(true, "    add RATE %d/%f/%f", rateSwitch, rateA, rateB);
    crc.update(&volume, 4);
    ++updateCount;
    if (verbose)
        traceMessage(true, "    add VOLUME %f", volume);
    crc.update(&timbre, 4);
    ++updateCount;
    if (verbose) {
        traceMessage(true, "    add TIMBRE %f", timbre);
        traceMessage(true, "start CRC done");
    }
}

void GroupeModule::processItem(Item *item) {
    if (!item)
        return;
    const bool verbose = isVerbose();
    switch (item->type) {
    case ITEM_PHO: {
        auto *pho = static_cast<PhoItem *>(item);
        addToCrc(&pho->index, 2);
        if (verbose)
            traceMessage(true, "CRC, add PHO %d", pho->index);
        lockItem(pho);
        // Silence phonemes count too. The 512th phoneme is already locked and hashed when this
        // test succeeds, so it belongs to the group it closes.
        if (++phonemeCount >= MAX_GROUP_PHONEMES) {
            closeGroup();
            resetCrc();
        }
        break;
    }
    case ITEM_SIL: {
        auto *pause = static_cast<SilItem *>(item);
        // A pause of zero length does not cut, is not hashed and is not locked.
        if (pause->duration == 0)
            break;
        // Hashed before the cut, so the length of the closing pause belongs to the group it ends.
        // A pause that arrives with no phoneme waiting is hashed as well and counts towards the
        // group that follows.
        addToCrc(&pause->duration, 4);
        if (verbose)
            traceMessage(true, "CRC, add SIL %d", pause->duration);
        lockItem(pause);
        if (phonemeCount != 0)
            closeAtPause(pause);
        break;
    }
    case ITEM_SGM: {
        auto *sgm = static_cast<SgmItem *>(item);
        if (sgm->code == SGM_SLB || sgm->code == SGM_FOT || sgm->code == SGM_MOT ||
            sgm->code == SGM_MEL) {
            // The copy gives the hash four bytes to read, whatever the width of the field.
            int32_t code = sgm->code;
            addToCrc(&code, 4);
            addToCrc(&sgm->number, 2);
            if (verbose)
                traceMessage(true, "CRC, add SGM %d/%d", sgm->code, sgm->number);
        } else if (sgm->code == SGM_PRG && phonemeCount > 0) {
            // This code cuts without a pause; with no phoneme waiting there is nothing to cut.
            closeGroup();
        }
        break;
    }
    case ITEM_MARKER: {
        auto *marker = static_cast<MarkerItem *>(item);
        // Markers of another kind, or without a name, are held with the group but leave its CRC
        // unchanged.
        if (marker->kind == NORMAL_MARKER && marker->name.get()) {
            addToCrc(marker->name.get(), std::strlen(marker->name.get()));
            if (verbose)
                traceMessage(true, "CRC, add MARKER %s", marker->name.get());
        }
        lockItem(marker);
        break;
    }
    case ITEM_RATE: {
        auto *rate = static_cast<RateItem *>(item);
        rateSwitch = rate->mode;
        rateA = rate->value1;
        rateB = rate->value2;
        // Before the CRC starts, storing the values is enough, since addSettingsToCrc reads them.
        // Afterwards a change is hashed where it occurs, so the same phonemes with the change at
        // another place give another CRC. Pitch, volume and timbre work the same way.
        if (started) {
            addToCrc(&rateSwitch, 4);
            addToCrc(&rateA, 4);
            addToCrc(&rateB, 4);
            if (verbose)
                traceMessage(true, "CRC, add RATE %d/%f/%f", rateSwitch, rateA, rateB);
        }
        break;
    }
    case ITEM_PITCH: {
        auto *pitch = static_cast<PitchItem *>(item);
        pitchSwitch = pitch->mode;
        pitchA = pitch->value1;
        pitchB = pitch->value2;
        if (started) {
            addToCrc(&pitchSwitch, 4);
            addToCrc(&pitchA, 4);
            addToCrc(&pitchB, 4);
            if (verbose)
                traceMessage(true, "CRC, add PITCH %d/%f/%f", pitchSwitch, pitchA, pitchB);
        }
        break;
    }
    case ITEM_VOLUME:
        volume = static_cast<VolumeItem *>(item)->value;
        if (started) {
            addToCrc(&volume, 4);
            if (verbose)
                traceMessage(true, "CRC, add VOLUME %f", volume);
        }
        break;
    case ITEM_TIMBRE:
        timbre = static_cast<TimbreItem *>(item)->value;
        if (started) {
            addToCrc(&timbre, 4);
            if (verbose)
                traceMessage(true, "CRC, add TIMBRE %f", timbre);
        }
        break;
    case ITEM_IDS: {
        auto *ids = static_cast<IdsItem *>(item);
        addToCrc(&ids->action, 4);
        // With a null table or a count of zero or less, only the action is hashed.
        for (int16_t i = 0; i < ids->idCount && ids->tabID; ++i)
            addToCrc(&ids->tabID[static_cast<size_t>(i)], 4);
        if (verbose)
            traceMessage(true, "CRC, add IDS");
        lockItem(ids);
        break;
    }
    case ITEM_CHECKSUM:
        // The value moves into the field and the item itself is consumed; it takes effect only
        // when a word with text arms it.
        receivedChecksum = static_cast<ChecksumItem *>(item)->crc;
        removeItem(item, true);
        break;
    case ITEM_LNGST: {
        auto *word = static_cast<LngstItem *>(item);
        lockItem(word);
        // Zero stands for no checksum. A word without text leaves the received value waiting for a
        // later word.
        if (receivedChecksum != 0 && word->inputText.get() && word->inputText.get()[0]) {
            armedChecksum = receivedChecksum;
            receivedChecksum = 0;
        }
        break;
    }
    default:
        lockItem(item);
        break;
    }
}

void GroupeModule::closeAtPause(SilItem *pause) {
    // The pause must leave the queue first, because closeGroup appends the closing bracket at the
    // end and would otherwise enclose it. It returns behind the checksum if the group was built;
    // if the group was skipped, kept destroys it on return.
    std::unique_ptr<Item> kept = removeItem(pause, false);
    if (closeGroup() == 1)
        pushItem(std::move(kept), 0);
    resetCrc();
}

std::unique_ptr<PhoItem> GroupeModule::makeSilence() const {
    return makeOwned<PhoItem>(*silence);
}

void GroupeModule::unlockAll() {
    for (Item *i = getFirstItem(); i; i = getNextItem(i))
        unlockItem(i);
}

// Settles the waiting items. With no phoneme among them it merely releases them and returns 1.
int GroupeModule::closeGroup() {
    Item *first = getFirstItemOfType(ITEM_PHO);
    if (first) {
        // Read before the padding, so the added silences do not affect the value.
        const uint32_t value = crc.final();
        if (isVerbose())
            traceMessage(true, "CRC, RESULTAT %u/%lu", updateCount,
                         static_cast<unsigned long>(value));
        if (armedChecksum != 0 && armedChecksum == value) {
            for (Item *i = getFirstItem(); i;) {
                // Fetched first, because the current item may be removed.
                Item *next = getNextItem(i);
                if (!survivesSkip(i))
                    removeItem(i, true);
                i = next;
            }
            auto checksum = makeOwned<ChecksumItem>();
            checksum->crc = value;
            checksum->kept = 0;
            pushItem(std::move(checksum), 0);
            armedChecksum = 0;
            if (isVerbose())
                traceMessage(true, "same CRC, groupe skipped");
            unlockAll();
            phonemeCount = 0;
            return 0;
        }
        auto checksum = makeOwned<ChecksumItem>();
        checksum->crc = value;
        checksum->kept = 1;
        if (static_cast<PhoItem *>(first)->phonemeClass != SILENCE_CLASS) {
            // When IDS items precede the phoneme, the silence goes in front of the one found,
            // which keeps it between the silence and the phoneme.
            Item *ids = getPrevItemOfType(first, ITEM_IDS);
            insertItemBefore(ids ? ids : first, makeSilence(), 1);
            ++phonemeCount;
        }
        // Only a lone silence phoneme still counts 1 here; another single phoneme has just
        // received its opening silence and counts 2. The return leaves the items locked, the count
        // at 1 and the checksum armed, so later phonemes join this silence.
        if (phonemeCount == 1) {
            reportWarning("GROUPE : not enough ITEM PHO, group not build");
            return 1;
        }
        Item *last = getLastItemOfType(ITEM_PHO);
        if (static_cast<PhoItem *>(last)->phonemeClass != SILENCE_CLASS) {
            Item *ids = getNextItemOfType(last, ITEM_IDS);
            insertItemAfter(ids ? ids : last, makeSilence(), 1);
            ++phonemeCount;
        }
        // Placed before the oldest waiting item, not the first phoneme, so items queued ahead of
        // the phonemes also fall inside the brackets.
        auto opening = makeOwned<GroupeItem>();
        opening->flagGroupe = 1;
        if (Item *oldest = getFirstItem())
            insertItemBefore(oldest, std::move(opening), 1);
        else
            pushItem(std::move(opening), 1);
        auto closing = makeOwned<GroupeItem>();
        closing->flagGroupe = 0;
        pushItem(std::move(closing), 1);
        pushItem(std::move(checksum), 0);
        // An armed value that did not match is dropped too: it is tried against one built group,
        // not kept for later ones.
        armedChecksum = 0;
    }
    // Strips the segments from the padding and from silences that came in the stream alike.
    for (Item *i = getFirstItemOfType(ITEM_PHO); i; i = getNextItemOfType(i, ITEM_PHO)) {
        auto *pho = static_cast<PhoItem *>(i);
        if (pho->phonemeClass == SILENCE_CLASS) {
            pho->segmentCount = 0;
            pho->segments.reset();
        }
    }
    unlockAll();
    phonemeCount = 0;
    return 1;
}

// The voice name and the prosody settings are kept, so the next CRC starts from them.
void GroupeModule::purge() {
    phonemeCount = 0;
    resetCrc();
    receivedChecksum = 0;
    armedChecksum = 0;
    if (isVerbose())
        traceMessage(true, "Reset CRC sur purge");
}

void GroupeModule::flush() {
    closeGroup();
    // A group of a lone silence phoneme waits for the next group, and at the end of input there
    // is none: its phoneme is dropped (it makes no diphone) and everything else is released.
    if (phonemeCount != 0) {
        // The count is nonzero here only after the early return for a lone silence.
        for (Item *i = getFirstItem(); i;) {
            Item *next = getNextItem(i);
            if (i->type == ITEM_PHO)
                removeItem(i, true);
            i = next;
        }
        unlockAll();
        phonemeCount = 0;
    }
    resetCrc();
    if (isVerbose())
        traceMessage(true, "reset CRC sur flush");
    receivedChecksum = 0;
    armedChecksum = 0;
}

void GroupeModule::voiceChange(int voiceIndex) {
    const char *name = nullptr;
    try {
        name = getVoiceNameByIndex(voiceIndex);
    } catch (int) {
        // Turns a thrown error into the null case, so both end in the same message.
        name = nullptr;
    }
    if (!name)
        fail(this, ERR_MISUSE, "voice name not found for voice index %d", voiceIndex);
    // Needs a name: fail must not return when it is null. Selecting the current voice again leaves
    // the open group untouched.
    if (voiceName == name)
        return;
    // Closes the group whose CRC began with the old name and resets the CRC, so the next one
    // starts with the new name. It also discards a received or armed checksum.
    flush();
    voiceName = name;
    if (isVerbose())
        traceMessage(true, "Reset CRC sur voiceChange(%s)", voiceName.c_str());
}

ProcessingModule *GroupeModule::create(const Reporter *owner) {
    // Gives null when the module's memory cannot be allocated.
    return new (std::nothrow) GroupeModule(owner);
}

ProcessingModule *createGroupeModule(const Reporter *owner) {
    return GroupeModule::create(owner);
}

} // namespace tessivane
