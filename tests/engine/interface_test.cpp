/*
 * Pins fixed values that callers of the interface can rely on: checksums, names of encodings and
 * codings, charset lookup and the defaults of the input and output classes. The tests share no
 * state and need neither a voice nor a started library.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <tessivane/tessivane.h>

#include "kernel/core/crc.h"

using namespace tessivane;

// Mode 0 gives CRC-32. Mode 2, no argument and a mode outside the known ones, such as 77, all give
// CRC-32C.
TEST(Crc, CheckValuesOfBothPolynomials) {
    const char *text = "123456789";
    xCrc32_calculator crc32(0);
    crc32.update(text, 9);
    EXPECT_EQ(crc32.final(), 0xCBF43926u);
    xCrc32_calculator crc32c(2);
    crc32c.update(text, 9);
    EXPECT_EQ(crc32c.final(), 0xE3069283u);
    xCrc32_calculator byDefault;
    byDefault.update(text, 9);
    EXPECT_EQ(byDefault.final(), 0xE3069283u);
    xCrc32_calculator other(77);
    other.update(text, 9);
    EXPECT_EQ(other.final(), 0xE3069283u);
    EXPECT_EQ(tessivane::crc32(text, 9), 0xCBF43926u);
}

// In these modes final() stays 0 whatever is fed in.
TEST(Crc, NoTableModesLeaveTheRegister) {
    for (int mode : {1, 3, 4, 5}) {
        xCrc32_calculator c(mode);
        c.update("abc", 3);
        EXPECT_EQ(c.final(), 0u) << mode;
    }
}

// final() does not end the sum: "1234" and then "56789" give the value of the whole string.
TEST(Crc, UpdatesCanContinueAfterFinal) {
    xCrc32_calculator c(0);
    c.update("1234", 4);
    (void)c.final();
    c.update("56789", 5);
    // Null data adds nothing, even with a size of 3.
    c.update(nullptr, 3);
    EXPECT_EQ(c.final(), 0xCBF43926u);
    // init() starts again, or the digits would be added to the earlier sum.
    c.init();
    c.update("123456789", 9);
    EXPECT_EQ(c.final(), 0xCBF43926u);
}

TEST(Crc, ReflectBits) {
    EXPECT_EQ(reflectBits(1, 8), 0x80u);
    EXPECT_EQ(reflectBits(0x1FF, 8), 0xFFu); // higher bits are ignored
    // The CRC-32 polynomial, bit for bit reversed.
    EXPECT_EQ(reflectBits(0x04C11DB7u, 32), 0xEDB88320u);
}

// Numbers outside the table, below or above, give "unknown" and never null.
TEST(Interface, EncodingAndCodingNames) {
    EXPECT_STREQ(getTextEncodingName(0), "default");
    EXPECT_STREQ(getTextEncodingName(11), "UTF8");
    EXPECT_STREQ(getTextEncodingName(9), "ISO-8859-15");
    EXPECT_STREQ(getTextEncodingName(12), "unknown");
    EXPECT_STREQ(getTextEncodingName(-1), "unknown");
    EXPECT_STREQ(getSignalCodingName(6), "ZEL");
    EXPECT_STREQ(getSignalCodingName(7), "unknown");
}

// Case is ignored but the hyphen counts: "Utf-8" is found, "utf8" is not. Both result pointers may
// be left out.
TEST(Interface, FindCharsetByName) {
    int encoding = 0;
    const Charset *charset = nullptr;
    for (const char *name : {"utf-8", "UTF-8", "Utf-8"}) {
        EXPECT_EQ(findCharsetByName(name, &encoding, &charset), 0);
        EXPECT_EQ(encoding, 11);
        EXPECT_EQ(charset, getCharsetByEncoding(11));
    }
    EXPECT_EQ(findCharsetByName("ISO-8859-16", &encoding), 0);
    EXPECT_EQ(encoding, 10);
    EXPECT_EQ(findCharsetByName("utf8"), -1);
    // "default" is the name of encoding 0, yet no charset stands behind it.
    EXPECT_EQ(findCharsetByName("default"), -1);
    EXPECT_EQ(findCharsetByName(nullptr), -1);
    EXPECT_EQ(getCharsetByEncoding(0), nullptr);
    EXPECT_EQ(getCharsetByEncoding(12), nullptr);
}

namespace {
// The smallest classes that can be built, so what the next test reads comes from the base classes
// alone.
struct NullSignal : OutputSignal {
    int writeSignal(const void *, int) override { return 0; }
};
struct NullBinary : OutputBinary {
    int writeItems(const void *, int) override { return 0; }
};
struct NullText : InputText {
    int readText(char *, int) override { return 0; }
};
} // namespace

TEST(Interface, Defaults) {
    NullSignal signal;
    EXPECT_EQ(signal.getCoding(), TESSIVANE_PCM);
    EXPECT_EQ(signal.getFrequency(), 24000);
    NullBinary binary;
    EXPECT_EQ(binary.getFrequency(), 24000);
    EXPECT_EQ(binary.getStopFlag(), 0);
    EXPECT_EQ(binary.getSIGfilter(), 0);
    NullText text;
    EXPECT_EQ(text.getParsing(), 0);
    EXPECT_EQ(text.getTextEncoding(), 0);
    EXPECT_EQ(text.getVoiceIndex(), 0);
    EXPECT_EQ(text.getVoiceModules(), nullptr);
    EXPECT_EQ(text.getUri(), nullptr);
}
