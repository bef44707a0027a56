// The test voice builder and the dictionary readers, each checking the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/select/dico.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "support/test_voice.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
// matters. Each byte is widened before its shift to keep the top one out of an int's sign bit.
uint32_t le32(const uint8_t *p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The bytes are joined in int, up to 65535, and the cast restores the sign: FF FF gives -1.
int16_t le16(const uint8_t *p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// G.711 A-law expansion, for checking the coded signals.
int16_t alawToLinear(uint8_t code) {
    // A-law codes are stored with their even bits inverted, and the XOR undoes that. 0xD5 becomes
    // 0x80: segment 0, positive, and the 8 added below gives the middle of a step of 16. 0xAA
    // becomes 0xFF: segment 7, (240 + 264) << 6 = 32256.
    code ^= 0x55;
    int t = (code & 0x0F) << 4;
    int segment = (code & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else if (segment == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<int16_t>((code & 0x80) ? t : -t);
}

struct Form {
    TestDicoType type;
    const char *encoding;
    const char *paths; // "" whole mapping, "*" read copies, "p" paged views
};

class TestVoiceTest : public ::testing::TestWithParam<Form> {
protected:
    TestVoiceTest() : reporter(&trace, 1, nullptr, "select") {}
    // Declared before reporter, which is given its address: members are built in this order and
    // destroyed in reverse.
    CaptureTrace trace;
    Reporter reporter;
    ScratchDir dir;
};

TEST_P(TestVoiceTest, EveryFileOpensAndEveryUnitReadsBack) {
    const Form form = GetParam();
    TestVoiceSpec spec;
    spec.type = form.type;
    spec.encoding = form.encoding;
    spec.carriers = {{"#", "p", "a", "l", "#"}};
    TestVoice voice = buildTestVoice(dir.path, spec);
    const int n = static_cast<int>(spec.phonemes.size());
    ASSERT_EQ(n, 7);
    // Read copies are asked for by a star before the path, paged views by the second argument of
    // open. For "" the first character is the terminating zero, so neither applies.
    const std::string prefix = form.paths[0] == '*' ? "*" : "";
    const bool paged = form.paths[0] == 'p';
    EXPECT_LT(voice.bytes.axm.size() + voice.bytes.sgm.size() + voice.bytes.ana.size(),
              size_t{1} << 20);

    DicoMatrix matrix(&reporter);
    DicoSegmentation segmentation(&reporter);
    DicoSignal signal(&reporter);
    // Here -1 means that nothing was thrown. The three opens are assertions because everything
    // below reads from these files.
    ASSERT_EQ(thrownCode([&] { matrix.open((prefix + voice.axm).c_str(), paged); }), -1)
        << trace.texts();
    ASSERT_EQ(thrownCode([&] { segmentation.open((prefix + voice.sgm).c_str(), paged); }), -1)
        << trace.texts();
    ASSERT_EQ(thrownCode([&] { signal.open((prefix + voice.ana).c_str(), paged); }), -1)
        << trace.texts();
    EXPECT_EQ(matrix.getPhonemeCount(), n);
    EXPECT_EQ(matrix.getType(), static_cast<int>(form.type));
    // An entry is 8 head bytes plus the unit record: no record for Diphone, 16 bytes for Spc, 24
    // for Snf.
    EXPECT_EQ(matrix.getStride(), form.type == TestDicoType::Diphone ? 8
                                  : form.type == TestDicoType::Spc   ? 24
                                                                     : 32);
    EXPECT_EQ(segmentation.getFrequency(), 24000);
    EXPECT_EQ(signal.getCoding(),
              std::string(form.encoding) == "lin" ? DICO_CODING_LIN : DICO_CODING_LOIA);
    EXPECT_EQ(matrix.getHeaderLength(), voice.bytes.axmHeaderLength);

    std::unique_ptr<UnitDescriptor> descriptor =
        createUnitDescriptor(matrix.getLanguage(), matrix.getType());
    EXPECT_EQ(descriptor != nullptr, form.type != TestDicoType::Diphone);

    size_t next = 0; // the builder's units, in matrix order
    for (int l = 0; l < n; ++l) {
        for (int r = 0; r < n; ++r) {
            uint32_t count = 0;
            int realLeft = -1, realRight = -1;
            FilePart units = matrix.getUnits(l, r, count, realLeft, realRight);
            ASSERT_NE(units.data, nullptr) << l << "," << r;
            EXPECT_EQ(realLeft, l);
            EXPECT_EQ(realRight, r);
            // next is not reset between pairs while k is, so the units must come out by left
            // phoneme, then right, and in the builder's order within a pair.
            for (uint32_t k = 0; k < count; ++k, ++next) {
                ASSERT_LT(next, voice.bytes.units.size());
                const TestUnit &unit = voice.bytes.units[next];
                // The head holds the segment's offset in bytes 0 to 3 and the unit id in bytes 4
                // to 7. The descriptor getters take the start of the entry, not of the record.
                const uint8_t *entry = units.data + k * matrix.getStride();
                EXPECT_EQ(unit.left, l);
                EXPECT_EQ(unit.right, r);
                EXPECT_EQ(le32(entry), unit.offSgm);
                EXPECT_EQ(le32(entry + 4), unit.id);
                if (descriptor) {
                    int16_t duration = 0;
                    uint8_t join = 0;
                    int8_t context = 0;
                    EXPECT_EQ(descriptor->getLeftDuration(&duration, entry), 0);
                    EXPECT_EQ(duration, unit.record.leftDuration);
                    EXPECT_EQ(descriptor->getRightDuration(&duration, entry), 0);
                    EXPECT_EQ(duration, unit.record.rightDuration);
                    descriptor->getLeftJoinClass(&join, entry);
                    EXPECT_EQ(join, unit.record.leftJoinClass);
                    descriptor->getRightJoinClass(&join, entry);
                    EXPECT_EQ(join, unit.record.rightJoinClass);
                    descriptor->getLeftContextPhoneme(&context, entry);
                    EXPECT_EQ(context, unit.record.leftContextPhoneme);
                    descriptor->getRightContextPhoneme(&context, entry);
                    EXPECT_EQ(context, unit.record.rightContextPhoneme);
                }

                // The offset in the matrix entry leads to the segment, whose first two words give
                // the offset and byte length of the signal read further down.
                FilePart segment = segmentation.getSegment(le32(entry));
                const int32_t offSig = static_cast<int32_t>(le32(segment.data));
                const int32_t lg = static_cast<int32_t>(le32(segment.data + 4));
                const int nL = le16(segment.data + 12);
                const int nT = le16(segment.data + 14);
                EXPECT_EQ(offSig, unit.offSig);
                EXPECT_GE(nL, 1);
                EXPECT_GE(nT - nL, 2);
                int samples = 0;
                // Value 0 is left out of the sum, and negative values count by their size. For
                // 1200 samples lg must be 2400 with lin and 1200 with loia.
                for (int v = 1; v < nT; ++v)
                    samples += std::abs(le16(segment.data + 20 + 2 * v));
                const int bytesPerSample = std::string(form.encoding) == "lin" ? 2 : 1;
                EXPECT_EQ(samples * bytesPerSample, lg); // the frames fill the signal
                segmentation.releasePart(segment);

                FilePart coded = signal.getSignal(offSig, lg);
                for (int s = 0; s < samples; s += 37) {
                    int16_t expected = unit.samples[static_cast<size_t>(s)];
                    // Linear samples must match exactly. A-law steps widen with the amplitude, so
                    // the margin does too: a sample of 1600 may be off by 1600 / 16 + 16 = 116,
                    // one near zero by 16.
                    if (bytesPerSample == 2)
                        EXPECT_EQ(le16(coded.data + 2 * s), expected);
                    else
                        EXPECT_NEAR(alawToLinear(coded.data[s]), expected,
                                    std::abs(expected) / 16 + 16);
                }
                signal.releasePart(coded);
            }
            matrix.releasePart(units);
        }
    }
    EXPECT_EQ(next, voice.bytes.units.size());
    // One unit for each of the 7 * 7 phoneme pairs, plus four for the neighbouring pairs in the
    // carrier's five phonemes.
    EXPECT_EQ(next, size_t(49 + 4));
}

// Each type runs with both encodings, and each way of opening runs once with lin and once with
// loia.
INSTANTIATE_TEST_SUITE_P(Forms, TestVoiceTest,
                         ::testing::Values(Form{TestDicoType::Diphone, "lin", ""},
                                           Form{TestDicoType::Diphone, "loia", "p"},
                                           Form{TestDicoType::Spc, "lin", "*"},
                                           Form{TestDicoType::Spc, "loia", ""},
                                           Form{TestDicoType::Snf, "lin", "p"},
                                           Form{TestDicoType::Snf, "loia", "*"}));

TEST(TestVoiceBuilder, SameSpecificationSameBytes) {
    TestVoiceSpec spec;
    spec.type = TestDicoType::Snf;
    spec.carriers = {{"#", "s", "i", "#"}};
    TestVoiceBytes a = makeTestVoice(spec);
    TestVoiceBytes b = makeTestVoice(spec);
    EXPECT_EQ(a.axm, b.axm);
    EXPECT_EQ(a.sgm, b.sgm);
    EXPECT_EQ(a.ana, b.ana);
}

TEST(TestVoiceBuilder, CarrierUnitsHaveConsecutiveIds) {
    TestVoiceSpec spec;
    spec.carriers = {{"#", "m", "a", "#"}, {"#", "i", "#"}};
    TestVoiceBytes voice = makeTestVoice(spec);
    std::vector<uint32_t> ids;
    // Carrier units have ids from 1000000 up: 1000 per carrier plus the pair's position in it, so
    // the second carrier's two pairs give 1001000 and 1001001.
    for (const TestUnit &unit : voice.units)
        if (unit.id >= 1000000)
            ids.push_back(unit.id);
    // The units are listed in matrix order, not carrier order, so the ids need sorting first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1000000, 1000001, 1000002, 1001000, 1001001}));
}

TEST(TestVoiceBuilder, TextFilesReadAsTheVoiceFiles) {
    ScratchDir dir;
    TestVoiceSpec spec;
    spec.forbidden = {"1_2_3", "70000"};
    TestVoice voice = buildTestVoice(dir.path, spec);
    CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "select");
    PhonemeList list;
    ASSERT_EQ(thrownCode([&] { list.load(&reporter, voice.phonemes.c_str()); }), -1)
        << trace.texts();
    ASSERT_EQ(list.getCount(), 7);
    const Phoneme *silence = list.findPhonemeByClass(0, 15);
    ASSERT_NE(silence, nullptr);
    EXPECT_EQ(silence->name, "#");
    // The whole text is compared, so phoneme order, the comment line and the final line end all
    // count.
    EXPECT_EQ(readFile(voice.costs), "// phoneme costs\n# 0\na 10\ni 10\nm 20\ns 20\np 30\nl 20\n");
    EXPECT_EQ(readFile(voice.interdits), "1_2_3\n70000\n");
}

} // namespace
