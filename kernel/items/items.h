#pragma once
#include "kernel/core/errors.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace tessivane {

class BinaryReader;
class DataLink;
class GrowableBuffer;
class Reporter;
struct Phoneme;

enum ItemType : int32_t {
    ITEM_TXT = 0,
    ITEM_PHO = 1,
    ITEM_SIL = 2,
    ITEM_SIG = 3,
    ITEM_UAC_FAC = 4,
    ITEM_UAC_ID_POL = 5,
    ITEM_GROUPE = 6,
    ITEM_SGM = 7,
    ITEM_LNGST = 8,
    ITEM_OPTIONS = 9,
    ITEM_PTM_WORD = 10,
    ITEM_PTM_SEPR = 11,
    ITEM_MARKER = 12,
    ITEM_RATE = 13,
    ITEM_PITCH = 14,
    ITEM_PROSODY = 15,
    ITEM_VOLUME = 16,
    ITEM_AUDIO = 17,
    ITEM_OUTPUT = 18,
    ITEM_RAW = 19,
    ITEM_IDS = 20,
    ITEM_TIMBRE = 21,
    ITEM_ENR = 22,
    ITEM_SAY_AS = 23,
    ITEM_LEXICON = 24,
    ITEM_LOOKUP = 25,
    ITEM_CHECKSUM = 26,
    ITEM_LANGUAGE = 27,
    ITEM_VISEME = 28,
};

constexpr int ITEM_TYPE_COUNT = 29;

// Break codes of SGM items; a larger code is a stronger break.
enum SgmKind : int16_t {
    SGM_SLB = 10,
    SGM_FOT = 16,
    SGM_MOT = 20,
    SGM_TAG = 22,
    SGM_EMD = 32,
    SGM_EMF = 33,
    SGM_RTM = 35,
    SGM_MEL = 36,
    SGM_STG = 38,
    SGM_GRS = 40,
    SGM_PRP = 44,
    SGM_PHR = 48,
    SGM_PRG = 56,
    SGM_TXT = 72,
    SGM_ENO = 76,
};

// Name of an SGM code ("PHR"), null for codes without a name.
const char *getSgmKindName(int code);
// Dump name of an item type ("LNGST"), null for OUTPUT and codes outside 0 to 28.
const char *getItemTypeName(int type);

// Allocates an array of n elements, value-initialised; throws 4 when memory runs out.
template <class T> std::unique_ptr<T[]> allocateArray(size_t n) {
    T *p = new (std::nothrow) T[n]();
    if (!p)
        throwError(ERR_MEMORY);
    return std::unique_ptr<T[]>(p);
}

// An owned array that knows the room it has, so that appends grow it geometrically. An array
// given from outside (whose size it cannot know) is taken as full: the next growth reallocates.
template <class T> class GrowingArray {
public:
    GrowingArray() = default;
    GrowingArray(std::unique_ptr<T[]> array) : data(std::move(array)) {}
    GrowingArray &operator=(std::unique_ptr<T[]> array) {
        data = std::move(array);
        room = 0;
        return *this;
    }

    T *get() const { return data.get(); }
    T &operator[](size_t i) const { return data[i]; }
    explicit operator bool() const { return static_cast<bool>(data); }
    friend bool operator==(const GrowingArray &array, std::nullptr_t) { return !array.data; }
    void reset() {
        data.reset();
        room = 0;
    }

    // Makes room for needed entries, keeping the first used ones (at most what the array
    // holds). At least doubles when it reallocates; throws 4 when memory runs out, leaving the
    // array as it was.
    void reserve(size_t used, size_t needed) {
        if (needed <= room)
            return;
        size_t grown = std::max(needed, std::max<size_t>(2 * std::max(room, used), 4));
        auto larger = allocateArray<T>(grown);
        for (size_t i = 0; data && i < used; ++i)
            larger[i] = data[i];
        data = std::move(larger);
        room = grown;
    }

private:
    std::unique_ptr<T[]> data;
    size_t room = 0; // entries allocated; 0 when unknown
};

// An owned NUL-terminated copy of a text, or null. Texts of up to INLINE_TEXT bytes (most words,
// kind names and separators) are kept in the object itself, so that making an item's strings
// costs no allocation; longer ones go on the heap. The text moves with the object: a pointer got
// from get() holds until the string is changed, moved from or destroyed. Allocation failures
// throw 4.
class OwnedString {
public:
    // Bytes of text held in place, the NUL not counted.
    static constexpr size_t INLINE_TEXT = 15;

    OwnedString() = default;
    OwnedString(const char *text) { set(text); }
    OwnedString(const OwnedString &other) { set(other.ptr_); }
    OwnedString(OwnedString &&other) noexcept { take(other); }
    ~OwnedString() { release(); }
    OwnedString &operator=(const OwnedString &other) {
        if (this != &other)
            set(other.ptr_);
        return *this;
    }
    OwnedString &operator=(OwnedString &&other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    OwnedString &operator=(const char *value) {
        set(value);
        return *this;
    }

    // Copies value (null clears).
    void set(const char *value);
    // Copies n bytes of value and adds the NUL. A short text into an object holding none or a
    // short one (most item strings) is copied in line.
    void set(const char *value, size_t n) {
        if (n <= INLINE_TEXT && (!ptr_ || isInline())) {
            copyShort(inline_, value, n);
            inline_[n] = 0;
            ptr_ = inline_;
            return;
        }
        setOther(value, n);
    }
    void reset() {
        release();
        ptr_ = nullptr;
    }

    const char *get() const { return ptr_; }
    operator const char *() const { return ptr_; }
    bool isNull() const { return !ptr_; }

private:
    bool isInline() const { return ptr_ == inline_; }
    // Copies n bytes, at most 16, reading them all before writing any, so that the ranges may
    // overlap (value may point into the current text): two words of a size that cover the bytes
    // between them, without a library call.
    static void copyShort(char *to, const char *from, size_t n) {
        if (n >= 8) {
            uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n > 0) {
            const char first = from[0], middle = from[n / 2], last = from[n - 1];
            to[0] = first;
            to[n / 2] = middle;
            to[n - 1] = last;
        }
    }
    // set(value, n) for a long text or an object holding a heap text.
    void setOther(const char *value, size_t n);
    // Frees a heap text; leaves ptr_ dangling for the caller to set.
    void release() noexcept {
        if (ptr_ && !isInline())
            delete[] ptr_;
    }
    // Takes other's text (the object holds none), leaving other null.
    void take(OwnedString &other) noexcept {
        if (other.isInline()) {
            std::memcpy(inline_, other.inline_, sizeof inline_);
            ptr_ = inline_;
        } else {
            ptr_ = other.ptr_;
        }
        other.ptr_ = nullptr;
    }

    char *ptr_ = nullptr; // null, inline_, or a heap copy
    char inline_[INLINE_TEXT + 1];
};

// The abstract item: its type is fixed by its class; link is the data link carrying it.
class Item {
public:
    explicit Item(ItemType type) : type(type) {}
    Item(const Item &) = delete;
    Item &operator=(const Item &) = delete;
    virtual ~Item() = default;

    // Items come from a pool per thread: the blocks of destroyed items are kept by size and
    // given to the next items of that size, so the items of a stream cost no trip to the
    // allocator once its first batch has passed. Plain new throws std::bad_alloc, the nothrow
    // form returns null.
    static void *operator new(size_t size);
    static void *operator new(size_t size, const std::nothrow_t &) noexcept;
    static void operator delete(void *block, size_t size) noexcept;
    // Frees the block of a nothrow new whose constructor threw.
    static void operator delete(void *block, const std::nothrow_t &) noexcept;

    // Fills the fields from a serialised body (throws 5 on a body that does not fit, 4 on memory).
    virtual void read(BinaryReader &reader) = 0;
    // Appends the serialised body.
    virtual void write(GrowableBuffer &out) const = 0;
    // Writes the one trace line of the item.
    virtual void dump(Reporter &reporter) const = 0;

    const ItemType type;
    DataLink *link = nullptr;
};

#define TESSIVANE_ITEM_IO                                                                          \
    void read(BinaryReader &reader) override;                                                      \
    void write(GrowableBuffer &out) const override;                                                \
    void dump(Reporter &reporter) const override

class TxtItem : public Item {
public:
    TxtItem() : Item(ITEM_TXT) {}
    TESSIVANE_ITEM_IO;

    OwnedString text;
    int32_t encoding = 0;
};

struct PhoSegment {
    int16_t reference; // -1 when none
    uint16_t length;
    int16_t delta;
    int16_t aux;
};

class PhoItem : public Item {
public:
    PhoItem() : Item(ITEM_PHO) {}
    // The label, index, class, subclass and flags of the phoneme; the rest as a new item.
    explicit PhoItem(const Phoneme &phoneme);
    TESSIVANE_ITEM_IO;

    // Gives an empty curve its first value 0.
    void initPitch();
    // Appends n pitch values and n voicing bytes (starting the curve with 0 when it is empty).
    void addPitchPoints(int n, const int32_t *values, const uint8_t *voicing);
    void clearPitch();

    OwnedString label;
    int16_t index = -1;
    int32_t phonemeClass = -1;
    int32_t subclass = -1;
    uint8_t flags = 255;
    int16_t segmentCount = 0;
    int16_t startValue = -1;
    int16_t startAux = 0;
    std::unique_ptr<PhoSegment[]> segments;
    int32_t samples = 0;
    int16_t pitchCount = 0;
    int16_t idxMiddle = 0;
    GrowingArray<int32_t> pitchs;
    GrowingArray<uint8_t> voisement; // pitchCount - 1 entries
};

class SilItem : public Item {
public:
    SilItem() : Item(ITEM_SIL) {}
    TESSIVANE_ITEM_IO;

    int32_t duration = 0;
    int32_t percent = 0;
    int32_t silType = 0;
};

class SigItem : public Item {
public:
    SigItem() : Item(ITEM_SIG) {}
    TESSIVANE_ITEM_IO;

    // Bytes per sample of a coding, 0 for the codings that samples cannot have.
    static int bytesPerSampleOf(int coding);

    // Makes room for n samples of the coding (the item's coding once it has an array).
    void reserve(int n, int coding);
    void appendSamples(const void *samples, int n, int coding);
    // Takes ownership of an array of n samples; only for an item without array.
    void setSamples(std::unique_ptr<uint8_t[]> array, int n, int coding);
    // Converts the samples held to another coding.
    void setCoding(int newCoding);

    int32_t capacity = 0;
    int8_t bytesPerSample = 2;
    int32_t coding = 0;
    int32_t sampleCount = 0;
    int32_t byteCount = 0;
    std::unique_ptr<uint8_t[]> data;
    int32_t frequency = 0;

private:
    void convertSamples(int newCoding);
};

struct UacMark {
    int32_t pos;
    int32_t lg;
    uint8_t voisement;
};

// Pitch and energy in fixed point with 12 fractional bits.
struct UacTarget {
    int16_t iTA;
    int16_t pitch;
    int16_t eneD;
};

class UacFacItem : public Item {
public:
    UacFacItem() : Item(ITEM_UAC_FAC) {}
    TESSIVANE_ITEM_IO;

    int32_t offSig = 0;
    int32_t lg = 0;
    int32_t nextUac = 0;
    int16_t nbTA = 0;
    int32_t offsigUt = 0;
    int16_t nbTAg = 0;
    std::unique_ptr<UacMark[]> marks;
    int16_t nbTSg = 0;
    std::unique_ptr<UacTarget[]> targetsSg;
    int16_t nbTSd = 0;
    std::unique_ptr<UacTarget[]> targetsSd;
};

class UacIdPolItem : public Item {
public:
    UacIdPolItem() : Item(ITEM_UAC_ID_POL) {}
    TESSIVANE_ITEM_IO;

    int32_t ID = -1;
    int32_t offSgm = -1;
    int32_t next = -1;
    int16_t phoGReel = -1;
    int16_t phoDReel = -1;
    int32_t targetCost = 0;
    int32_t concatCost = 0;
    int32_t action = -1;
    int16_t idCount = 0;
    std::unique_ptr<int32_t[]> tabID;
};

class GroupeItem : public Item {
public:
    GroupeItem() : Item(ITEM_GROUPE) {}
    TESSIVANE_ITEM_IO;

    int8_t flagGroupe = -1; // 1 opens a phoneme group, 0 closes it
};

class SgmItem : public Item {
public:
    SgmItem() : Item(ITEM_SGM) {}
    TESSIVANE_ITEM_IO;

    int16_t code = -1; // SgmKind
    int16_t number = -1;
};

class LngstItem : public Item {
public:
    LngstItem() : Item(ITEM_LNGST) {}
    TESSIVANE_ITEM_IO;

    int32_t encoding = 0;
    OwnedString word;
    OwnedString lemma;
    OwnedString punct;
    OwnedString eos;
    OwnedString tag;
    OwnedString xsc;
    OwnedString phonetic;
    OwnedString bracket;
    OwnedString comment;
    OwnedString inputText;
    int32_t pronType = -1;
    int32_t tagType = -1;
    int32_t lemmaType = -1;
    uint32_t meta = 0;
    int32_t itemListCount = 0;
    // Each list is a count byte n followed by n item type codes.
    std::unique_ptr<std::unique_ptr<uint8_t[]>[]> _items;
};

class OptionsItem : public Item {
public:
    OptionsItem() : Item(ITEM_OPTIONS) {}
    TESSIVANE_ITEM_IO;

    int32_t accentuation = -1;
    int32_t pauses = -1;
};

class PtmWordItem : public Item {
public:
    PtmWordItem() : Item(ITEM_PTM_WORD) {}
    TESSIVANE_ITEM_IO;

    int32_t encoding = 0;
    OwnedString text;
};

class PtmSeprItem : public Item {
public:
    PtmSeprItem() : Item(ITEM_PTM_SEPR) {}
    TESSIVANE_ITEM_IO;

    int32_t encoding = 0;
    OwnedString text;
};

class MarkerItem : public Item {
public:
    MarkerItem() : Item(ITEM_MARKER) {}
    TESSIVANE_ITEM_IO;

    OwnedString name;
    int32_t kind = 0; // 0 Normal, 1 Wait, 2 Start, 3 End, 4 Purge, 5 Auto
    uint32_t samples = 0;
};

class RateItem : public Item {
public:
    RateItem() : Item(ITEM_RATE) {}
    TESSIVANE_ITEM_IO;

    int32_t mode = 0;
    float value1 = 1.0f;
    float value2 = 1.0f;
};

class PitchItem : public Item {
public:
    PitchItem() : Item(ITEM_PITCH) {}
    TESSIVANE_ITEM_IO;

    int32_t mode = 0;
    float value1 = 1.0f;
    float value2 = 0.0f;
};

struct ProsodyPoint {
    int16_t position; // percent of the duration
    float pitch;
    int32_t format; // 0 ABS_HZ, 1 REL_HZ, 2 REL_ST, other REL_PERCENT
};

class ProsodyItem : public Item {
public:
    ProsodyItem() : Item(ITEM_PROSODY) {}
    TESSIVANE_ITEM_IO;

    int32_t duration = 0;
    int32_t pointCount = 0;
    std::unique_ptr<ProsodyPoint[]> points;
};

class VolumeItem : public Item {
public:
    VolumeItem() : Item(ITEM_VOLUME) {}
    TESSIVANE_ITEM_IO;

    float value = 1.0f;
};

class TimbreItem : public Item {
public:
    TimbreItem() : Item(ITEM_TIMBRE) {}
    TESSIVANE_ITEM_IO;

    float value = 1.0f;
};

class AudioItem : public Item {
public:
    AudioItem() : Item(ITEM_AUDIO) {}
    TESSIVANE_ITEM_IO;

    void *fetchHandle = nullptr; // owned by the module that plays the audio
    int32_t kind = 0;
    int32_t id = 0;
    OwnedString src;
    float gain = 0.0f;
    float fadeLevel = 0.0f;
    int32_t fadeIn = 0;
    int32_t fadeOut = 0;
    int32_t fadeInAttack = -1;
    int32_t fadeInRelease = -1;
    int32_t fadeOutAttack = -1;
    int32_t fadeOutRelease = -1;
    int32_t fetchTimeout = -1;
    int32_t fetchHint = 0;
    int32_t maxage = -1;
    int32_t maxstale = -1;
    int32_t clipBegin = 0;
    int32_t clipEnd = -1;
    float repeatCount = 1.0f;
    int32_t repeatDur = -1;
    float speed = 100.0f;
    float tempo = 100.0f;
};

// Carries the requested output settings down the chain; never serialised nor dumped.
class OutputItem : public Item {
public:
    OutputItem() : Item(ITEM_OUTPUT) {}
    TESSIVANE_ITEM_IO;

    int32_t coding = 0;        // TESSIVANE_SIGNAL_CODING of the output
    int32_t frequency = 24000; // Hz
};

class RawItem : public Item {
public:
    RawItem() : Item(ITEM_RAW) {}
    TESSIVANE_ITEM_IO;

    int32_t rawType = 0;
    int32_t size = 0;
    std::unique_ptr<uint8_t[]> data;
};

class IdsItem : public Item {
public:
    IdsItem() : Item(ITEM_IDS) {}
    TESSIVANE_ITEM_IO;

    void addId(int32_t id);
    // Action 0 allows only the listed units, action 1 all but them; other actions allow none.
    int acceptsId(int32_t id) const;

    int32_t action = 0;
    int16_t idCount = 0;
    GrowingArray<int32_t> tabID;
};

class EnrItem : public Item {
public:
    EnrItem() : Item(ITEM_ENR) {}
    TESSIVANE_ITEM_IO;

    OwnedString value;
};

class SayAsItem : public Item {
public:
    SayAsItem() : Item(ITEM_SAY_AS) {}
    TESSIVANE_ITEM_IO;

    int32_t interpretAs = 0;
    OwnedString sayAs;
    OwnedString format;
    OwnedString detail;
};

class LexiconItem : public Item {
public:
    LexiconItem() : Item(ITEM_LEXICON) {}
    TESSIVANE_ITEM_IO;

    OwnedString uri;
    int32_t id = -1;
    int32_t fetchTimeout = -1;
    int32_t maxage = -1;
    int32_t maxstale = -1;
    uint8_t used = 0;
};

class LookupItem : public Item {
public:
    LookupItem() : Item(ITEM_LOOKUP) {}
    TESSIVANE_ITEM_IO;

    int32_t id = -1;
    uint8_t used = 0;
};

class ChecksumItem : public Item {
public:
    ChecksumItem() : Item(ITEM_CHECKSUM) {}
    TESSIVANE_ITEM_IO;

    uint32_t crc = 0;
    int32_t kept = 1; // 0 when the group was dropped as a repeat
};

class LanguageItem : public Item {
public:
    LanguageItem() : Item(ITEM_LANGUAGE) {}
    TESSIVANE_ITEM_IO;

    int32_t languageCode = 0;
    int32_t countryCode = 0;
};

class VisemeItem : public Item {
public:
    VisemeItem() : Item(ITEM_VISEME) {}
    TESSIVANE_ITEM_IO;

    int16_t visemeType = 0;
    int32_t samples = 0;
};

#undef TESSIVANE_ITEM_IO

// A new T (an item, a link's private data) built from args; throws 4 when memory runs out. What
// a module creates stays in this owning pointer until a fifo operation takes it over.
template <class T, class... Args> std::unique_ptr<T> makeOwned(Args &&...args) {
    T *item = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!item)
        throwError(ERR_MEMORY);
    return std::unique_ptr<T>(item);
}

// Makes an item of the reader's type code with its defaults and reads its body from the reader.
// An unknown type (or OUTPUT) reports "Unknown item type %d" through owner and throws 5; a body
// that does not fit is reported and refused with 5.
std::unique_ptr<Item> createItem(const Reporter *owner, BinaryReader &reader);

} // namespace tessivane
