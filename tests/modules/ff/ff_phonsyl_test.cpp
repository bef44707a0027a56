/*
 * Feeds small word groups, each a spelling with its phonemic string, through the Fula and then the
 * Swahili syllable module and compares the outcome with one flat string. In it "#" precedes a
 * spelling, SLB-1 appears once after the first spelling, and each later SLB closes the syllable
 * before it, with 1 for the accented one and 0 for the rest. Both tests build the same phoneme
 * list, so differing results come from the module and the encoding passed with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "modules/ff/ff_phonsyl.h"
#include "modules/sw/sw_phonsyl.h"
#include "support/phonsyl_items.h"

using namespace tessivane;
using Words = std::vector<std::pair<std::string, std::string>>;

namespace {

// Classes 0 silence, 1 consonant, 2 vowel, 3 mark; m and n have subclass 5, w and y 3, the other
// consonants 1. The apostrophe is a mark, ":" the length mark.
void addPhonemes(PhonemeList &list) {
    list.add("_", 0, 0, 0);
    for (const char *v : {"a", "e", "i", "o", "u", "aa", "ee"})
        list.add(v, 2, 0, 0);
    for (const char *c : {"b", "d", "k", "s", "t", "tS"})
        list.add(c, 1, 1, 0);
    for (const char *c : {"m", "n"})
        list.add(c, 1, 5, 0);
    for (const char *c : {"w", "y"})
        list.add(c, 1, 3, 0);
    for (const char *m : {"'", ":"})
        list.add(m, 3, 0, 0);
}

struct PhonsylCase {
    const char *name;
    // Spelling first, phonemic string second; ";" separates alternatives inside the phonemic
    // string.
    Words words;
    const char *expected;
};

TEST(FfPhonsyl, ReadingSyllablesAndAccents) {
    PhonemeList list;
    addPhonemes(list);
    // ":" repeats a consonant before it, so "ab:a" ends up like "abba", but turns "a" into the
    // phoneme "aa"; with nothing before it, it is dropped. Two equal consonants both open the next
    // syllable, while of three the first two stay behind.
    const PhonsylCase cases[] = {
        {"first alternative only", {{"ba", "ba;bo"}}, "#ba SLB-1 b a SLB1"},
        {"a vowel with its mark is heavy", {{"bada", "bada'"}}, "#bada SLB-1 b a SLB0 d a ' SLB1"},
        {"a long vowel alone is not", {{"bakaa", "baka:"}}, "#bakaa SLB-1 b a SLB1 k aa SLB0"},
        {"doubled consonant", {{"abba", "abba"}}, "#abba SLB-1 a SLB1 b b a SLB0"},
        {"three equal consonants", {{"abbba", "abbba"}}, "#abbba SLB-1 a b b SLB1 b a SLB0"},
        {"length mark after a consonant", {{"ab", "ab:a"}}, "#ab SLB-1 a SLB1 b b a SLB0"},
        {"length mark opening the group", {{"a", ":a"}}, "#a SLB-1 a SLB1"},
        {"two-byte symbol", {{"ca", "tS\"a"}}, "#ca SLB-1 tS a SLB1"},
        {"nothing before the alternatives", {{"x", ";ba"}}, "error 5"},
    };
    for (const PhonsylCase &c : cases)
        EXPECT_EQ(test::runPhonsylGroup<FfPhonsylModule>(list, TESSIVANE_UTF8, c.words), c.expected)
            << c.name;
}

TEST(SwPhonsyl, PenultimateVowelsAndClusters) {
    PhonemeList list;
    addPhonemes(list);
    // The accent falls on the second-to-last vowel of each word, so "mtu", with one vowel, has no
    // SLB1.
    const PhonsylCase cases[] = {
        {"second-to-last vowel",
         {{"kitabu", "kitabu"}},
         "#kitabu SLB-1 k i SLB0 t a SLB1 b u SLB0"},
        {"each word on its own",
         {{"kitabu", "kitabu"}, {"sana", "sana"}},
         "#kitabu SLB-1 k i SLB0 t a SLB1 b u SLB0 #sana s a SLB1 n a SLB0"},
        {"one vowel: no accent, a leading nasal alone",
         {{"mtu", "mtu"}},
         "#mtu SLB-1 m SLB0 t u SLB0"},
        {"nasal and glide open together", {{"amwa", "amwa"}}, "#amwa SLB-1 a SLB1 m w a SLB0"},
        {"no doubling, the length mark is a phoneme",
         {{"akka", "akk:a"}},
         "#akka SLB-1 a k SLB1 k : a SLB0"},
        {"first alternative only", {{"baba", "baba;bo"}}, "#baba SLB-1 b a SLB1 b a SLB0"},
    };
    for (const PhonsylCase &c : cases)
        EXPECT_EQ(test::runPhonsylGroup<SwPhonsylModule>(list, TESSIVANE_CP1252, c.words),
                  c.expected)
            << c.name;
}

} // namespace
