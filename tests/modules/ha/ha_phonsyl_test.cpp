/*
 * Runs the Hausa and Zarma phoneme-and-syllable modules over small groups of transcribed words and
 * compares the items they emit, written out as one line of text. In that line "#" opens a word,
 * bare symbols are phonemes, SLB closes a syllable with its accent, and FOT gives its tone. The
 * phoneme list is built in the tests, because the result depends on which symbols a voice has:
 * marks and long vowels can be left out. The last test feeds items one by one through a harness,
 * to show how breaks and pauses from an earlier module pass through.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "engine/module_registry.h"
#include "modules/dje/dje_phonsyl.h"
#include "modules/ha/ha_phonsyl.h"
#include "modules/ha/ha_promot.h"
#include "support/phonsyl_items.h"
#include "support/phrasing_cases.h"

using namespace tessivane;
using Words = std::vector<std::pair<std::string, std::string>>;

namespace {

// Classes 0 silence, 1 consonant, 2 vowel, 3 mark; m and n have subclass 5, the other
// consonants 1. With marks, the five tone and length marks; with longVowels, aa and the like.
void addHausaPhonemes(PhonemeList &list, bool marks = true, bool longVowels = true) {
    // The silence has to be a known symbol here: the "error 5" cases rely on "_" being found and
    // refused for its place in the word, whereas a symbol missing from the list is skipped.
    list.add("_", 0, 0, 0);
    for (const char *v : {"a", "e", "i", "o", "u"})
        list.add(v, 2, 0, 0);
    // A vowel and its length mark join into one symbol when the list has it: "ka:" gives k aa with
    // these entries and k a without them.
    if (longVowels)
        for (const char *v : {"aa", "ee", "ii", "oo", "uu"})
            list.add(v, 2, 0, 0);
    // The list holds tS without a quote, while a transcription writes it as tS" with a closing
    // quote; "tS\"a" must come out as the two phonemes tS and a.
    for (const char *c : {"b", "d", "k", "r", "t", "tS"})
        list.add(c, 1, 1, 0);
    // The subclass is all that sets m apart from k in this list, yet Hausa divides "amba" as a, m
    // b a and "akta" as a k, t a. Giving the nasals subclass 1 would take away what the nasal
    // cases test.
    for (const char *c : {"m", "n"})
        list.add(c, 1, 5, 0);
    // Marks never show up as phonemes in the expected lines: ":" turns into a long vowel or a
    // repeated consonant, and the tone marks turn into the number after FOT.
    if (marks)
        for (const char *m : {"'", "`", "^", "v", ":"})
            list.add(m, 3, 0, 0);
}

// One group of words with the line expected from each language. The words are pairs of spelling
// and transcription, and only the transcription gives phonemes; the spelling is what follows "#".
struct Case {
    const char *name;
    Words words;
    const char *hausa; // the same for Zarma unless given
    const char *zarma = nullptr;
};

// Worked through for "ka:^ra'": SLB-1 opens the group, a and ":" join into aa, "^" gives tone 3,
// and the heavy first syllable takes the accent, so k aa SLB1 FOT3. Then r a has the mark "'" for
// tone 1 and no accent, so SLB0 FOT1. A "`" gives tone 2, and a syllable without a tone mark gets
// 1. Where the consonants are divided decides only where SLB and FOT fall, not the order of the
// phonemes.
const Case cases[] = {
    {"long vowel with a falling tone",
     {{"kaara", "ka:^ra'"}},
     "#kaara SLB-1 k aa SLB1 FOT3 r a SLB0 FOT1"},
    {"no nucleus: one syllable without accent", {{"bb", "bb"}}, "#bb SLB-1 b b SLB0 FOT1"},
    {"two-character symbol", {{"ca", "tS\"a"}}, "#ca SLB-1 tS a SLB1 FOT1"},
    {"a quote elsewhere is a symbol", {{"ka", "k\"a"}}, "#ka SLB-1 k a SLB1 FOT1"},
    {"long mark on a long vowel is dropped", {{"kaa", "kaa\":"}}, "#kaa SLB-1 k aa SLB1 FOT1"},
    {"adjacent vowels", {{"kai", "kai"}}, "#kai SLB-1 k a SLB1 FOT1 i SLB0 FOT1"},
    {"second syllable heavy", {{"bakaa", "baka:"}}, "#bakaa SLB-1 b a SLB0 FOT1 k aa SLB1 FOT1"},
    {"tones of each syllable",
     {{"ba", "ba`ka^da'"}},
     "#ba SLB-1 b a SLB1 FOT2 k a SLB0 FOT3 d a SLB0 FOT1"},
    {"nasal and stop open together",
     {{"amba", "amba"}},
     "#amba SLB-1 a SLB1 FOT1 m b a SLB0 FOT1",
     "#amba SLB-1 a m SLB1 FOT1 b a SLB0 FOT1"},
    {"two stops split", {{"akta", "akta"}}, "#akta SLB-1 a k SLB1 FOT1 t a SLB0 FOT1"},
    {"three consonants led by a nasal: two close",
     {{"amkta", "amkta"}},
     "#amkta SLB-1 a m k SLB1 FOT1 t a SLB0 FOT1",
     "#amkta SLB-1 a m SLB1 FOT1 k t a SLB0 FOT1"},
    {"three consonants led by a stop: one closes",
     {{"aktra", "aktra"}},
     "#aktra SLB-1 a k SLB1 FOT1 t r a SLB0 FOT1"},
    {"final consonant takes the next vowel's syllable",
     {{"bak", "bak"}, {"a", "a"}},
     "#bak SLB-1 b a SLB1 FOT1 k SLB0 FOT1 #a a SLB0 FOT1"},
    {"one-syllable word before a heavy syllable",
     {{"ba", "ba"}, {"kaa", "ka:"}},
     "#ba SLB-1 b a SLB0 FOT1 #kaa k aa SLB1 FOT1"},
    {"one-syllable word before a light syllable",
     {{"ba", "ba"}, {"kada", "kada"}},
     "#ba SLB-1 b a SLB1 FOT1 #kada k a SLB0 FOT1 d a SLB0 FOT1"},
    {"length mark opening a word repeats the consonant before",
     {{"bak", "bak"}, {"a", ":a"}},
     "#bak SLB-1 b a SLB1 FOT1 k SLB0 FOT1 #a k a SLB0 FOT1"},
    {"doubled consonant is a geminate",
     {{"abba", "abba"}},
     "#abba SLB-1 a SLB1 FOT1 b b a SLB0 FOT1"},
    {"nasal with a tone is a Zarma syllable",
     {{"akna", "akn`a"}},
     "#akna SLB-1 a k SLB1 FOT1 n a SLB0 FOT2",
     "#akna SLB-1 a k SLB1 FOT1 n SLB0 FOT2 a SLB0 FOT1"},
    {"nasal with the length mark is a Zarma consonant",
     {{"akna", "akn:a"}},
     "#akna SLB-1 a k SLB1 FOT1 n n a SLB0 FOT1"},
    {"silences at both ends", {{"w", "_ka_"}}, "error 5"},
    {"silence before the last nucleus", {{"w", "ka_ka"}}, "error 5"},
};

// Both modules run over the same list and words, so a case with a single expected line also states
// that the two languages agree there.
TEST(HaPhonsyl, SyllablesAccentsAndTones) {
    PhonemeList list;
    addHausaPhonemes(list);
    for (const Case &c : cases) {
        EXPECT_EQ(test::runPhonsylGroup<HaPhonsylModule>(list, TESSIVANE_UTF8, c.words), c.hausa)
            << "ha: " << c.name;
        EXPECT_EQ(test::runPhonsylGroup<DjePhonsylModule>(list, TESSIVANE_UTF8, c.words),
                  c.zarma ? c.zarma : c.hausa)
            << "dje: " << c.name;
    }
}

// The kinds are looked up by their string, as a voice's configuration would name them. The null
// check on the entry has to be an ASSERT, since the next line reads through the pointer.
TEST(HaPhonsyl, KindsAreRegistered) {
    for (const char *kind : {"ha_phonsyl", "dje_phonsyl", "ff_phonsyl", "sw_phonsyl"}) {
        const ModuleRegistryEntry *entry = findModuleEntry(kind);
        ASSERT_NE(entry, nullptr) << kind;
        EXPECT_NE(entry->create, nullptr) << kind;
    }
}

TEST(HaPhonsyl, SilenceMessagesNameTheGroup) {
    PhonemeList list;
    addHausaPhonemes(list);
    std::string trace;
    // The result is dropped here because the case table already expects "error 5" for this word;
    // only the message is of interest. Searching for a part of the trace leaves room for other
    // messages around it.
    test::runPhonsylGroup<HaPhonsylModule>(list, TESSIVANE_UTF8, {{"w", "_ka_"}}, &trace);
    EXPECT_NE(trace.find("last phoneme of the word 'w' is a silence"), std::string::npos);
    test::runPhonsylGroup<HaPhonsylModule>(list, TESSIVANE_UTF8, {{"w", "ka_ka"}}, &trace);
    EXPECT_NE(trace.find("found silence phoneme in current word"), std::string::npos);
}

// Two lists that each lack one part of the full one: the first has long vowels but no marks, the
// second has marks but no long vowels. Each expected line can then be put down to the one missing
// part.
TEST(HaPhonsyl, VoicesWithoutMarksOrLongVowels) {
    PhonemeList plain;
    addHausaPhonemes(plain, false, true);
    PhonemeList shortOnly;
    addHausaPhonemes(shortOnly, true, false);
    std::string trace;
    // Without ":" a doubled consonant is written twice, never an empty entry, and splits as two
    // consonants; the missing marks are reported and skipped, so the syllable's tone is 1.
    EXPECT_EQ(
        test::runPhonsylGroup<HaPhonsylModule>(plain, TESSIVANE_UTF8, {{"abba", "ab^ba"}}, &trace),
        "#abba SLB-1 a b SLB1 FOT1 b a SLB0 FOT1");
    EXPECT_NE(trace.find("Phoneme '^' not found in phonemes list"), std::string::npos);
    // Without aa the length mark is dropped and the vowel stays short.
    EXPECT_EQ(test::runPhonsylGroup<HaPhonsylModule>(shortOnly, TESSIVANE_UTF8, {{"ka", "ka:"}}),
              "#ka SLB-1 k a SLB1 FOT1");
    // A missing symbol between equal consonants leaves them a geminate.
    EXPECT_EQ(test::runPhonsylGroup<HaPhonsylModule>(plain, TESSIVANE_UTF8, {{"abba", "abxba"}}),
              "#abba SLB-1 a b SLB1 FOT1 b a SLB0 FOT1");
    // A word of unknown symbols alone fails the group.
    EXPECT_EQ(test::runPhonsylGroup<HaPhonsylModule>(plain, TESSIVANE_UTF8, {{"x", "xq"}}, &trace),
              "error 5");
    EXPECT_NE(trace.find("found word without phonemes : 'xq'"), std::string::npos);
}

// The phrasing module before the phonemes: its MEL and SIL follow each word's phonemes; the
// opening SLB of -1 comes after init and after a pause, not after a MEL.
TEST(HaPhonsyl, ChainAfterPhrasing) {
    PhonemeList list;
    addHausaPhonemes(list);
    test::ModuleHarness h;
    h.phonemeList = &list;
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "1");
    h.param("maxBreathGroupSyllables", "12");
    h.start<HaPromotModule>(test::phrasingTagTree);
    // The phoneme module gets a configuration entry of its own, and the harness is pointed at it
    // before that module starts; the parameters set above belong to the phrasing.
    h.config = h.voice->addModule(10, "phonsyl", "ha", nullptr, nullptr, nullptr, nullptr, nullptr);
    h.voiceAttribute("phonemes_alphabet");
    h.start<HaPhonsylModule>();
    h.feed(test::phonsylWord(TESSIVANE_UTF8, "kaara", "ka:^ra'", "N"));
    // The full stop has the punctuation tag F and an empty transcription, so it offers the
    // phrasing a mark to break at and brings no phonemes.
    h.feed(test::phonsylWord(TESSIVANE_UTF8, ".", "", "F"));
    h.flush();
    const std::string out = test::phonsylItems(h.output);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The first word is compared exactly, while the MEL and SIL after it are only required to be
    // present, whatever their numbers.
    EXPECT_EQ(out.rfind("#kaara SLB-1 k aa SLB1 FOT3 r a SLB0 FOT1 ", 0), 0u) << out;
    EXPECT_NE(out.find("MEL"), std::string::npos) << out;
    EXPECT_NE(out.find("SIL"), std::string::npos) << out;

    // A second harness without the phrasing module, so that the breaks and pauses can be placed by
    // hand between one-syllable words.
    test::ModuleHarness p;
    p.phonemeList = &list;
    p.voiceAttribute("phonemes_alphabet");
    p.start<HaPhonsylModule>();
    auto mel = std::make_unique<SgmItem>();
    mel->code = SGM_MEL;
    mel->number = 1;
    auto sil = std::make_unique<SilItem>();
    sil->duration = 100;
    // A silence of zero length passes through as SIL0 but does not count as a pause: "ka" after it
    // has no opening SLB-1, while "ta" after the 100 has one.
    auto silent = std::make_unique<SilItem>();
    silent->duration = 0;
    p.feed(test::phonsylWord(TESSIVANE_UTF8, "ba", "ba"));
    p.feed(std::move(mel));
    p.feed(test::phonsylWord(TESSIVANE_UTF8, "da", "da"));
    p.feed(std::move(silent));
    p.feed(test::phonsylWord(TESSIVANE_UTF8, "ka", "ka"));
    p.feed(std::move(sil));
    p.feed(test::phonsylWord(TESSIVANE_UTF8, "ta", "ta"));
    p.flush();
    EXPECT_EQ(test::phonsylItems(p.output),
              "#ba SLB-1 b a SLB1 FOT1 MEL1 #da d a SLB1 FOT1 SIL0 #ka k a SLB0 FOT1 SIL100 "
              "#ta SLB-1 t a SLB1 FOT1");
}

} // namespace
