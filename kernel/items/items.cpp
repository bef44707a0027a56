#include "kernel/items/items.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/codings.h"
#include "kernel/items/serialize.h"
#include <tessivane/io.h>

namespace tessivane {

const char *getSgmKindName(int code) {
    switch (code) {
    case SGM_SLB:
        return "SLB";
    case SGM_FOT:
        return "FOT";
    case SGM_MOT:
        return "MOT";
    case SGM_TAG:
        return "TAG";
    case SGM_EMD:
        return "EMD";
    case SGM_EMF:
        return "EMF";
    case SGM_RTM:
        return "RTM";
    case SGM_MEL:
        return "MEL";
    case SGM_STG:
        return "STG";
    case SGM_GRS:
        return "GRS";
    case SGM_PRP:
        return "PRP";
    case SGM_PHR:
        return "PHR";
    case SGM_PRG:
        return "PRG";
    case SGM_TXT:
        return "TXT";
    case SGM_ENO:
        return "ENO";
    default:
        return nullptr;
    }
}

const char *getItemTypeName(int type) {
    static const char *const names[ITEM_TYPE_COUNT] = {
        "TXT",     "PHO",     "SIL",      "SIG",      "UAC_FAC", "UAC_ID_POL", "GROUPE", "SGM",
        "LNGST",   "OPTIONS", "PTM_WORD", "PTM_SEPR", "MARKER",  "RATE",       "PITCH",  "PROSODY",
        "VOLUME",  "AUDIO",   nullptr,    "RAW",      "IDS",     "TIMBRE",     "ENR",    "SAY_AS",
        "LEXICON", "LOOKUP",  "CHECKSUM", "LANGUAGE", "VISEME",
    };
    if (type < 0 || type >= ITEM_TYPE_COUNT)
        return nullptr;
    return names[type];
}

void OwnedString::set(const char *value) {
    if (!value) {
        text.reset();
        return;
    }
    set(value, std::strlen(value));
}

void OwnedString::set(const char *value, size_t n) {
    // Copy before releasing: value may point into the current text.
    auto copy = allocateArray<char>(n + 1);
    if (n > 0)
        std::memcpy(copy.get(), value, n);
    copy[n] = 0;
    text = std::move(copy);
}

void PhoItem::initPitch() {
    if (pitchCount != 0 || pitchs)
        return;
    pitchs = allocateArray<int32_t>(1);
    pitchCount = 1;
}

void PhoItem::addPitchPoints(int n, const int32_t *values, const uint8_t *voicing) {
    if (n <= 0 || !values || !voicing)
        return;
    // An empty curve starts with the value 0.
    const bool fresh = pitchCount <= 0;
    const int base = fresh ? 1 : pitchCount;
    if (n > std::numeric_limits<int16_t>::max() - base)
        throwError(ERR_MISUSE);
    // Make room in both arrays before changing the count, so a failure leaves the curve as it
    // was.
    const int count = base + n;
    const size_t keptPitchs = fresh ? 0 : static_cast<size_t>(pitchCount);
    const size_t keptVoicing = fresh || !voisement ? 0 : static_cast<size_t>(pitchCount - 1);
    pitchs.reserve(keptPitchs, static_cast<size_t>(count));
    voisement.reserve(keptVoicing, static_cast<size_t>(count - 1));
    if (fresh)
        pitchs[0] = 0;
    std::memcpy(pitchs.get() + base, values, sizeof(int32_t) * n);
    std::memcpy(voisement.get() + base - 1, voicing, n);
    pitchCount = static_cast<int16_t>(count);
}

void PhoItem::clearPitch() {
    samples = 0;
    pitchCount = 0;
    idxMiddle = 0;
    pitchs.reset();
    voisement.reset();
}

int SigItem::bytesPerSampleOf(int coding) {
    switch (coding) {
    case TESSIVANE_PCM:
    case TESSIVANE_PCM_SWAP:
    case TESSIVANE_ZEL:
        return 2;
    case TESSIVANE_A_LAW:
    case TESSIVANE_MU_LAW:
        return 1;
    default:
        return 0;
    }
}

void SigItem::reserve(int n, int newCoding) {
    if (!data) {
        int width = bytesPerSampleOf(newCoding);
        if (width == 0)
            throwError(ERR_MISUSE);
        coding = newCoding;
        bytesPerSample = static_cast<int8_t>(width);
    } else if (newCoding != coding) {
        throwError(ERR_MISUSE);
    }
    if (n < 0)
        throwError(ERR_MISUSE);
    if (capacity >= n)
        return;
    auto grown = allocateArray<uint8_t>(static_cast<size_t>(n) * bytesPerSample);
    if (data && byteCount > 0)
        std::memcpy(grown.get(), data.get(), byteCount);
    data = std::move(grown);
    capacity = n;
}

void SigItem::appendSamples(const void *samples, int n, int newCoding) {
    if (data && newCoding != coding)
        throwError(ERR_MISUSE);
    if (n < 0 || (n > 0 && !samples))
        throwError(ERR_MISUSE);
    if (static_cast<int64_t>(sampleCount) + n > std::numeric_limits<int32_t>::max())
        throwError(ERR_MEMORY);
    reserve(sampleCount + n, newCoding);
    if (n == 0)
        return;
    std::memcpy(data.get() + byteCount, samples, static_cast<size_t>(n) * bytesPerSample);
    sampleCount += n;
    byteCount = sampleCount * bytesPerSample;
}

void SigItem::setSamples(std::unique_ptr<uint8_t[]> array, int n, int newCoding) {
    int width = bytesPerSampleOf(newCoding);
    if (data || width == 0 || n < 0)
        throwError(ERR_MISUSE);
    data = std::move(array);
    coding = newCoding;
    bytesPerSample = static_cast<int8_t>(width);
    sampleCount = n;
    capacity = n;
    byteCount = n * width;
}

namespace {

std::vector<int16_t> samplesOf(const uint8_t *bytes, size_t count) {
    std::vector<int16_t> out(count);
    if (count > 0)
        std::memcpy(out.data(), bytes, count * 2);
    return out;
}

void swapBytesInPlace(uint8_t *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

template <class T> std::unique_ptr<uint8_t[]> toArray(const std::vector<T> &values) {
    auto out = allocateArray<uint8_t>(values.size() * sizeof(T));
    if (!values.empty())
        std::memcpy(out.get(), values.data(), values.size() * sizeof(T));
    return out;
}

} // namespace

void SigItem::setCoding(int newCoding) {
    try {
        convertSamples(newCoding);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

void SigItem::convertSamples(int newCoding) {
    if (!data || newCoding == coding)
        return;
    if (bytesPerSampleOf(coding) == 0 || bytesPerSampleOf(newCoding) == 0)
        throwError(ERR_MISUSE);
    const size_t count = static_cast<size_t>(sampleCount);
    const bool fromLaw = coding == TESSIVANE_A_LAW || coding == TESSIVANE_MU_LAW;
    const bool fromLinear = coding == TESSIVANE_PCM || coding == TESSIVANE_PCM_SWAP;
    const bool toLinear = newCoding == TESSIVANE_PCM || newCoding == TESSIVANE_PCM_SWAP;
    // Neither law codings nor ZEL convert into one another.
    if (!fromLinear && !toLinear)
        throwError(ERR_MISUSE);

    std::unique_ptr<uint8_t[]> replaced;
    if (fromLinear && toLinear) {
        swapBytesInPlace(data.get(), count);
    } else if (fromLinear) {
        std::vector<int16_t> pcm = samplesOf(data.get(), count);
        if (coding == TESSIVANE_PCM_SWAP)
            swapPcm16(pcm.data(), count);
        if (newCoding == TESSIVANE_A_LAW)
            replaced = toArray(pcm2alaw(pcm.data(), count));
        else if (newCoding == TESSIVANE_MU_LAW)
            replaced = toArray(pcm2ulaw(pcm.data(), count));
        else {
            scramblePcm16InPlace(pcm.data(), count);
            std::memcpy(data.get(), pcm.data(), count * 2);
        }
    } else if (fromLaw) {
        std::vector<int16_t> pcm =
            coding == TESSIVANE_A_LAW ? alaw2pcm(data.get(), count) : ulaw2pcm(data.get(), count);
        if (newCoding == TESSIVANE_PCM_SWAP)
            swapPcm16(pcm.data(), count);
        replaced = toArray(pcm);
    } else {
        std::vector<int16_t> pcm = samplesOf(data.get(), count);
        descramblePcm16InPlace(pcm.data(), count);
        if (newCoding == TESSIVANE_PCM_SWAP)
            swapPcm16(pcm.data(), count);
        std::memcpy(data.get(), pcm.data(), count * 2);
    }
    if (replaced) {
        data = std::move(replaced);
        capacity = sampleCount;
    }
    coding = newCoding;
    bytesPerSample = static_cast<int8_t>(bytesPerSampleOf(newCoding));
    byteCount = sampleCount * bytesPerSample;
}

void IdsItem::addId(int32_t id) {
    if (idCount == std::numeric_limits<int16_t>::max())
        throwError(ERR_MISUSE);
    const size_t kept = tabID ? static_cast<size_t>(std::max<int16_t>(idCount, 0)) : 0;
    tabID.reserve(kept, kept + 1);
    tabID[kept] = id;
    idCount = static_cast<int16_t>(kept + 1);
}

int IdsItem::acceptsId(int32_t id) const {
    bool listed = false;
    for (int i = 0; i < idCount && !listed; ++i)
        listed = tabID[i] == id;
    if (action == 0)
        return listed ? 1 : 0;
    if (action == 1)
        return listed ? 0 : 1;
    return 0;
}

namespace {

Item *newItemOfType(int type) {
    switch (type) {
    case ITEM_TXT:
        return new (std::nothrow) TxtItem;
    case ITEM_PHO:
        return new (std::nothrow) PhoItem;
    case ITEM_SIL:
        return new (std::nothrow) SilItem;
    case ITEM_SIG:
        return new (std::nothrow) SigItem;
    case ITEM_UAC_FAC:
        return new (std::nothrow) UacFacItem;
    case ITEM_UAC_ID_POL:
        return new (std::nothrow) UacIdPolItem;
    case ITEM_GROUPE:
        return new (std::nothrow) GroupeItem;
    case ITEM_SGM:
        return new (std::nothrow) SgmItem;
    case ITEM_LNGST:
        return new (std::nothrow) LngstItem;
    case ITEM_OPTIONS:
        return new (std::nothrow) OptionsItem;
    case ITEM_PTM_WORD:
        return new (std::nothrow) PtmWordItem;
    case ITEM_PTM_SEPR:
        return new (std::nothrow) PtmSeprItem;
    case ITEM_MARKER:
        return new (std::nothrow) MarkerItem;
    case ITEM_RATE:
        return new (std::nothrow) RateItem;
    case ITEM_PITCH:
        return new (std::nothrow) PitchItem;
    case ITEM_PROSODY:
        return new (std::nothrow) ProsodyItem;
    case ITEM_VOLUME:
        return new (std::nothrow) VolumeItem;
    case ITEM_AUDIO:
        return new (std::nothrow) AudioItem;
    case ITEM_RAW:
        return new (std::nothrow) RawItem;
    case ITEM_IDS:
        return new (std::nothrow) IdsItem;
    case ITEM_TIMBRE:
        return new (std::nothrow) TimbreItem;
    case ITEM_ENR:
        return new (std::nothrow) EnrItem;
    case ITEM_SAY_AS:
        return new (std::nothrow) SayAsItem;
    case ITEM_LEXICON:
        return new (std::nothrow) LexiconItem;
    case ITEM_LOOKUP:
        return new (std::nothrow) LookupItem;
    case ITEM_CHECKSUM:
        return new (std::nothrow) ChecksumItem;
    case ITEM_LANGUAGE:
        return new (std::nothrow) LanguageItem;
    case ITEM_VISEME:
        return new (std::nothrow) VisemeItem;
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<Item> createItem(const Reporter *owner, BinaryReader &reader) {
    const int type = reader.type;
    if (type < 0 || type >= ITEM_TYPE_COUNT || type == ITEM_OUTPUT) {
        if (owner)
            owner->reportError("Unknown item type %d", type);
        throwError(ERR_MISUSE);
    }
    std::unique_ptr<Item> item(newItemOfType(type));
    if (!item)
        throwError(ERR_MEMORY);
    try {
        item->read(reader);
    } catch (int code) {
        // The body comes from outside the engine: say what was refused.
        if (code == 5 && owner)
            owner->reportError("Invalid serialized %s item (%zu bytes)", getItemTypeName(type),
                               reader.length);
        throw;
    }
    return item;
}

} // namespace tessivane
