#include "kernel/items/items.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#ifdef __has_include
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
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

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define TESSIVANE_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSIVANE_POOL_POISON 1
#endif
#endif
#ifdef TESSIVANE_POOL_POISON
// A kept block stays poisoned, so that a use after destruction is still caught.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Blocks of destroyed items, by size in steps of POOL_STEP bytes up to POOL_LARGEST. A thread
// keeps at most POOL_KEPT_BYTES of them (a few batches of a module's output); the others go back.
constexpr size_t POOL_STEP = 16;
constexpr size_t POOL_LARGEST = 512;
constexpr size_t POOL_CLASSES = POOL_LARGEST / POOL_STEP;
constexpr size_t POOL_KEPT_BYTES = size_t(4) << 20;

size_t classOf(size_t size) {
    return (size + POOL_STEP - 1) / POOL_STEP - 1;
}

#ifdef TESSIVANE_POOL_POISON
// The kept blocks are listed outside themselves: a leak checker does not read a poisoned block,
// so a chain through the blocks would show every block after the first as leaked.
class ItemPool {
public:
    ItemPool() { alive = true; }
    ~ItemPool() {
        alive = false;
        for (size_t c = 0; c < POOL_CLASSES; ++c)
            while (void *block = pop(c))
                ::operator delete(block);
    }

    void *pop(size_t c) {
        std::vector<void *> &blocks = kept[c];
        if (blocks.empty())
            return nullptr;
        void *block = blocks.back();
        blocks.pop_back();
        POOL_UNPOISON(block, (c + 1) * POOL_STEP);
        keptBytes -= (c + 1) * POOL_STEP;
        return block;
    }
    bool push(size_t c, void *block) noexcept {
        if (keptBytes + (c + 1) * POOL_STEP > POOL_KEPT_BYTES)
            return false;
        std::vector<void *> &blocks = kept[c];
        if (blocks.size() == blocks.capacity()) {
            try {
                blocks.reserve(std::max<size_t>(64, 2 * blocks.capacity()));
            } catch (const std::bad_alloc &) {
                return false;
            }
        }
        blocks.push_back(block);
        keptBytes += (c + 1) * POOL_STEP;
        POOL_POISON(block, (c + 1) * POOL_STEP);
        return true;
    }

    // False before the thread's pool is made and once it is destroyed (items destroyed later
    // go straight back).
    static thread_local bool alive;

private:
    std::vector<void *> kept[POOL_CLASSES];
    size_t keptBytes = 0; // bytes of the blocks held
};

thread_local bool ItemPool::alive = false;
thread_local ItemPool pool;

void *popBlock(size_t c) {
    // Touching pool makes the thread's pool (and sets alive) on first use.
    return pool.pop(c);
}

bool pushBlock(size_t c, void *block) noexcept {
    return ItemPool::alive && pool.push(c, block);
}
#else
// The kept blocks are chained through their first word. The heads live in plain thread-local
// storage, which costs no initialisation check at each item; the object that frees the kept
// blocks when the thread ends is made when the thread keeps its first block.
struct PoolHeads {
    void *first[POOL_CLASSES];
    size_t keptBytes;
    bool registered; // the releaser below is made
    bool ended;      // the thread's pool is released: blocks go straight back
};
constinit thread_local PoolHeads heads{};

struct PoolReleaser {
    void touch() {}
    ~PoolReleaser() {
        heads.ended = true;
        for (size_t c = 0; c < POOL_CLASSES; ++c)
            while (void *block = heads.first[c]) {
                heads.first[c] = *static_cast<void **>(block);
                ::operator delete(block);
            }
        heads.keptBytes = 0;
    }
};
thread_local PoolReleaser releaser;

void *popBlock(size_t c) {
    void *block = heads.first[c];
    if (block) {
        heads.first[c] = *static_cast<void **>(block);
        heads.keptBytes -= (c + 1) * POOL_STEP;
    }
    return block;
}

bool pushBlock(size_t c, void *block) noexcept {
    const size_t bytes = (c + 1) * POOL_STEP;
    if (heads.ended || heads.keptBytes + bytes > POOL_KEPT_BYTES)
        return false;
    if (!heads.registered) {
        heads.registered = true;
        releaser.touch();
    }
    *static_cast<void **>(block) = heads.first[c];
    heads.first[c] = block;
    heads.keptBytes += bytes;
    return true;
}
#endif

void *takeBlock(size_t size) {
    if (size == 0 || size > POOL_LARGEST)
        return ::operator new(size, std::nothrow);
    size_t c = classOf(size);
    if (void *block = popBlock(c))
        return block;
    return ::operator new((c + 1) * POOL_STEP, std::nothrow);
}

} // namespace

void *Item::operator new(size_t size) {
    void *block = takeBlock(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void *Item::operator new(size_t size, const std::nothrow_t &) noexcept {
    return takeBlock(size);
}

void Item::operator delete(void *block, const std::nothrow_t &) noexcept {
    ::operator delete(block);
}

void Item::operator delete(void *block, size_t size) noexcept {
    if (!block)
        return;
    if (size == 0 || size > POOL_LARGEST || !pushBlock(classOf(size), block))
        ::operator delete(block);
}

void OwnedString::set(const char *value) {
    if (!value) {
        reset();
        return;
    }
    // A short text (most of them) is measured and copied in one pass, first into a buffer of its
    // own: value may point into the current text, which stays whole until the copy is done.
    char text[INLINE_TEXT + 1] = {};
    size_t n = 0;
    while ((text[n] = value[n]) != 0) {
        if (++n > INLINE_TEXT) {
            set(value, n + std::strlen(value + n));
            return;
        }
    }
    if (ptr_ && !isInline())
        delete[] ptr_;
    std::memcpy(inline_, text, sizeof inline_);
    ptr_ = inline_;
}

void OwnedString::setOther(const char *value, size_t n) {
    // value may point into the current text: copy it before releasing that.
    if (n <= INLINE_TEXT) {
        if (ptr_ && !isInline()) {
            // The heap text goes once the bytes are in place (inline_ is unused meanwhile).
            char *old = ptr_;
            copyShort(inline_, value, n);
            delete[] old;
        } else {
            copyShort(inline_, value, n);
        }
        inline_[n] = 0;
        ptr_ = inline_;
        return;
    }
    char *copy = new (std::nothrow) char[n + 1];
    if (!copy)
        throwError(ERR_MEMORY);
    std::memcpy(copy, value, n);
    copy[n] = 0;
    release();
    ptr_ = copy;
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

// One sample of each coding, read from and written to unaligned bytes.
template <int Coding> int16_t loadSample(const uint8_t *p) {
    if constexpr (Coding == TESSIVANE_A_LAW) {
        return alawExpansionTable[*p];
    } else if constexpr (Coding == TESSIVANE_MU_LAW) {
        return ulawExpansionTable[*p];
    } else {
        uint16_t v;
        std::memcpy(&v, p, 2);
        if constexpr (Coding == TESSIVANE_PCM_SWAP)
            v = static_cast<uint16_t>((v >> 8) | (v << 8));
        else if constexpr (Coding == TESSIVANE_ZEL)
            v = descrambleSample(v);
        return static_cast<int16_t>(v);
    }
}

template <int Coding> void storeSample(uint8_t *p, int16_t sample) {
    if constexpr (Coding == TESSIVANE_A_LAW) {
        *p = pcm2alaw(sample);
    } else if constexpr (Coding == TESSIVANE_MU_LAW) {
        *p = pcm2ulaw(sample);
    } else {
        auto v = static_cast<uint16_t>(sample);
        if constexpr (Coding == TESSIVANE_PCM_SWAP)
            v = static_cast<uint16_t>((v >> 8) | (v << 8));
        else if constexpr (Coding == TESSIVANE_ZEL)
            v = scrambleSample(v);
        std::memcpy(p, &v, 2);
    }
}

constexpr size_t widthOf(int coding) {
    return coding == TESSIVANE_A_LAW || coding == TESSIVANE_MU_LAW ? 1 : 2;
}

// Converts count samples in one pass. out may equal in when the output is not wider: sample i
// is read before it is written, and never where a later sample is still to be read.
template <int From, int To> void convertRun(const uint8_t *in, uint8_t *out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        storeSample<To>(out + i * widthOf(To), loadSample<From>(in + i * widthOf(From)));
}

using ConvertRun = void (*)(const uint8_t *, uint8_t *, size_t);

template <int From> ConvertRun runTo(int to) {
    switch (to) {
    case TESSIVANE_PCM:
        return convertRun<From, TESSIVANE_PCM>;
    case TESSIVANE_PCM_SWAP:
        return convertRun<From, TESSIVANE_PCM_SWAP>;
    case TESSIVANE_A_LAW:
        return convertRun<From, TESSIVANE_A_LAW>;
    case TESSIVANE_MU_LAW:
        return convertRun<From, TESSIVANE_MU_LAW>;
    case TESSIVANE_ZEL:
        return convertRun<From, TESSIVANE_ZEL>;
    default:
        return nullptr;
    }
}

// Neither law codings nor ZEL convert into one another: one side must be linear PCM.
ConvertRun runFor(int from, int to) {
    const bool fromLinear = from == TESSIVANE_PCM || from == TESSIVANE_PCM_SWAP;
    const bool toLinear = to == TESSIVANE_PCM || to == TESSIVANE_PCM_SWAP;
    if (!fromLinear && !toLinear)
        return nullptr;
    switch (from) {
    case TESSIVANE_PCM:
        return runTo<TESSIVANE_PCM>(to);
    case TESSIVANE_PCM_SWAP:
        return runTo<TESSIVANE_PCM_SWAP>(to);
    case TESSIVANE_A_LAW:
        return runTo<TESSIVANE_A_LAW>(to);
    case TESSIVANE_MU_LAW:
        return runTo<TESSIVANE_MU_LAW>(to);
    case TESSIVANE_ZEL:
        return runTo<TESSIVANE_ZEL>(to);
    default:
        return nullptr;
    }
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
    ConvertRun run = runFor(coding, newCoding);
    if (!run)
        throwError(ERR_MISUSE);
    const size_t count = static_cast<size_t>(sampleCount);
    const int width = bytesPerSampleOf(newCoding);
    if (width > bytesPerSampleOf(coding)) {
        auto widened = allocateArray<uint8_t>(count * static_cast<size_t>(width));
        run(data.get(), widened.get(), count);
        data = std::move(widened);
        capacity = sampleCount;
    } else {
        // The array keeps its size, so its capacity in samples stays true.
        run(data.get(), data.get(), count);
    }
    coding = newCoding;
    bytesPerSample = static_cast<int8_t>(width);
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
    if (type < 0 || type >= ITEM_TYPE_COUNT || type == ITEM_OUTPUT)
        fail(owner, ERR_MISUSE, "Unknown item type %d", type);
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
