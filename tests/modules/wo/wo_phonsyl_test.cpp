/*
 * Runs words with a phonetic string through the Wolof phoneme and syllable module and compares the
 * items that come out, flattened into text. In that text "#" starts a word, SLB-1 opens a group
 * and a further SLB closes each syllable. Most cases use phoneme lists built here, one loads the
 * Wolof voice list, and the pause test feeds the module item by item.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "engine/module_registry.h"
#include "modules/wo/wo_phonsyl.h"
#include "support/phonsyl_items.h"

using namespace tessivane;
using Words = std::vector<std::pair<std::string, std::string>>;

namespace {

// Classes 0 silence, 1 consonant, 2 vowel, 3 the length mark. E and e are distinct phonemes in
// a case-sensitive list; withLong adds aa and ee, withMark ":".
void addWolofPhonemes(PhonemeList &list, bool withLong = true, bool withMark = true) {
    list.add("_", 0, 0, 0);
    // E comes before e, and the test without the case flag relies on that order.
    for (const char *v : {"a", "E", "e", "i", "o", "u"})
        list.add(v, 2, 0, 0);
    if (withLong)
        for (const char *v : {"aa", "ee"})
            list.add(v, 2, 0, 0);
    for (const char *c : {"b", "d", "k", "t", "N", "n"})
        list.add(c, 1, 1, 0);
    if (withMark)
        list.add(":", 3, 0, 0);
}

// Only the text before the first ";" is read, so ";ab" yields no phoneme and ends in error 5. When
// the voice lacks a long vowel, the short one stands in for it. A long vowel can move the 1 to the
// second syllable, as in "deka:".
TEST(WoPhonsyl, ReadingAndSyllables) {
    PhonemeList list;
    list.caseFlag = 1;
    addWolofPhonemes(list);
    PhonemeList shortOnly;
    shortOnly.caseFlag = 1;
    addWolofPhonemes(shortOnly, false);
    PhonemeList noMark;
    noMark.caseFlag = 1;
    addWolofPhonemes(noMark, true, false);
    struct Case {
        const char *name;
        // A reference, so the rows use the lists above without copying them.
        const PhonemeList &list;
        Words words;
        const char *expected;
    } cases[] = {
        {"first alternative only", list, {{"ab", "ab;cd"}}, "#ab SLB-1 a b SLB1"},
        {"long vowel", list, {{"baa", "ba:"}}, "#baa SLB-1 b aa SLB1"},
        {"no long vowel in the voice", shortOnly, {{"baa", "ba:"}}, "#baa SLB-1 b a SLB1"},
        {"doubled consonant without nucleus", list, {{"bb", "bb"}}, "#bb SLB-1 b b SLB0"},
        {"doubled consonant without a length mark",
         noMark,
         {{"abba", "abba"}},
         "#abba SLB-1 a b SLB1 b a SLB0"},
        {"missing symbol inside a doubling", list, {{"bb", "bxb"}}, "#bb SLB-1 b b SLB0"},
        {"heavy second syllable", list, {{"dekaa", "deka:"}}, "#dekaa SLB-1 d e SLB0 k aa SLB1"},
        {"case tells E from e", list, {{"bEbe", "bEbe"}}, "#bEbe SLB-1 b E SLB1 b e SLB0"},
        {"nothing read", list, {{"x", ";ab"}}, "error 5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(test::runPhonsylGroup<WoPhonsylModule>(c.list, TESSIVANE_UTF8, c.words),
                  c.expected)
            << c.name;
    // Without the case flag the first of E and e serves both.
    PhonemeList folded;
    // Both letters now match the same entry, and E was added first, so "be" comes out with E.
    addWolofPhonemes(folded);
    EXPECT_EQ(test::runPhonsylGroup<WoPhonsylModule>(folded, TESSIVANE_UTF8, {{"be", "be"}}),
              "#be SLB-1 b E SLB1");
}

// The voice list of data/wo: case-sensitive, with the long vowels and the length mark.
TEST(WoPhonsyl, VoiceListOfTheWolofData) {
    // Needed only for its reporter, which loading the list requires.
    test::ModuleHarness h;
    PhonemeList list;
    list.load(&h.reporter, TESSIVANE_TEST_DATA "/../../data/wo/phonemes.txt");
    EXPECT_NE(list.getPhoneme("E"), list.getPhoneme("e"));
    // The quotation mark in the first word leaves no phoneme. Only the first word gets SLB-1, as
    // the three form one group.
    const Words words = {{"Ndakaaru", "nda:kaa\"ru"}, {"bEe", "bEe"}, {"NJaG", "NJaG"}};
    EXPECT_EQ(test::runPhonsylGroup<WoPhonsylModule>(list, TESSIVANE_UTF8, words),
              "#Ndakaaru SLB-1 n d aa SLB1 k aa SLB0 r u SLB0 #bEe b E SLB1 e SLB0 "
              "#NJaG N J a G SLB1");
}

TEST(WoPhonsyl, KindIsRegistered) {
    const ModuleRegistryEntry *entry = findModuleEntry("wo_phonsyl");
    // Stops the test here on null, since the next line dereferences the entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->create, nullptr);
}

// A pause with a duration closes the group and opens the next with SLB -1; one of 0 does
// neither.
TEST(WoPhonsyl, PausesOpenGroups) {
    PhonemeList list;
    addWolofPhonemes(list);
    test::ModuleHarness h;
    h.phonemeList = &list;
    h.voiceAttribute("phonemes_alphabet");
    h.start<WoPhonsylModule>();
    auto pause = [&](int32_t duration) {
        auto sil = std::make_unique<SilItem>();
        sil->duration = duration;
        h.feed(std::move(sil));
    };
    // After the pause of 0, "da" still belongs to the group of "ba" and gets no SLB-1; after the
    // pause of 80, "ka" does.
    h.feed(test::phonsylWord(TESSIVANE_UTF8, "ba", "ba"));
    pause(0);
    h.feed(test::phonsylWord(TESSIVANE_UTF8, "da", "da"));
    pause(80);
    h.feed(test::phonsylWord(TESSIVANE_UTF8, "ka", "ka"));
    // No pause follows "ka" to close its group, so the flush must come before the output is read.
    h.flush();
    EXPECT_EQ(test::phonsylItems(h.output),
              "#ba SLB-1 b a SLB1 SIL0 #da d a SLB0 SIL80 #ka SLB-1 k a SLB1");
}

} // namespace
