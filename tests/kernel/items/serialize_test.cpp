/*
 * Checks the byte form of items and the line each one dumps. An item is written as an envelope of
 * two 32-bit numbers, its type and body length, followed by the body, and comes back through a
 * DataLink that owns it until it is detached. Randomly filled items feed the round trips and the
 * truncation test, while refused input is written by hand and wrapped in an envelope whose length
 * can be patched. Round trips compare bytes and dump lines, not fields, so a new field is covered
 * only once it is written or dumped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/item_fifo.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"
#include "support/capture_trace.h"
#include <tessivane/io.h>

using namespace tessivane;

namespace {

// Fills every serialised field of an item of each type with random values that fit the widths
// they travel in.
class RandomItems {
public:
    // The same seed gives the same items on each run with one standard library. The engine's
    // numbers are fixed by the standard but those of the distributions are not, so another library
    // may draw other items.
    explicit RandomItems(unsigned seed) : rng(seed) {}

    int32_t i32() { return static_cast<int32_t>(rng()); }
    // Narrowing keeps the low bits of the draw, so about half the values are negative and sign
    // handling is tried all the time.
    int16_t i16() { return static_cast<int16_t>(rng()); }
    int8_t i8() { return static_cast<int8_t>(rng()); }
    int range(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    // The range keeps out infinities and NaN, so each value has an ordinary printed form for the
    // dump comparison.
    float f32() { return std::uniform_real_distribution<float>(-1000, 1000)(rng); }
    // A quarter of the texts are null and a quarter empty, since the stream tells the two apart.
    // The rest have 1 to 30 bytes from 1 to 255: a zero would end the text early, and bytes above
    // 127 need not form valid UTF-8.
    OwnedString text() {
        int kind = range(0, 3);
        if (kind == 0)
            return OwnedString();
        if (kind == 1)
            return OwnedString("");
        std::string s;
        for (int n = range(1, 30); n > 0; --n)
            s += static_cast<char>(range(1, 255));
        return OwnedString(s.c_str());
    }
    // Null also answers a negative count, which the voicing array of an empty curve asks for with
    // 0 - 1.
    template <class T> std::unique_ptr<T[]> array(int n) {
        return n > 0 ? std::make_unique<T[]>(n) : nullptr;
    }

    // Counts and arrays are set together in each case, because the writer goes by the counts. A
    // new item type needs a case here, or the round-trip test stops at its null check.
    std::unique_ptr<Item> make(int type) {
        switch (type) {
        case ITEM_TXT: {
            auto p = std::make_unique<TxtItem>();
            p->encoding = range(0, 11);
            p->text = text();
            return p;
        }
        case ITEM_PHO: {
            auto p = std::make_unique<PhoItem>();
            p->label = text();
            p->index = i16();
            // These are the ranges the reader accepts: class 4 or -2 and subclass 17 are refused
            // in RefusedBodies, and a wider draw would make the round trips fail.
            p->phonemeClass = range(-1, 3);
            p->subclass = range(-1, 16);
            p->flags = static_cast<uint8_t>(rng());
            // Three segments are the most the reader takes.
            p->segmentCount = static_cast<int16_t>(range(0, 3));
            p->startValue = i16();
            p->startAux = i16();
            p->segments = array<PhoSegment>(p->segmentCount);
            for (int i = 0; i < p->segmentCount; ++i)
                p->segments[i] = {i16(), static_cast<uint16_t>(rng()), i16(), i16()};
            p->samples = i32();
            p->pitchCount = static_cast<int16_t>(range(0, 6));
            p->idxMiddle = i16();
            p->pitchs = array<int32_t>(p->pitchCount);
            // One entry fewer than pitchs, because the first point has no voicing. With pitchCount
            // 0 or 1 this is null.
            p->voisement = array<uint8_t>(p->pitchCount - 1);
            for (int i = 0; i < p->pitchCount; ++i)
                p->pitchs[i] = i32();
            // Writing the bound as i + 1 stops at the shorter array: with 4 points it fills
            // voisement[0] to voisement[2].
            for (int i = 0; i + 1 < p->pitchCount; ++i)
                p->voisement[i] = static_cast<uint8_t>(rng());
            return p;
        }
        case ITEM_SIL: {
            auto p = std::make_unique<SilItem>();
            p->duration = i32();
            p->percent = i32();
            p->silType = i8();
            return p;
        }
        case ITEM_SIG: {
            auto p = std::make_unique<SigItem>();
            // Only codings that a SigItem accepts. 4 and 5 are missing because reading them back
            // is refused.
            const int codings[] = {0, 1, 2, 3, 6};
            int coding = codings[range(0, 4)];
            int n = range(0, 40);
            std::vector<uint8_t> bytes(static_cast<size_t>(n) * SigItem::bytesPerSampleOf(coding));
            for (auto &b : bytes)
                b = static_cast<uint8_t>(rng());
            // With no samples the drawn coding is not used, and the item keeps its default coding
            // and a null array.
            if (n > 0)
                p->appendSamples(bytes.data(), n, coding);
            // The full unsigned 16-bit range, since the frequency takes two bytes in the stream.
            p->frequency = range(0, 65535);
            return p;
        }
        case ITEM_UAC_FAC: {
            auto p = std::make_unique<UacFacItem>();
            p->offSig = i32();
            p->lg = i32();
            p->nextUac = i32();
            p->nbTA = i16();
            p->offsigUt = i32();
            p->nbTAg = static_cast<int16_t>(range(0, 5));
            p->marks = array<UacMark>(p->nbTAg);
            for (int i = 0; i < p->nbTAg; ++i)
                p->marks[i] = {i32(), i32(), static_cast<uint8_t>(rng())};
            // The two target lists have counts of their own, so they can differ in length or be
            // empty one at a time.
            p->nbTSg = static_cast<int16_t>(range(0, 5));
            p->targetsSg = array<UacTarget>(p->nbTSg);
            for (int i = 0; i < p->nbTSg; ++i)
                p->targetsSg[i] = {i16(), i16(), i16()};
            p->nbTSd = static_cast<int16_t>(range(0, 5));
            p->targetsSd = array<UacTarget>(p->nbTSd);
            for (int i = 0; i < p->nbTSd; ++i)
                p->targetsSd[i] = {i16(), i16(), i16()};
            return p;
        }
        case ITEM_UAC_ID_POL: {
            auto p = std::make_unique<UacIdPolItem>();
            p->ID = i32();
            p->offSgm = i32();
            p->next = i32();
            p->phoGReel = i16();
            p->phoDReel = i16();
            p->targetCost = i32();
            p->concatCost = i32();
            p->action = i16();
            for (int n = range(0, 5); n > 0; --n) {
                // The array grows by one id per turn, and the count goes up only after the new
                // array is in place, so tabID holds idCount entries at each turn.
                auto grown = array<int32_t>(p->idCount + 1);
                for (int i = 0; i < p->idCount; ++i)
                    grown[i] = p->tabID[i];
                grown[p->idCount] = i32();
                p->tabID = std::move(grown);
                ++p->idCount;
            }
            return p;
        }
        case ITEM_GROUPE: {
            auto p = std::make_unique<GroupeItem>();
            p->flagGroupe = i8();
            return p;
        }
        case ITEM_SGM: {
            auto p = std::make_unique<SgmItem>();
            p->code = i16();
            p->number = i16();
            return p;
        }
        case ITEM_LNGST: {
            auto p = std::make_unique<LngstItem>();
            p->encoding = range(0, 11);
            // The pointers let one loop draw all ten texts, each null, empty or filled
            // independently of the others.
            for (OwnedString *s : {&p->word, &p->lemma, &p->punct, &p->eos, &p->tag, &p->xsc,
                                   &p->phonetic, &p->bracket, &p->comment, &p->inputText})
                *s = text();
            p->pronType = i8();
            p->tagType = i8();
            p->lemmaType = i8();
            p->meta = static_cast<uint32_t>(rng());
            p->itemListCount = range(0, 4);
            p->_items = array<std::unique_ptr<uint8_t[]>>(p->itemListCount);
            for (int i = 0; i < p->itemListCount; ++i) {
                // The first byte of a list holds the number of entries behind it, so a list of n
                // entries takes n + 1 bytes. Two entries 12 and 7 are stored as 2, 12, 7, and an
                // empty list is a single 0.
                int n = range(0, 4);
                p->_items[i] = std::make_unique<uint8_t[]>(n + 1);
                p->_items[i][0] = static_cast<uint8_t>(n);
                for (int k = 1; k <= n; ++k)
                    p->_items[i][k] = static_cast<uint8_t>(range(0, 28));
            }
            return p;
        }
        case ITEM_OPTIONS: {
            auto p = std::make_unique<OptionsItem>();
            p->accentuation = i16();
            p->pauses = i16();
            return p;
        }
        case ITEM_PTM_WORD: {
            auto p = std::make_unique<PtmWordItem>();
            p->encoding = range(0, 11);
            p->text = text();
            return p;
        }
        case ITEM_PTM_SEPR: {
            auto p = std::make_unique<PtmSeprItem>();
            p->encoding = range(0, 11);
            p->text = text();
            return p;
        }
        case ITEM_MARKER: {
            auto p = std::make_unique<MarkerItem>();
            p->name = text();
            p->kind = i16();
            p->samples = static_cast<uint32_t>(rng());
            return p;
        }
        case ITEM_RATE: {
            auto p = std::make_unique<RateItem>();
            p->mode = i32();
            p->value1 = f32();
            p->value2 = f32();
            return p;
        }
        case ITEM_PITCH: {
            auto p = std::make_unique<PitchItem>();
            p->mode = i32();
            p->value1 = f32();
            p->value2 = f32();
            return p;
        }
        case ITEM_PROSODY: {
            auto p = std::make_unique<ProsodyItem>();
            p->duration = i32();
            p->pointCount = range(0, 5);
            p->points = array<ProsodyPoint>(p->pointCount);
            for (int i = 0; i < p->pointCount; ++i)
                p->points[i] = {i16(), f32(), i16()};
            return p;
        }
        case ITEM_VOLUME: {
            auto p = std::make_unique<VolumeItem>();
            p->value = f32();
            return p;
        }
        case ITEM_AUDIO: {
            // fetchHandle is left at its default, as it does not travel with the item.
            auto p = std::make_unique<AudioItem>();
            p->kind = i16();
            p->id = i32();
            p->src = text();
            p->gain = f32();
            p->fadeLevel = f32();
            // All of these are plain 32-bit fields, so negative and very large values must survive
            // the trip as well.
            for (int32_t *v : {&p->fadeIn, &p->fadeOut, &p->fadeInAttack, &p->fadeInRelease,
                               &p->fadeOutAttack, &p->fadeOutRelease, &p->fetchTimeout, &p->maxage,
                               &p->maxstale, &p->clipBegin, &p->clipEnd, &p->repeatDur})
                *v = i32();
            p->fetchHint = i16();
            p->repeatCount = f32();
            p->speed = f32();
            p->tempo = f32();
            return p;
        }
        case ITEM_RAW: {
            auto p = std::make_unique<RawItem>();
            p->rawType = i32();
            // The size may be 0, in which case data stays null.
            p->size = range(0, 20);
            p->data = array<uint8_t>(p->size);
            for (int i = 0; i < p->size; ++i)
                p->data[i] = static_cast<uint8_t>(rng());
            return p;
        }
        case ITEM_IDS: {
            auto p = std::make_unique<IdsItem>();
            p->action = i16();
            // addId keeps the count and the array in step, so nothing is set by hand here.
            for (int n = range(0, 5); n > 0; --n)
                p->addId(i32());
            return p;
        }
        case ITEM_TIMBRE: {
            auto p = std::make_unique<TimbreItem>();
            p->value = f32();
            return p;
        }
        case ITEM_ENR: {
            auto p = std::make_unique<EnrItem>();
            p->value = text();
            return p;
        }
        case ITEM_SAY_AS: {
            auto p = std::make_unique<SayAsItem>();
            p->interpretAs = i8();
            p->sayAs = text();
            p->format = text();
            p->detail = text();
            return p;
        }
        case ITEM_LEXICON: {
            auto p = std::make_unique<LexiconItem>();
            p->uri = text();
            p->id = i32();
            p->fetchTimeout = i32();
            p->maxage = i32();
            p->maxstale = i32();
            p->used = static_cast<uint8_t>(rng());
            return p;
        }
        case ITEM_LOOKUP: {
            auto p = std::make_unique<LookupItem>();
            p->id = i32();
            p->used = static_cast<uint8_t>(rng());
            return p;
        }
        case ITEM_CHECKSUM: {
            auto p = std::make_unique<ChecksumItem>();
            p->crc = static_cast<uint32_t>(rng());
            p->kept = i32();
            return p;
        }
        case ITEM_LANGUAGE: {
            auto p = std::make_unique<LanguageItem>();
            p->languageCode = i16();
            p->countryCode = i16();
            return p;
        }
        case ITEM_VISEME: {
            auto p = std::make_unique<VisemeItem>();
            p->visemeType = i16();
            p->samples = i32();
            return p;
        }
        default:
            // Types without a case, ITEM_OUTPUT among them, give null.
            return nullptr;
        }
    }

    // Each draw advances this one engine, so adding or reordering a draw changes all the values
    // that follow it.
    std::mt19937 rng;
};

// Copies the bytes, so the result may outlive the buffer it came from.
std::vector<uint8_t> bytesOf(const GrowableBuffer &buffer) {
    return std::vector<uint8_t>(buffer.data, buffer.data + buffer.length);
}

// The item must not be null, as it is dereferenced before writing.
std::vector<uint8_t> serialise(const Item *item) {
    GrowableBuffer out;
    writeItem(out, *item);
    return bytesOf(out);
}

// Reads exactly one envelope and expects it to use up the whole input. If the read throws, the
// checks after it do not run and the int reaches the caller, which codeOf relies on.
std::unique_ptr<Item> parse(const std::vector<uint8_t> &bytes, const Reporter *owner = nullptr) {
    BinaryReader reader(bytes.data(), bytes.size());
    DataLink link(owner);
    link.read(reader);
    EXPECT_EQ(reader.position, bytes.size());
    // While the link holds the item, the item points back at it. This must be checked before
    // detach hands the item over.
    EXPECT_EQ(link.item->link, &link);
    // The link is local, so without detach it would take the item with it at the end of the
    // function.
    return link.detach();
}

// Expects the dump to be a single record of level 3. If nothing was recorded it returns an empty
// text, so the caller's comparison fails without reading a missing record.
std::string dumpOf(const Item &item) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "dump");
    item.dump(reporter);
    EXPECT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records.empty() ? -1 : trace.records[0].level, 3);
    return trace.records.empty() ? "" : trace.records[0].text;
}

// Writes the true length of the body. Tests that need another length overwrite bytes 4 to 7 of the
// result.
std::vector<uint8_t> envelope(int32_t type, const GrowableBuffer &body) {
    GrowableBuffer out;
    writeInt32(out, type);
    writeInt32(out, static_cast<int32_t>(body.length));
    writeBytes(out, body.data, body.length);
    return bytesOf(out);
}

// Returns the thrown code, or -1 when the bytes were accepted. Exceptions of other types pass
// through and make the test fail.
int codeOf(const std::vector<uint8_t> &bytes) {
    try {
        parse(bytes);
    } catch (int code) {
        return code;
    }
    return -1;
}

} // namespace

TEST(Serialize, Strings) {
    GrowableBuffer out;
    writeString(out, nullptr);
    writeString(out, "");
    writeString(out, "ab");
    // Null travels as length -1, four 0xFF bytes, and the empty text as length 0. Lengths have
    // their low byte first and no terminator is written, so "ab" takes 4 + 2 bytes.
    EXPECT_EQ(bytesOf(out),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
    BinaryReader reader(out.data, out.length);
    // The three reads depend on their order, as each starts where the one before it ended.
    EXPECT_TRUE(reader.readString().isNull());
    OwnedString empty = reader.readString();
    ASSERT_FALSE(empty.isNull());
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(reader.readString(), "ab");
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(Serialize, ReadsPastTheEndThrowAndKeepThePosition) {
    const uint8_t bytes[] = {5, 0, 0, 0, 'a', 'b', 1};
    BinaryReader reader(bytes, sizeof bytes);
    EXPECT_THROW(reader.readString(), int); // claims 5 bytes, 3 are left
    // The four length bytes had already been read when the text proved too short, so the reader
    // has to go back to where the string began.
    EXPECT_EQ(reader.position, 0u);
    // Skips the length by hand. Three bytes are left, one too few for a 32-bit number.
    reader.position = 4;
    EXPECT_THROW(reader.readInt32(), int);
    EXPECT_EQ(reader.position, 4u);
    // Low byte first: 'a' is 0x61 and 'b' is 0x62, which gives 0x6261.
    EXPECT_EQ(reader.readInt16(), 'a' | ('b' << 8));
    EXPECT_EQ(reader.readInt8(), 1);
    EXPECT_THROW(reader.readInt8(), int);
    uint8_t out[2] = {9, 9};
    EXPECT_THROW(reader.readBytes(out, 2), int);
    uint8_t copy[3];
    // copyAt takes an offset from the start and works although the position is already at the end.
    // 4 + 3 reaches the seventh and last byte, while 5 + 3 would pass it.
    reader.copyAt(4, copy, 3);
    EXPECT_EQ(copy[2], 1);
    EXPECT_THROW(reader.copyAt(5, copy, 3), int);
}

TEST(Serialize, EveryTypeRoundTrips) {
    RandomItems random(20260415);
    for (int round = 0; round < 40; ++round) {
        for (int type = 0; type < ITEM_TYPE_COUNT; ++type) {
            // ITEM_OUTPUT writes nothing and has no name to show in the trace message.
            if (type == ITEM_OUTPUT)
                continue;
            SCOPED_TRACE(testing::Message() << getItemTypeName(type) << " round " << round);
            auto item = random.make(type);
            // Ends the test at once for a type that RandomItems does not know, before the null
            // item could be used.
            ASSERT_NE(item, nullptr);
            auto bytes = serialise(item.get());
            ASSERT_GE(bytes.size(), 8u);
            int32_t header[2];
            // memcpy avoids reading integers through a byte pointer that may not be aligned. The
            // comparison expects the host to store the low byte first, as the stream does.
            std::memcpy(header, bytes.data(), 8);
            EXPECT_EQ(header[0], type);
            // The length covers the body alone, without the 8 header bytes.
            EXPECT_EQ(static_cast<size_t>(header[1]), bytes.size() - 8);
            auto back = parse(bytes);
            ASSERT_EQ(back->type, type);
            // Writing the parsed item again must give the same bytes, which covers owned texts and
            // arrays by their content and not by their addresses.
            EXPECT_EQ(serialise(back.get()), bytes);
            EXPECT_EQ(dumpOf(*back), dumpOf(*item));
        }
    }
}

TEST(Serialize, FieldsWidenWithTheirSign) {
    LngstItem word;
    // A signed byte has to come back as -1 and not as 255, and the unsigned flags below as 255 and
    // not as -1, although the byte is 0xFF in both cases.
    word.pronType = -1;
    word.tagType = 2;
    // The top bit is set, so reading meta as a signed number on the way to a wider one would show.
    word.meta = 0xF0000001u;
    auto back = parse(serialise(&word));
    auto *lngst = static_cast<LngstItem *>(back.get());
    EXPECT_EQ(lngst->pronType, -1);
    EXPECT_EQ(lngst->tagType, 2);
    EXPECT_EQ(lngst->meta, 0xF0000001u);

    PhoItem pho;
    pho.flags = 255;
    pho.phonemeClass = -1;
    auto phoBack = parse(serialise(&pho));
    EXPECT_EQ(static_cast<PhoItem *>(phoBack.get())->flags, 255);
    EXPECT_EQ(static_cast<PhoItem *>(phoBack.get())->phonemeClass, -1);
}

TEST(Serialize, SigFrequencyTravelsUnsigned) {
    // Up to 32767 a signed and an unsigned reading agree. Above that they part: 44100 read as a
    // signed 16-bit number would be -21436.
    for (int frequency : {8000, 32767, 44100, 48000, 65535}) {
        SigItem sig;
        const int16_t samples[] = {1, -2, 3};
        sig.appendSamples(samples, 3, TESSIVANE_PCM);
        sig.frequency = frequency;
        auto back = parse(serialise(&sig));
        auto *read = static_cast<SigItem *>(back.get());
        EXPECT_EQ(read->frequency, frequency);
        EXPECT_EQ(read->sampleCount, 3);
        EXPECT_EQ(read->byteCount, 6);
        // A signal that was read has room for its samples and no more.
        EXPECT_EQ(read->capacity, 3);
        EXPECT_EQ(std::memcmp(read->data.get(), samples, 6), 0);
    }
}

TEST(Serialize, AudioFetchHandleIsNotCarried) {
    AudioItem audio;
    // Only the address of this variable is used; its value is not set and not read.
    int handle;
    audio.fetchHandle = &handle;
    auto back = parse(serialise(&audio));
    // An address means nothing to whoever reads the stream, so the field comes back as null.
    EXPECT_EQ(static_cast<AudioItem *>(back.get())->fetchHandle, nullptr);
}

TEST(Serialize, OutputItemsAndEmptyLinksWriteNothing) {
    GrowableBuffer out;
    DataLink output(nullptr, std::make_unique<OutputItem>());
    // Not even a header is written. Both links go to the same buffer, so one length check at the
    // end covers the two of them.
    output.write(out);
    DataLink empty(nullptr);
    empty.write(out);
    EXPECT_EQ(out.length, 0u);
}

TEST(Serialize, RefusedBodies) {
    GrowableBuffer none;
    EXPECT_EQ(codeOf(envelope(ITEM_SGM, none)), 5); // length 0: every class reads a field
    EXPECT_EQ(codeOf(envelope(ITEM_OUTPUT, none)), 5);
    EXPECT_EQ(codeOf(envelope(40, none)), 5);

    // Writes a phone body field by field in stream order, with a one-letter label, four 16-bit
    // numbers per segment and no curve. A negative segment count writes no segments, as the loop
    // does not run.
    auto phoBody = [](int16_t segments, int8_t phonemeClass, int8_t subclass) {
        GrowableBuffer body;
        writeInt16(body, segments);
        writeInt16(body, 0);
        writeInt8(body, phonemeClass);
        writeInt8(body, subclass);
        writeInt8(body, 0);
        writeInt16(body, 0);
        writeInt16(body, 0);
        writeString(body, "a");
        for (int i = 0; i < segments * 4; ++i)
            writeInt16(body, 0);
        writeInt32(body, 0);
        writeInt16(body, 0);
        writeInt16(body, 0);
        return body;
    };
    // The highest values accepted, all at once. The refusals below each go one step past a limit
    // in a single field.
    EXPECT_EQ(codeOf(envelope(ITEM_PHO, phoBody(3, 3, 16))), -1);
    // All four segments are present in the body, so it is the count itself that is refused and not
    // a lack of bytes.
    EXPECT_EQ(codeOf(envelope(ITEM_PHO, phoBody(4, 0, 0))), 5);
    EXPECT_EQ(codeOf(envelope(ITEM_PHO, phoBody(-1, 0, 0))), 5);
    EXPECT_EQ(codeOf(envelope(ITEM_PHO, phoBody(0, 4, 0))), 5);
    EXPECT_EQ(codeOf(envelope(ITEM_PHO, phoBody(0, -2, 0))), 5);
    EXPECT_EQ(codeOf(envelope(ITEM_PHO, phoBody(0, 0, 17))), 5);

    // The sample bytes actually present are given apart from the two claimed counts, so each of
    // the three can be wrong by itself.
    auto sigBody = [](int32_t count, int32_t bytes, int16_t coding, size_t present) {
        GrowableBuffer body;
        writeInt32(body, count);
        writeInt32(body, bytes);
        writeInt16(body, coding);
        writeInt16(body, 8000);
        std::vector<uint8_t> samples(present);
        writeBytes(body, samples.data(), samples.size());
        return body;
    };
    // Two samples of coding 0 take two bytes each, so the claim of 4 bytes and the 4 present
    // agree.
    EXPECT_EQ(codeOf(envelope(ITEM_SIG, sigBody(2, 4, 0, 4))), -1);
    for (int16_t coding : {4, 5, 7, -1})
        EXPECT_EQ(codeOf(envelope(ITEM_SIG, sigBody(2, 4, coding, 4))), 5) << coding;
    EXPECT_EQ(codeOf(envelope(ITEM_SIG, sigBody(2, 4, 0, 3))), 5);          // samples cut short
    EXPECT_EQ(codeOf(envelope(ITEM_SIG, sigBody(2, 3, 0, 4))), 5);          // byte count disagrees
    // Twice 0x40000000 no longer fits a signed 32-bit number, so the check cannot rest on a plain
    // int product.
    EXPECT_EQ(codeOf(envelope(ITEM_SIG, sigBody(0x40000000, 0, 0, 0))), 5); // huge count
    // -2 is twice -1, so the two counts agree with each other, and only a test for negative values
    // refuses them.
    EXPECT_EQ(codeOf(envelope(ITEM_SIG, sigBody(-1, -2, 0, 0))), 5);
}

// Counts that claim more than the envelope holds are refused before anything is allocated.
TEST(Serialize, CountsAreCheckedAgainstTheEnvelope) {
    test::CaptureTrace trace;
    Reporter owner(&trace, 0, nullptr, "node");
    // Builds a body from 32-bit words. In each case below the first word is an ordinary field and
    // the second is the count or length that claims too much.
    auto body32 = [](std::initializer_list<int32_t> words) {
        GrowableBuffer body;
        for (int32_t w : words)
            writeInt32(body, w);
        return body;
    };
    const std::pair<int32_t, GrowableBuffer> cases[] = {
        {ITEM_RAW, body32({0, 0x7FFFFFFF})},     {ITEM_RAW, body32({0, -5})},
        {ITEM_PROSODY, body32({0, 0x7FFFFFF0})}, {ITEM_PROSODY, body32({0, -1})},
        {ITEM_TXT, body32({0, 1000})},
    };
    for (const auto &[type, body] : cases) {
        // Cleared for each case, so the check below finds exactly one report per refusal.
        trace.clear();
        auto bytes = envelope(type, body);
        BinaryReader reader(bytes.data(), bytes.size());
        DataLink link(&owner);
        EXPECT_THROW(link.read(reader), int) << type;
        // A failed read must leave the link empty, not holding a half-filled item.
        EXPECT_EQ(link.item, nullptr);
        EXPECT_EQ(trace.records.size(), 1u);
    }
    // An envelope length beyond what remains is refused without moving the reader.
    std::vector<uint8_t> bad = {ITEM_SGM, 0, 0, 0, 100, 0, 0, 0, 1, 2, 3, 4};
    BinaryReader reader(bad.data(), bad.size());
    DataLink link(&owner);
    EXPECT_THROW(link.read(reader), int);
    // The reader stays in front of the header, although both of its numbers had to be looked at to
    // refuse the envelope.
    EXPECT_EQ(reader.position, 0u);
}

// Every cut of a valid stream is refused with 5 and never read past (checked by the sanitizers).
TEST(Serialize, TruncatedEnvelopesAreRefused) {
    RandomItems random(7);
    for (int type = 0; type < ITEM_TYPE_COUNT; ++type) {
        if (type == ITEM_OUTPUT)
            continue;
        auto item = random.make(type);
        auto bytes = serialise(item.get());
        // Starts behind the header, so the shortest cut has an empty body, and ends one byte short
        // of the whole. An SGM envelope of 12 bytes is cut to 8, 9, 10 and 11.
        for (size_t cut = 8; cut < bytes.size(); ++cut) {
            std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + cut);
            int32_t length = static_cast<int32_t>(cut - 8);
            // The header is made to agree with the shorter body. Otherwise the envelope check
            // would refuse each cut and the readers of the single fields would not be tried.
            std::memcpy(shorter.data() + 4, &length, 4);
            EXPECT_EQ(codeOf(shorter), 5) << getItemTypeName(type) << " cut " << cut;
        }
    }
}

TEST(Serialize, BytesBehindTheBodyAreIgnored) {
    SgmItem sgm;
    sgm.code = SGM_MEL;
    auto bytes = serialise(&sgm);
    bytes.insert(bytes.end(), {9, 9, 9});
    // The length now covers the three added bytes, so they belong to the envelope: 4 bytes that
    // the item reads and 3 that it does not.
    int32_t length = static_cast<int32_t>(bytes.size() - 8);
    std::memcpy(bytes.data() + 4, &length, 4);
    // parse expects the input to be used up, so the reader must move on by the envelope length and
    // not by what the item took from it.
    auto back = parse(bytes);
    EXPECT_EQ(static_cast<SgmItem *>(back.get())->code, SGM_MEL);
}

TEST(Dump, GoldenLines) {
    SgmItem sgm;
    sgm.code = SGM_PHR;
    sgm.number = 3;
    // The type name is padded to 12 columns and the fields follow after a space. LANGUAGE with
    // nothing to show, further down, is the bare 12 columns.
    EXPECT_EQ(dumpOf(sgm), "SGM          PHR 3");
    sgm.code = 49;
    // 49 has no name, so the number is printed in its place.
    EXPECT_EQ(dumpOf(sgm), "SGM          49 3");

    SilItem sil;
    sil.duration = 125;
    EXPECT_EQ(dumpOf(sil), "SIL          125ms (silType=0)");
    // The percentage is printed only when it is set, which is why the line above has none.
    sil.percent = 50;
    EXPECT_EQ(dumpOf(sil), "SIL          125ms 50% (silType=0)");

    SigItem sig;
    std::vector<uint8_t> codes(160, 0xD5);
    sig.appendSamples(codes.data(), 160, TESSIVANE_A_LAW);
    sig.frequency = 8000;
    EXPECT_EQ(dumpOf(sig), "SIG          A_LAW 8000Hz 160samples 160bytes");

    GroupeItem groupe;
    EXPECT_EQ(dumpOf(groupe), "GROUPE       -1");
    ChecksumItem checksum;
    checksum.crc = 0xCBF43926u;
    // The checksum is printed as unsigned, as its top bit is set here. The 1 behind it is the
    // default of kept.
    EXPECT_EQ(dumpOf(checksum), "CHECKSUM     3421780262 1");
    RawItem raw;
    raw.rawType = 2;
    raw.size = 2;
    raw.data = std::make_unique<uint8_t[]>(2);
    raw.data[0] = 0x0A;
    raw.data[1] = 0xFF;
    // A space follows each byte, the last one included, so the line ends in a space.
    EXPECT_EQ(dumpOf(raw), "RAW          type:2 size:2 datas:0A FF ");
    IdsItem ids;
    ids.addId(4);
    ids.addId(-1);
    // Ids are signed in the item but printed as unsigned, so -1 appears as 4294967295.
    EXPECT_EQ(dumpOf(ids), "IDS          action:0 nbID:2 tabID:[4,4294967295] ");
    LanguageItem language;
    EXPECT_EQ(dumpOf(language), "LANGUAGE    ");
    language.languageCode = 33;
    EXPECT_EQ(dumpOf(language), "LANGUAGE     languageCode:33");
    MarkerItem marker;
    marker.kind = 1;
    marker.name = "m1";
    marker.samples = 240;
    EXPECT_EQ(dumpOf(marker), "MARKER       WaitMarker name:m1 (240 samples)");
    RateItem rate;
    rate.mode = 1;
    EXPECT_EQ(dumpOf(rate), "RATE         ON 1.000000 1.000000");
    OptionsItem options;
    options.accentuation = 2;
    options.pauses = 0;
    EXPECT_EQ(dumpOf(options), "OPTIONS      accentuation:GIVEN pauses:DEFAULT");
}

TEST(Dump, PhoneAndWord) {
    PhoItem pho;
    pho.label = "a";
    pho.startValue = 100;
    pho.startAux = 1;
    pho.segmentCount = 2;
    pho.segments = std::make_unique<PhoSegment[]>(2);
    // The third number of a segment is a step from the value before it, so starting at 100 the
    // dump shows 100 + 10 = 110 and then 110 - 20 = 90. The first number is not printed.
    pho.segments[0] = {-1, 40, 10, 2};
    pho.segments[1] = {-1, 60, -20, 3};
    EXPECT_EQ(dumpOf(pho), "PHO          a   [100,1]  40 [110,2]  60 [ 90,3] ");
    const int32_t values[] = {120, 130};
    const uint8_t voicing[] = {1, 0};
    pho.addPitchPoints(2, values, voicing);
    pho.samples = 800;
    pho.idxMiddle = 1;
    // Two values make three points because of the leading zero. Each point is printed with the
    // voicing entry of the same index, and the last, 130, stands alone as there is no entry left
    // for it.
    EXPECT_EQ(dumpOf(pho), "PHO          a   [100,1]  40 [110,2]  60 [ 90,3]  800samples 3pitchs "
                           "idxMiddle:1 pitchs,voisement: 0,1 120,0 130 ");
    PhoItem pause;
    // This phone has neither segments nor curve, and its samples value is printed as milliseconds,
    // where the phone above shows 800samples. A missing label is printed as (null).
    pause.samples = 30;
    EXPECT_EQ(dumpOf(pause), "PHO          (null)  30ms ");

    LngstItem word;
    EXPECT_EQ(dumpOf(word), "LNGST       ");
    word.word = "chat";
    word.tag = "NOM";
    // 0 counts as set and is printed, while pronType is still -1 and does not appear.
    word.tagType = 0;
    word.meta = 0x12;
    word.encoding = TESSIVANE_UTF8;
    word.itemListCount = 2;
    word._items = std::make_unique<std::unique_ptr<uint8_t[]>[]>(2);
    // make_unique clears the byte, so this list has a count of 0 and is printed as [].
    word._items[0] = std::make_unique<uint8_t[]>(1);
    word._items[1] = std::make_unique<uint8_t[]>(3);
    // The count byte comes first and is not printed itself, so 2, 12, 7 is shown as [12,7].
    word._items[1][0] = 2;
    word._items[1][1] = 12;
    word._items[1][2] = 7;
    EXPECT_EQ(dumpOf(word), std::string("LNGST        word:chat tag:NOM tagType:0 meta:00000012 "
                                        "encoding:") +
                                getTextEncodingName(TESSIVANE_UTF8) + " items:[][12,7]");
}

TEST(Dump, TextIsCutAfter80Characters) {
    const std::string hundred(100, 'x');
    TxtItem txt;
    txt.text = hundred.c_str();
    const std::string head = std::string("TXT          encoding:") + getTextEncodingName(0);
    // lg gives the full length of 100 although 80 characters are shown, and the cut mark takes the
    // place of the closing quote.
    EXPECT_EQ(dumpOf(txt), head + " lg:100 '" + std::string(80, 'x') + "[...]");
    // Exactly 80 characters still fit and are printed without the mark. The text must be copied by
    // the assignment, as the temporary string ends with this statement.
    txt.text = hundred.substr(0, 80).c_str();
    EXPECT_EQ(dumpOf(txt), head + " lg:80 '" + std::string(80, 'x') + "'");
    txt.text = nullptr;
    // The dump does not tell null from empty: both give length 0 and empty quotes.
    EXPECT_EQ(dumpOf(txt), head + " lg:0 ''");
    txt.text = "a b\tc";
    // The space and the tab are printed as their hexadecimal codes, 20 and 09, while lg still
    // counts 5 characters.
    EXPECT_EQ(dumpOf(txt), head + " lg:5 'a(20)b(09)c'");
}

TEST(Dump, Utf8TextKeepsCharactersWhole) {
    PtmWordItem word;
    word.encoding = TESSIVANE_UTF8;
    word.text = "\xC3\xA9t\xC3\xA9\xC3"; // "été" then a cut sequence
    // Whole two-byte characters are printed as they are. The last byte starts a character that
    // does not go on, so it is shown as (c3).
    EXPECT_EQ(dumpOf(word), std::string("PTM_WORD     '\xC3\xA9t\xC3\xA9(c3)' encoding:") +
                                getTextEncodingName(TESSIVANE_UTF8));
    PtmSeprItem sepr;
    // A text that was not set is printed as empty quotes, and the default encoding is number 0.
    EXPECT_EQ(dumpOf(sepr), std::string("PTM_SEPR     '' encoding:") + getTextEncodingName(0));
}

TEST(Dump, LinkLine) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "dump");
    DataLink empty(nullptr);
    // A link without an item still writes a line, so an empty place can be seen in the trace.
    empty.dump(reporter, true);
    // The last argument is the number that stands in front of the line when the second argument of
    // dump is true; with false the item's own line is left.
    DataLink link(nullptr, std::make_unique<VisemeItem>(), 1);
    link.dump(reporter, true);
    link.dump(reporter, false);
    // Ends the test here if a line is missing, as the checks below index the records directly.
    ASSERT_EQ(trace.records.size(), 3u);
    EXPECT_EQ(trace.records[0].text, "DATA, no item");
    EXPECT_EQ(trace.records[1].text, "1 VISEME       type:0");
    EXPECT_EQ(trace.records[2].text, "VISEME       type:0");
}
