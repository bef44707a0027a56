/*
 * Checks the item classes in memory: their default values, the text and array members they own,
 * and how createItem builds one from a body. Most tests concern ownership and growth, with texts
 * held in place or on the heap, sample arrays that change coding, and curve and id arrays that
 * grow by appends. The tests share nothing but one constant list of samples, so they can run in
 * any order. Expected conversions come from the free coding functions, so the signal tests check
 * that SigItem agrees with those functions, not that the codings themselves are right. Refusals
 * arrive as a thrown int, which is 5 wherever a test looks at it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/codings.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"
#include "support/capture_trace.h"
#include <tessivane/io.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro. If neither branch defines
// TESSIVANE_TEST_LSAN, the #if below reads the unknown name as 0 and the leak-check header is left
// out.
#define TESSIVANE_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The question stands in its own nested #if because a
// preprocessor without __has_feature could not parse the call, even behind a defined() on the same
// line.
#define TESSIVANE_TEST_LSAN 1
#endif
#endif
#if TESSIVANE_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

using namespace tessivane;

namespace {

// Copies sampleCount values of two bytes each, so the item must hold a 16-bit coding. With A-law
// or mu-law, at one byte per sample, the copy would read twice the length of the samples.
std::vector<int16_t> pcmOf(const SigItem &sig) {
    std::vector<int16_t> out(sig.sampleCount);
    std::memcpy(out.data(), sig.data.get(), out.size() * 2);
    return out;
}

// Goes through appendSamples, so samples the item already holds stay in front of the new ones.
void fillPcm(SigItem &sig, const std::vector<int16_t> &samples) {
    sig.appendSamples(samples.data(), static_cast<int>(samples.size()), TESSIVANE_PCM);
}

// Holds both ends of the 16-bit range and small values of either sign. 0 and -1 look the same with
// their bytes swapped, while 0x1234 becomes 0x3412, so a missed or doubled swap shows.
const std::vector<int16_t> someSamples = {0, 1, -1, 1000, -1000, 32767, -32768, 0x1234};

} // namespace

// Pins starting values that zeroed memory would not give, such as -1 in many integer fields, 255
// in flags and 100 in speed and tempo.
TEST(Items, Defaults) {
    PhoItem pho;
    EXPECT_EQ(pho.type, ITEM_PHO);
    EXPECT_EQ(pho.index, -1);
    EXPECT_EQ(pho.flags, 255);
    EXPECT_EQ(pho.phonemeClass, -1);
    EXPECT_EQ(pho.startValue, -1);
    EXPECT_EQ(pho.link, nullptr);
    EXPECT_TRUE(pho.label.isNull());

    AudioItem audio;
    EXPECT_FLOAT_EQ(audio.speed, 100.0f);
    EXPECT_FLOAT_EQ(audio.tempo, 100.0f);
    EXPECT_FLOAT_EQ(audio.repeatCount, 1.0f);
    EXPECT_EQ(audio.fadeInAttack, -1);
    EXPECT_EQ(audio.clipEnd, -1);
    EXPECT_EQ(audio.fetchHandle, nullptr);

    // These two types use the same field names, but value2 starts at 1 in the first and at 0 in
    // the second, so their defaults cannot be merged.
    RateItem rate;
    PitchItem pitch;
    EXPECT_FLOAT_EQ(rate.value1, 1.0f);
    EXPECT_FLOAT_EQ(rate.value2, 1.0f);
    EXPECT_FLOAT_EQ(pitch.value1, 1.0f);
    EXPECT_FLOAT_EQ(pitch.value2, 0.0f);
    EXPECT_EQ(ChecksumItem().kept, 1);
    EXPECT_EQ(UacIdPolItem().action, -1);
    EXPECT_EQ(SgmItem().code, -1);
    EXPECT_EQ(GroupeItem().flagGroupe, -1);
    EXPECT_EQ(LngstItem().pronType, -1);
    EXPECT_FLOAT_EQ(VolumeItem().value, 1.0f);
}

TEST(Items, NamesOfTypesAndBreaks) {
    EXPECT_STREQ(getItemTypeName(ITEM_UAC_ID_POL), "UAC_ID_POL");
    EXPECT_STREQ(getItemTypeName(ITEM_VISEME), "VISEME");
    // ITEM_OUTPUT is a type constant without a name, so code that prints names must be ready for
    // null here as well as for numbers out of range.
    EXPECT_EQ(getItemTypeName(ITEM_OUTPUT), nullptr);
    EXPECT_EQ(getItemTypeName(29), nullptr);
    EXPECT_STREQ(getSgmKindName(48), "PHR");
    EXPECT_STREQ(getSgmKindName(76), "ENO");
    // The kind numbers have gaps: 48 is named and its neighbour 49 is not.
    EXPECT_EQ(getSgmKindName(49), nullptr);
    EXPECT_LT(SGM_STG, SGM_PHR);
}

TEST(Items, OwnedStringCopiesAndKeepsNullApart) {
    OwnedString a;
    EXPECT_TRUE(a.isNull());
    // Null and empty are separate states. The stream keeps them apart too, so an assignment that
    // turned "" into null would change what is written.
    a = "";
    EXPECT_FALSE(a.isNull());
    EXPECT_STREQ(a, "");
    a = "word";
    // The source points into the buffer being replaced, so the assignment must finish reading it
    // before it frees or overwrites that buffer.
    a = a.get() + 1; // assigning from its own text
    EXPECT_STREQ(a, "ord");
    OwnedString b = a;
    // Clearing the original shows that the copy has bytes of its own.
    a = nullptr;
    EXPECT_STREQ(b, "ord");
    EXPECT_TRUE(a.isNull());
}

// Texts on both sides of the in-place limit, moved, copied and set from their own bytes.
TEST(Items, OwnedStringKeepsShortAndLongTexts) {
    // A text of INLINE_TEXT characters is the longest that stays in place; one more character
    // sends it to the heap.
    const std::string longest(OwnedString::INLINE_TEXT, 'a');
    const std::string longer(OwnedString::INLINE_TEXT + 1, 'b');
    for (const std::string &text : {std::string("le"), longest, longer, std::string(400, 'c')}) {
        OwnedString a(text.c_str());
        EXPECT_EQ(a.get(), text);
        OwnedString moved(std::move(a));
        // Reading a moved-from string is intended here: OwnedString promises to be null
        // afterwards, which is more than the language asks of a moved-from object.
        EXPECT_TRUE(a.isNull());
        EXPECT_EQ(moved.get(), text);
        OwnedString assigned;
        assigned = "old";
        // The target already holds "old", so the move has to replace a text and not just fill an
        // empty string.
        assigned = std::move(moved);
        EXPECT_TRUE(moved.isNull());
        EXPECT_EQ(assigned.get(), text);
        OwnedString copy;
        copy = assigned;
        // Assigning through a reference makes this a self-assignment that compilers do not warn
        // about.
        OwnedString &same = copy;
        copy = same; // self-assignment keeps the text
        EXPECT_EQ(copy.get(), text);
        EXPECT_NE(copy.get(), assigned.get());
        // A tail of its own text, from the heap into place and within place.
        copy.set(copy.get() + 1, std::min<size_t>(text.size() - 1, 3));
        // "le" keeps one character and becomes "e". The other texts keep three, so the one of 400
        // characters has to come back from the heap while its source is still needed.
        EXPECT_EQ(copy.get(), text.substr(1, std::min<size_t>(text.size() - 1, 3)));
        // Growing to 20 elements relocates the strings several times. A text held in place changes
        // its address along with its string, so a pointer kept to the old place would show up as a
        // wrong text.
        std::vector<OwnedString> grown;
        for (int i = 0; i < 20; i++)
            grown.emplace_back(text.c_str());
        for (const OwnedString &s : grown)
            EXPECT_EQ(s.get(), text);
    }
}

// A text without its length, on both sides of the in-place limit, set over texts in place and on
// the heap, and from a tail of the string's own text.
TEST(Items, OwnedStringSetMeasuresTheText) {
    const std::string texts[] = {"",
                                 "a",
                                 std::string(OwnedString::INLINE_TEXT, 'x'),
                                 std::string(OwnedString::INLINE_TEXT + 1, 'y'),
                                 std::string(OwnedString::INLINE_TEXT + 2, 'z'),
                                 std::string(300, 'w')};
    // Six texts over six others cover each change of storage: place to place, place to heap, heap
    // to place and heap to heap.
    for (const std::string &before : texts) {
        for (const std::string &text : texts) {
            OwnedString s(before.c_str());
            s.set(text.c_str());
            EXPECT_EQ(s.get(), text);
            // The last offset points at the terminator, so the string is set to its own empty
            // tail.
            for (size_t skip : {size_t(0), size_t(1), text.size() / 2, text.size()}) {
                // Only the empty text gets here, with skip 1, which would point behind its
                // terminator.
                if (skip > text.size())
                    continue;
                OwnedString own(text.c_str());
                own.set(own.get() + skip);
                EXPECT_EQ(own.get(), text.substr(skip)) << text.size() << " " << skip;
            }
        }
    }
}

// Every length up to a little past the in-place limit, of distinct bytes, set with its length
// over a null, a short and a heap text, and over the string's own text from each offset.
TEST(Items, OwnedStringSetWithLengthCopiesEveryByte) {
    // No character occurs twice, so a lost, doubled or shifted byte changes the result.
    const std::string source = "0123456789abcdefghijklmnopqrstuvwxyz";
    const char *befores[] = {nullptr, "old", "an old text longer than the place"};
    for (size_t n = 0; n <= OwnedString::INLINE_TEXT + 2; n++) {
        for (const char *before : befores) {
            OwnedString s(before);
            // The source goes on after n characters, so set must stop by the length and add the
            // terminator itself. With n = 2 the result is "12".
            s.set(source.data() + 1, n);
            EXPECT_EQ(s.get(), source.substr(1, n)) << n;
        }
        const std::string own = source.substr(0, OwnedString::INLINE_TEXT + 3);
        // The bound keeps the source range inside the text. Three characters more than fit in
        // place put the text on the heap first, and a small n then brings it back into place.
        for (size_t from = 0; from + n <= own.size(); from++) {
            OwnedString s(own.c_str());
            s.set(s.get() + from, n);
            EXPECT_EQ(s.get(), own.substr(from, n)) << n << " from " << from;
            // Here the source and the target are the same bytes. With from = 1 and n = 3 the
            // ranges overlap, so the copy must be one that allows overlap.
            OwnedString inPlace(own.substr(0, OwnedString::INLINE_TEXT).c_str());
            if (from + n <= OwnedString::INLINE_TEXT) {
                inPlace.set(inPlace.get() + from, n);
                EXPECT_EQ(inPlace.get(), own.substr(from, n)) << n << " in place from " << from;
            }
        }
    }
}

// The block of a destroyed item goes to the next item of that size; the item starts afresh.
TEST(Items, DestroyedItemBlockIsReused) {
    auto first = std::make_unique<LngstItem>();
    first->word = "une phrase bien plus longue que la place";
    first->tag = "NOM";
    // Kept only to compare addresses; the block is not read through this pointer after the reset.
    const void *block = first.get();
    first.reset();
    // Nothing may allocate an item of this size between the reset and this line, or it would take
    // the block first. The null texts show that the constructor ran again on the used memory.
    auto next = makeOwned<LngstItem>();
    EXPECT_EQ(static_cast<const void *>(next.get()), block);
    EXPECT_TRUE(next->word.isNull());
    EXPECT_TRUE(next->tag.isNull());
    EXPECT_EQ(next->link, nullptr);
    // next still lives in the block, so an item of another type must be given a different one.
    std::unique_ptr<Item> other = std::make_unique<SgmItem>();
    EXPECT_NE(static_cast<const void *>(other.get()), block);
}

// A program that keeps items across inputs (a fuzz target, a host) checks for leaks while the
// pool holds blocks: the pool keeps them reachable, although they stay poisoned.
TEST(Items, PooledBlocksAreNoLeak) {
#if TESSIVANE_TEST_LSAN
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < 200; ++i)
        items.push_back(std::make_unique<SgmItem>());
    // Destroying the items hands their blocks to the pool, which is the state the leak check has
    // to accept.
    items.clear();
    // The recoverable check returns a nonzero result when it finds leaks and does not end the
    // process, so a failure is reported like any other.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    // Reported as skipped, so that a build without the checker does not look as if it had passed.
    GTEST_SKIP() << "no leak checker in this build";
#endif
}

TEST(SigItemTest, ReserveTakesTheCodingOfAnEmptyItem) {
    SigItem sig;
    EXPECT_EQ(sig.data, nullptr);
    EXPECT_EQ(sig.bytesPerSample, 2);
    // Capacity counts samples, not bytes. Taking A-law also brings the sample width down from 2
    // bytes to 1.
    sig.reserve(160, TESSIVANE_A_LAW);
    EXPECT_EQ(sig.bytesPerSample, 1);
    EXPECT_EQ(sig.capacity, 160);
    EXPECT_EQ(sig.coding, TESSIVANE_A_LAW);
    // No sample is stored yet, but the reserved array already fixes the coding, so asking for
    // another one is refused and the room stays as it was.
    EXPECT_THROW(sig.reserve(200, TESSIVANE_PCM), int);
    EXPECT_EQ(sig.capacity, 160);

    SigItem bad;
    for (int coding : {4, 5, 7, -1}) {
        try {
            bad.reserve(10, coding);
            // FAIL returns from the test and does not throw, so the handler below sees only what
            // reserve throws.
            FAIL() << coding;
        } catch (int code) {
            EXPECT_EQ(code, 5);
        }
    }
}

TEST(SigItemTest, AppendAndSetSamples) {
    SigItem sig;
    fillPcm(sig, {1, 2, 3});
    sig.appendSamples(someSamples.data(), 2, TESSIVANE_PCM);
    EXPECT_EQ(sig.sampleCount, 5);
    EXPECT_EQ(sig.byteCount, 10);
    // The capacity is exactly 3 + 2, so this append leaves no spare room.
    EXPECT_EQ(sig.capacity, 5);
    EXPECT_EQ(pcmOf(sig), (std::vector<int16_t>{1, 2, 3, 0, 1}));
    // An item holds one coding at a time. The refused append must not have counted its sample.
    EXPECT_THROW(sig.appendSamples(someSamples.data(), 1, TESSIVANE_MU_LAW), int);
    EXPECT_EQ(sig.sampleCount, 5);
    EXPECT_THROW(sig.setSamples(std::make_unique<uint8_t[]>(4), 4, TESSIVANE_A_LAW), int);

    SigItem fresh;
    // An item without samples takes the array together with its coding, and the capacity becomes
    // the given count.
    fresh.setSamples(std::make_unique<uint8_t[]>(4), 4, TESSIVANE_MU_LAW);
    EXPECT_EQ(fresh.sampleCount, 4);
    EXPECT_EQ(fresh.capacity, 4);
    EXPECT_EQ(fresh.byteCount, 4);
    EXPECT_EQ(fresh.bytesPerSample, 1);
}

TEST(SigItemTest, RefusedConversionsLeaveTheSamples) {
    SigItem sig;
    const uint8_t codes[] = {0x00, 0x55, 0x80, 0xD5};
    sig.appendSamples(codes, 4, TESSIVANE_A_LAW);
    // The same address and bytes after each refusal show that the target is checked before the
    // samples are touched.
    const uint8_t *before = sig.data.get();
    // The braces make each entry an int, since the list needs a single element type. 9 stands for
    // a number that is no coding.
    for (int target : {int{TESSIVANE_MU_LAW}, int{TESSIVANE_ZEL}, int{TESSIVANE_PCM_LE}, 9}) {
        try {
            sig.setCoding(target);
            FAIL() << target;
        } catch (int code) {
            EXPECT_EQ(code, 5);
        }
        EXPECT_EQ(sig.coding, TESSIVANE_A_LAW);
        EXPECT_EQ(sig.data.get(), before);
        EXPECT_EQ(std::memcmp(sig.data.get(), codes, 4), 0);
    }
    SigItem zel;
    fillPcm(zel, someSamples);
    zel.setCoding(TESSIVANE_ZEL);
    // Scrambled samples reach A-law or mu-law only by way of PCM, which is an allowed step in the
    // conversion table.
    EXPECT_THROW(zel.setCoding(TESSIVANE_A_LAW), int);
    EXPECT_THROW(zel.setCoding(TESSIVANE_MU_LAW), int);
    EXPECT_EQ(zel.coding, TESSIVANE_ZEL);
}

TEST(SigItemTest, SwappingKeepsTheArrayAndItsCapacity) {
    SigItem sig;
    // Room for 20 with only 8 samples stored: a swap that built a new array sized to the count
    // would show as a capacity of 8.
    sig.reserve(20, TESSIVANE_PCM);
    sig.appendSamples(someSamples.data(), static_cast<int>(someSamples.size()), TESSIVANE_PCM);
    const uint8_t *array = sig.data.get();
    sig.setCoding(TESSIVANE_PCM_SWAP);
    EXPECT_EQ(sig.data.get(), array);
    EXPECT_EQ(sig.capacity, 20);
    std::vector<int16_t> swapped = someSamples;
    swapPcm16(swapped.data(), swapped.size());
    EXPECT_EQ(pcmOf(sig), swapped);
    // Swapping twice restores each sample, so the way back needs no second buffer either.
    sig.setCoding(TESSIVANE_PCM);
    EXPECT_EQ(pcmOf(sig), someSamples);
}

// Every allowed cell of the conversion table gives what the codings make of the samples.
TEST(SigItemTest, ConversionTable) {
    std::vector<int16_t> swapped = someSamples;
    swapPcm16(swapped.data(), swapped.size());
    const auto alaw = pcm2alaw(someSamples.data(), someSamples.size());
    const auto ulaw = pcm2ulaw(someSamples.data(), someSamples.size());
    const auto zel = scramblePcm16(someSamples.data(), someSamples.size());
    // A-law and mu-law lose precision, so the way back is compared with these decoded values and
    // not with the samples at the start.
    const auto alawBack = alaw2pcm(alaw.data(), alaw.size());
    const auto ulawBack = ulaw2pcm(ulaw.data(), ulaw.size());

    // Takes byteCount bytes, the part in use, whatever the capacity.
    auto bytesOf = [](const SigItem &sig) {
        return std::vector<uint8_t>(sig.data.get(), sig.data.get() + sig.byteCount);
    };
    // Gives the values as they lie in memory, so 16-bit and 8-bit expectations can share one
    // vector type.
    auto asBytes = [](const auto &values) {
        const auto *p = reinterpret_cast<const uint8_t *>(values.data());
        return std::vector<uint8_t>(p, p + values.size() * sizeof(values[0]));
    };

    struct Case {
        int from;
        std::vector<uint8_t> input;
        int to;
        std::vector<uint8_t> expected;
    };
    std::vector<int16_t> alawBackSwapped = alawBack, ulawBackSwapped = ulawBack;
    swapPcm16(alawBackSwapped.data(), alawBackSwapped.size());
    swapPcm16(ulawBackSwapped.data(), ulawBackSwapped.size());
    // The table leaves out changes between A-law, mu-law and the scrambled form, which are
    // refused. The scrambled rows return the exact samples, as scrambling can be undone without
    // loss.
    const Case cases[] = {
        {TESSIVANE_PCM, asBytes(someSamples), TESSIVANE_PCM_SWAP, asBytes(swapped)},
        {TESSIVANE_PCM, asBytes(someSamples), TESSIVANE_A_LAW, alaw},
        {TESSIVANE_PCM, asBytes(someSamples), TESSIVANE_MU_LAW, ulaw},
        {TESSIVANE_PCM, asBytes(someSamples), TESSIVANE_ZEL, asBytes(zel)},
        {TESSIVANE_PCM_SWAP, asBytes(swapped), TESSIVANE_PCM, asBytes(someSamples)},
        {TESSIVANE_PCM_SWAP, asBytes(swapped), TESSIVANE_A_LAW, alaw},
        {TESSIVANE_PCM_SWAP, asBytes(swapped), TESSIVANE_MU_LAW, ulaw},
        {TESSIVANE_PCM_SWAP, asBytes(swapped), TESSIVANE_ZEL, asBytes(zel)},
        {TESSIVANE_A_LAW, alaw, TESSIVANE_PCM, asBytes(alawBack)},
        {TESSIVANE_A_LAW, alaw, TESSIVANE_PCM_SWAP, asBytes(alawBackSwapped)},
        {TESSIVANE_MU_LAW, ulaw, TESSIVANE_PCM, asBytes(ulawBack)},
        {TESSIVANE_MU_LAW, ulaw, TESSIVANE_PCM_SWAP, asBytes(ulawBackSwapped)},
        {TESSIVANE_ZEL, asBytes(zel), TESSIVANE_PCM, asBytes(someSamples)},
        {TESSIVANE_ZEL, asBytes(zel), TESSIVANE_PCM_SWAP, asBytes(swapped)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        SigItem sig;
        int width = SigItem::bytesPerSampleOf(c.from);
        // The count is in samples: 16 bytes of PCM at width 2 and 8 bytes of A-law at width 1 both
        // give 8.
        sig.appendSamples(c.input.data(), static_cast<int>(c.input.size()) / width, c.from);
        sig.setCoding(c.to);
        EXPECT_EQ(sig.coding, c.to);
        EXPECT_EQ(sig.bytesPerSample, SigItem::bytesPerSampleOf(c.to));
        EXPECT_EQ(sig.sampleCount, static_cast<int>(someSamples.size()));
        EXPECT_EQ(sig.byteCount, sig.sampleCount * sig.bytesPerSample);
        EXPECT_EQ(sig.capacity, sig.sampleCount);
        EXPECT_EQ(bytesOf(sig), c.expected);
    }
}

TEST(SigItemTest, SetCodingWithoutSamplesDoesNothing) {
    SigItem sig;
    // Unlike reserve, setCoding does not choose the coding of an empty item: it stays PCM and no
    // error is raised.
    sig.setCoding(TESSIVANE_MU_LAW);
    EXPECT_EQ(sig.coding, TESSIVANE_PCM);
    EXPECT_EQ(sig.data, nullptr);
}

TEST(PhoItemTest, AddPitchPointsStartsTheCurveWithZero) {
    PhoItem pho;
    const int32_t values[] = {100, 110, 120};
    const uint8_t voicing[] = {1, 0, 1};
    // The first append puts a zero point in front, so three values make four points. There is one
    // voicing entry fewer than points, and voisement[i] belongs to pitchs[i + 1].
    pho.addPitchPoints(3, values, voicing);
    ASSERT_EQ(pho.pitchCount, 4);
    EXPECT_EQ(pho.pitchs[0], 0);
    EXPECT_EQ(pho.pitchs[3], 120);
    EXPECT_EQ(pho.voisement[0], 1);
    EXPECT_EQ(pho.voisement[2], 1);

    const int32_t more[] = {130};
    const uint8_t moreVoicing[] = {7};
    // The curve has started, so no second zero is added: 4 + 1 = 5. The 7 comes back as given and
    // is not reduced to 0 or 1.
    pho.addPitchPoints(1, more, moreVoicing);
    ASSERT_EQ(pho.pitchCount, 5);
    EXPECT_EQ(pho.pitchs[4], 130);
    EXPECT_EQ(pho.voisement[1], 0);
    EXPECT_EQ(pho.voisement[3], 7);

    // A count of zero or a missing voicing array leaves the curve alone without an error.
    pho.addPitchPoints(0, more, moreVoicing);
    pho.addPitchPoints(1, more, nullptr);
    EXPECT_EQ(pho.pitchCount, 5);

    pho.samples = 80;
    pho.idxMiddle = 2;
    pho.clearPitch();
    EXPECT_EQ(pho.pitchCount, 0);
    EXPECT_EQ(pho.samples, 0);
    EXPECT_EQ(pho.idxMiddle, 0);
    EXPECT_EQ(pho.pitchs, nullptr);
    EXPECT_EQ(pho.voisement, nullptr);
    // The lone zero point has no voicing entry, so voisement stays null. Code that reads it must
    // check pitchCount first.
    pho.initPitch();
    EXPECT_EQ(pho.pitchCount, 1);
    EXPECT_EQ(pho.pitchs[0], 0);
    EXPECT_EQ(pho.voisement, nullptr);
}

TEST(IdsItemTest, AcceptsId) {
    IdsItem ids;
    // Action 1 accepts all ids but the listed ones, so an empty list accepts 5. Action 0 accepts
    // only listed ids, and action 2 accepts none of those tried.
    ids.action = 1;
    EXPECT_EQ(ids.acceptsId(5), 1);
    ids.action = 0;
    EXPECT_EQ(ids.acceptsId(5), 0);
    ids.addId(5);
    ids.addId(-7);
    EXPECT_EQ(ids.idCount, 2);
    EXPECT_EQ(ids.acceptsId(5), 1);
    EXPECT_EQ(ids.acceptsId(-7), 1);
    EXPECT_EQ(ids.acceptsId(6), 0);
    ids.action = 1;
    EXPECT_EQ(ids.acceptsId(5), 0);
    EXPECT_EQ(ids.acceptsId(6), 1);
    ids.action = 2;
    EXPECT_EQ(ids.acceptsId(5), 0);
    EXPECT_EQ(ids.acceptsId(6), 0);
}

// Appends reallocate a logarithmic number of times, keeping every value, also after an array
// given from outside (whose room is unknown).
TEST(GrowingArrays, AppendsGrowGeometrically) {
    IdsItem ids;
    // The array is put in place without telling the item its room, so the first append can only
    // rely on idCount.
    ids.tabID = allocateArray<int32_t>(2);
    ids.tabID[0] = 40;
    ids.tabID[1] = 41;
    ids.idCount = 2;
    int moves = 0;
    const int32_t *before = ids.tabID.get();
    for (int i = 0; i < 1000; ++i) {
        ids.addId(i);
        // The comparison adds 1 for each append that left the array at a new address.
        moves += ids.tabID.get() != before;
        before = ids.tabID.get();
    }
    ASSERT_EQ(ids.idCount, 1002);
    EXPECT_EQ(ids.tabID[0], 40);
    EXPECT_EQ(ids.tabID[1], 41);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(ids.tabID[i + 2], i);
    // Doubling from 2 passes 1002 after nine steps, at 1024, so ten leaves a little slack, while
    // growth by one element could move the array at nearly each append.
    EXPECT_LE(moves, 10);

    PhoItem pho;
    pho.initPitch();
    moves = 0;
    const int32_t *pitchsBefore = pho.pitchs.get();
    for (int i = 0; i < 1000; ++i) {
        const int32_t value = 100 + i;
        const uint8_t voiced = static_cast<uint8_t>(i & 1);
        // value and voiced end with each turn of the loop, so the points must be copied.
        pho.addPitchPoints(1, &value, &voiced);
        moves += pho.pitchs.get() != pitchsBefore;
        pitchsBefore = pho.pitchs.get();
    }
    ASSERT_EQ(pho.pitchCount, 1001);
    EXPECT_EQ(pho.pitchs[0], 0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(pho.pitchs[i + 1], 100 + i);
        // Voicing alternates between 0 and 1, so entries shifted by one place would all be wrong.
        ASSERT_EQ(pho.voisement[i], i & 1);
    }
    EXPECT_LE(moves, 10);
}

TEST(GrowingArrays, CurveStaysWithinItsCount) {
    PhoItem pho;
    std::vector<int32_t> values(32767, 1);
    std::vector<uint8_t> voicing(32767, 1);
    // With the leading zero this would make 32768 points, one more than a signed 16-bit count
    // holds. The refusal also leaves out the zero point.
    EXPECT_THROW(pho.addPitchPoints(32767, values.data(), voicing.data()), int);
    EXPECT_EQ(pho.pitchCount, 0);
    pho.addPitchPoints(32766, values.data(), voicing.data());
    EXPECT_EQ(pho.pitchCount, 32767);
    EXPECT_THROW(pho.addPitchPoints(1, values.data(), voicing.data()), int);
    // Adding this count to 32767 would overflow an int, so the limit must be checked without that
    // sum, and before reading values the vector does not have.
    EXPECT_THROW(pho.addPitchPoints(0x7FFFFFFF, values.data(), voicing.data()), int);
    EXPECT_EQ(pho.pitchCount, 32767);
}

TEST(CreateItem, UnknownTypesAreReported) {
    test::CaptureTrace trace;
    Reporter owner(&trace, 1, nullptr, "node");
    // Sixteen bytes are on offer, so the refusal comes from the type and not from a short body.
    const uint8_t body[16] = {};
    for (int type : {18, 29, -1}) {
        BinaryReader reader(body, sizeof body, type);
        try {
            createItem(&owner, reader);
            FAIL() << type;
        } catch (int code) {
            EXPECT_EQ(code, 5);
        }
        // The trace is not cleared between turns; the type number in the message tells the reports
        // apart.
        EXPECT_TRUE(trace.contains("Unknown item type " + std::to_string(type)));
    }
}

TEST(CreateItem, ReadsTheBody) {
    // Only the body is written here. The type, which a stream carries in the envelope header, goes
    // to the reader as its third argument.
    GrowableBuffer body;
    writeInt16(body, SGM_PHR);
    writeInt16(body, 3);
    BinaryReader reader(body.data, body.length, ITEM_SGM);
    auto item = createItem(nullptr, reader);
    ASSERT_EQ(item->type, ITEM_SGM);
    auto *sgm = static_cast<SgmItem *>(item.get());
    EXPECT_EQ(sgm->code, SGM_PHR);
    EXPECT_EQ(sgm->number, 3);
}
