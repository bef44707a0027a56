#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/ha/ha_pronounce.h"
#include "modules/ha/ha_tags.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/vowel_letter.h"

using namespace tessivane;

namespace {

TEST(HaPronounce, OnlyNounTranscriptionsAreTested) {
    EXPECT_STREQ(hausaPronounceTestRevision, "25930 $");
    PhonemeAlphabet alphabet(227);
    const TagSet tags(hausaTagTree);
    auto test = [&](const std::string &x, const char *wordTags) {
        return haIsPronounceable(alphabet, tags, x.data(), x.size(), wordTags);
    };
    struct Case {
        const char *transcription, *tags;
        int passes;
    } cases[] = {
        {"strk", nullptr, 1}, {"strk", "VT2", 1},    {"strk", "VT2;Nsf", 1},
        {"strk", "Nsf", 0},   {"strk", "Npm", 0},    {"ka:ra", "Nsm", 1},
        {"kaa", "Nsf", 0},    {"k<aa+a>", "Nsf", 1}, {"k<aa+ii>", "Nsf", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(test(c.transcription, c.tags), c.passes)
            << c.transcription << " " << (c.tags ? c.tags : "-");
}

TEST(HaPronounce, VowelLettersOfUtf8Text) {
    const TagSet tags(hausaTagTree);
    struct Case {
        const char *text;
        int vowel;
    } cases[] = {
        {"ka", 1},
        {"a.", 0},
        {"k.a", 1},
        {"kbd", 0},
        {"", 0},
        {"\xc6\xb4", 1},         // hooked y counts as y
        {"\xc6\x99\xc9\x97", 0}, // hooked k and d are consonants
        {"\xc3\xa0.", 0},        // a grave before a full stop
        {"\xc5\x93", 1},         // oe
        {"\xc3\x86.x", 0},       // AE before a full stop, then no vowel
        {"k\xcc\x80", 1},        // a combining grave has no cp1252 form
        {"\xca\xbc", 1},         // nor has the modifier apostrophe
        {"\xff\xfe"
         "b",
         0}, // invalid bytes are skipped
        {"\xc3"
         "a",
         1}, // a truncated sequence skips one byte
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasVowelLetterUtf8(c.text, std::strlen(c.text), nullptr, tags), c.vowel)
            << c.text;
    // The length bounds the text: the vowel past it is not read.
    EXPECT_EQ(hasVowelLetterUtf8("kba", 2, nullptr, tags), 0);
}

} // namespace
