/*
 * Checks that English phone labels carry over to the phonemes of the voice. A label is looked up
 * in the phone table for a row number, the predicates read class and voicing from that row, and
 * the voice map turns a label, with or without the marks $, _ and |, into a voice symbol. The
 * later tests join these with the phoneme list loaded from the data file and with the spoken names
 * of the 256 byte values. Lookups report to a captured trace, so silence can be proved as well as
 * warnings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/en/en_mrpa.h"
#include "modules/en/en_spelling.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

class EnMrpa : public ::testing::Test {
protected:
    EnMrpa() : reporter(&trace, 0, nullptr, "en_prosody") {}

    int index(const char *label) { return mrpaPhoneIndex(&reporter, label); }

    // Declared before the reporter, which is given its address, so that it is built first and
    // destroyed last.
    test::CaptureTrace trace;
    Reporter reporter;
};

// Each label must lead back to its own row, so two rows with the same label would fail: a lookup
// can return only one of them. The row after the last label is the answer for labels not found.
TEST_F(EnMrpa, EveryLabelIsFoundAtItsRow) {
    for (int row = 0; row < MRPA_PHONE_COUNT; ++row)
        EXPECT_EQ(index(mrpaPhoneTable[row].label), row) << mrpaPhoneTable[row].label;
    EXPECT_EQ(mrpaPhoneTable[MRPA_PHONE_COUNT].label, nullptr);
    EXPECT_EQ(mrpaPhoneTable[MRPA_PHONE_COUNT].flags, PHONE_OTHER);
    struct Case {
        const char *label;
        int row;
    };
    // Fixed row numbers pin the order itself, which the loop above cannot do because it takes its
    // expected rows from the same table. A label that begins with another, as "@@" does with "@",
    // must not be taken for it.
    for (Case c : {Case{"#", 0},
                   {"7", 2},
                   {"@", 3},
                   {"@@", 4},
                   {"^", 5},
                   {"d^", 13},
                   {"h", 20},
                   {"l=", 27},
                   {"r", 38},
                   {"uu", 46},
                   {"zh", 51}})
        EXPECT_EQ(index(c.label), c.row) << c.label;
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnMrpa, UnknownLabelsGiveTheLastRowWithAWarning) {
    EXPECT_EQ(index("ll"), MRPA_PHONE_COUNT);
    EXPECT_EQ(index(""), MRPA_PHONE_COUNT);
    EXPECT_EQ(index("zz"), MRPA_PHONE_COUNT);
    EXPECT_EQ(index("!"), MRPA_PHONE_COUNT); // sorts before every label
    // A null label gives the same row but no message: five lookups are made and the expected text
    // holds four warnings.
    EXPECT_EQ(index(nullptr), MRPA_PHONE_COUNT);
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING),
              "modules/english/en_prosody/en_prosody_t_phones (line 253): MRPA label \"ll\" not "
              "recognised\n"
              "modules/english/en_prosody/en_prosody_t_phones (line 253): MRPA label \"\" not "
              "recognised\n"
              "modules/english/en_prosody/en_prosody_t_phones (line 253): MRPA label \"zz\" not "
              "recognised\n"
              "modules/english/en_prosody/en_prosody_t_phones (line 253): MRPA label \"!\" not "
              "recognised\n");
    EXPECT_EQ(mrpaPhoneIndex(nullptr, "ll"), MRPA_PHONE_COUNT); // no reporter: no message
}

TEST_F(EnMrpa, PredicatesReadTheFlags) {
    struct Case {
        const char *label;
        bool consonant, voiced, vowel, schwa, monophthong, stop, fricative, aspirate, silence;
    };
    // "@@" differs from "@" only in not being a schwa. "xx" is not in the table, so it shows what
    // the last row answers: voiced and nothing else.
    for (Case c : {
             Case{"d^", true, false, false, false, false, true, false, false, false},
             Case{"@", false, true, true, true, true, false, false, false, false},
             Case{"@@", false, true, true, false, true, false, false, false, false},
             Case{"h", true, false, false, false, false, false, true, true, false},
             Case{"ai", false, true, true, false, false, false, false, false, false},
             Case{"z", true, true, false, false, false, false, true, false, false},
             Case{"^", false, false, false, false, false, false, false, false, true},
             Case{"7", false, true, false, false, false, false, false, false, false},
             Case{"xx", false, true, false, false, false, false, false, false, false},
         }) {
        int phone = mrpaPhoneIndex(nullptr, c.label);
        EXPECT_EQ(phoneClassBits(phone) != 0, c.consonant) << c.label;
        // Voicing must be exactly 1 or 0, since the phoneme list test compares it directly with a
        // phoneme's flags. For the other predicates any non-zero value counts as true.
        EXPECT_EQ(isVoicedPhone(phone), c.voiced ? 1 : 0) << c.label;
        EXPECT_EQ(isVowelPhone(phone) != 0, c.vowel) << c.label;
        EXPECT_EQ(isSchwaPhone(phone) != 0, c.schwa) << c.label;
        EXPECT_EQ(isMonophthongPhone(phone) != 0, c.monophthong) << c.label;
        EXPECT_EQ(isStopPhone(phone) != 0, c.stop) << c.label;
        EXPECT_EQ(isFricativePhone(phone) != 0, c.fricative) << c.label;
        EXPECT_EQ(isAspiratePhone(phone) != 0, c.aspirate) << c.label;
        EXPECT_EQ(isSilencePhone(phone) != 0, c.silence) << c.label;
    }
    EXPECT_NE(isSyllabicPhone(index("n=")), 0);
    EXPECT_NE(isNasalPhone(index("n=")), 0);
    EXPECT_NE(isLiquidPhone(index("l")), 0);
    EXPECT_NE(isRhoticPhone(index("r")), 0);
    EXPECT_NE(isGlidePhone(index("w")), 0);
    int schwas = 0, aspirates = 0;
    // The bound is inclusive, so the last row is counted too. Totals of 1 leave "@" and "h" as the
    // only holders.
    for (int phone = 0; phone <= MRPA_PHONE_COUNT; ++phone) {
        schwas += isSchwaPhone(phone) != 0;
        aspirates += isAspiratePhone(phone) != 0;
    }
    EXPECT_EQ(schwas, 1);
    EXPECT_EQ(aspirates, 1);
    // An index outside the table reads as the unknown row.
    EXPECT_EQ(isVoicedPhone(-1), 1);
    EXPECT_EQ(phoneClassBits(MRPA_PHONE_COUNT + 1), 0);
}

TEST_F(EnMrpa, VoiceMapFindsEveryKey) {
    int same = 0;
    for (const MrpaVoiceSymbol &entry : mrpaVoiceMap) {
        // Both sides are char pointers, so this compares addresses: the lookup must return the
        // symbol string of this very entry, not merely an equal text.
        EXPECT_EQ(mapMrpaLabel(&reporter, entry.key), entry.symbol) << entry.key;
        same += std::strcmp(entry.key, entry.symbol) == 0;
    }
    EXPECT_EQ(same, 98);
    struct Case {
        const char *key, *symbol;
    };
    // Some texts are both key and symbol with different meanings, so a label must be mapped only
    // once: "@" gives "a", but mapping that result again would give "aa". The place of a mark
    // decides the symbol: "zh|" gives "zH" and "|zh" gives "Zh".
    for (Case c : {Case{"@", "a"},
                   {"a", "aa"},
                   {"u", "oo"},
                   {"ll", "ll"},
                   {"|d^", "d^"},
                   {"$b_", "bC"},
                   {"_t_", ":t"},
                   {"zh|", "zH"},
                   {"|zh", "Zh"},
                   {"#", "#"}})
        EXPECT_STREQ(mapMrpaLabel(&reporter, c.key), c.symbol) << c.key;
    EXPECT_TRUE(trace.records.empty());
    EXPECT_EQ(mapMrpaLabel(&reporter, "$"), nullptr);
    EXPECT_EQ(mapMrpaLabel(&reporter, nullptr), nullptr);
    EXPECT_EQ(trace.texts(), "modules/english/en_prosody/en_prosody_t_phones (line 229): MRPA "
                             "label \"$\" not recognised\n");
}

// The English phoneme list holds every symbol the voice map gives, each marked label with the
// class, subclass and flags of its phone, and the pause as the voice's silence phoneme.
TEST_F(EnMrpa, ThePhonemeListHoldsEveryMappedSymbol) {
    PhonemeList list;
    list.load(&reporter, TESSIVANE_TEST_DATA "/../../data/en/phonemes.txt");
    ASSERT_TRUE(trace.records.empty()) << trace.texts();
    for (const MrpaVoiceSymbol &entry : mrpaVoiceMap) {
        std::string base;
        // Strips the marks to get the plain label: "$b_" becomes "b" and "|d^" becomes "d^". It
        // then goes through the map as well, because the list is searched by voice symbol.
        for (const char *p = entry.key; *p; ++p)
            if (*p != '$' && *p != '_' && *p != '|')
                base += *p;
        const Phoneme *phone = list.getPhoneme(entry.symbol);
        const Phoneme *plain = list.getPhoneme(mapMrpaLabel(nullptr, base.c_str()));
        ASSERT_NE(phone, nullptr) << entry.key << " " << entry.symbol;
        ASSERT_NE(plain, nullptr) << base;
        EXPECT_EQ(phone->name, entry.symbol); // no other case of it
        EXPECT_EQ(phone->phonemeClass, plain->phonemeClass) << entry.symbol;
        EXPECT_EQ(phone->subclass, plain->subclass) << entry.symbol;
        EXPECT_EQ(phone->flags, plain->flags) << entry.symbol;
        // The class and voicing agree with the phone table the prosody reads.
        const int mrpa = mrpaPhoneIndex(nullptr, base == "ll"   ? "l"
                                                 : base == "rr" ? "r"
                                                                : base.c_str());
        // Silence is asked first, then vowel, and what remains must have class 1. So "@" expects 2
        // and "d^" expects 1.
        EXPECT_EQ(phone->phonemeClass, isSilencePhone(mrpa) ? 0
                                       : isVowelPhone(mrpa) ? 2
                                                            : 1)
            << entry.symbol;
        EXPECT_EQ(phone->flags, isSilencePhone(mrpa) ? 0 : isVoicedPhone(mrpa)) << entry.symbol;
        EXPECT_EQ(phone->subclass == 9, isSyllabicPhone(mrpa) != 0) << entry.symbol;
    }
    const Phoneme *silence = list.findPhonemeByClass(0, 15);
    ASSERT_NE(silence, nullptr);
    EXPECT_EQ(silence->name, "#");
    struct Case {
        const char *symbol;
        int subclass;
    };
    // Together these samples cover the subclasses 0 to 14, and the pause above has 15.
    for (Case c : {Case{"p", 0},
                   {"Th", 2},
                   {"|k", 0},
                   {"g$", 1},
                   {"d^", 7},
                   {"zH", 3},
                   {"j", 4},
                   {"nG", 5},
                   {"ll", 6},
                   {"Rr", 6},
                   {"y|", 8},
                   {"N|", 9},
                   {"a", 11},
                   {"aa", 10},
                   {"ee", 12},
                   {"Ur", 13},
                   {"%", 14}})
        EXPECT_EQ(list.getPhonemeSubclass(c.symbol), c.subclass) << c.symbol;
    EXPECT_EQ(list.getCount(), 149);
}

// Every character name, British and American, is made of phones the voice's phoneme list holds
// and of syllable, stress and word marks, and ends with the word separator; the bytes cp1252
// leaves undefined or without a common name are the only empty ones.
TEST_F(EnMrpa, CharacterNamesUseOnlyTheVoicesPhonemes) {
    PhonemeList list;
    list.load(&reporter, TESSIVANE_TEST_DATA "/../../data/en/phonemes.txt");
    ASSERT_TRUE(trace.records.empty()) << trace.texts();
    int empty = 0, american = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // From 129 to 159 there are 31 bytes; leaving out 140 and 156 gives the 29 empty names
        // counted at the end.
        const bool unnamed = (byte >= 129 && byte <= 159 && byte != 140 && byte != 156);
        // The British table must hold a string for each byte, if only an empty one. In the
        // American table null marks a byte without an entry.
        ASSERT_NE(enCharacterNames[byte], nullptr) << byte;
        empty += !*enCharacterNames[byte];
        EXPECT_EQ(!*enCharacterNames[byte], unnamed) << byte;
        for (const char *name : {enCharacterNames[byte], enAmericanCharacterNames[byte]}) {
            if (!name || !*name)
                continue;
            std::string text = name;
            EXPECT_EQ(text.substr(text.size() - 3), " | ") << byte;
            std::istringstream tokens(text);
            int phones = 0;
            // Tokens are split at blanks, so marks must stand apart from phones. In "d * uh . b l
            // . y ~ uu | " the six phones d, uh, b, l, y and uu are checked and the five marks are
            // skipped.
            for (std::string t; tokens >> t;) {
                if (t == "." || t == "*" || t == "~" || t == "|")
                    continue;
                ++phones;
                EXPECT_LT(mrpaPhoneIndex(nullptr, t.c_str()), MRPA_PHONE_COUNT) << byte << " " << t;
                const char *symbol = mapMrpaLabel(nullptr, t.c_str());
                EXPECT_TRUE(symbol && list.getPhoneme(symbol)) << byte << " " << t;
            }
            EXPECT_GT(phones, 0) << byte;
        }
        if (enAmericanCharacterNames[byte]) {
            ++american;
            EXPECT_STRNE(enAmericanCharacterNames[byte], enCharacterNames[byte]) << byte;
        }
    }
    EXPECT_EQ(empty, 29);
    EXPECT_EQ(american, 12);
    struct Row {
        int byte;
        const char *british, *american;
    };
    for (Row r : {Row{0, "n * uh l | ", nullptr},
                  {32, "s p * ei s | ", nullptr},
                  {43, "p l * uh s | ", nullptr},
                  {45, "m * ai . n @ s | ", nullptr},
                  {48, "z * i@ . r ou | ", "z * i . r ou | "},
                  {65, "* ei | ", nullptr},
                  {97, "* ei | ", nullptr},
                  {82, "* aa r | ", "* aa | "},
                  {114, "* aa r | ", "* aa | "},
                  {87, "d * uh . b l . y ~ uu | ", nullptr},
                  {119, "d * uh . b l . y ~ uu | ", nullptr},
                  {90, "z * e d | ", "z * ii | "},
                  {122, "z * e d | ", "z * ii | "},
                  {128, "y * u@ . r ou | ", "y * u . r ou | "},
                  {233, "* ii | @ . k y ~ uu t | ", nullptr},
                  {201, "* ii | @ . k y ~ uu t | ", nullptr},
                  {8, "b * a k . s p ei s | ", nullptr}}) {
        EXPECT_STREQ(enCharacterNames[r.byte], r.british) << r.byte;
        // EXPECT_STREQ takes two null pointers as equal and null against a string as different, so
        // a nullptr in the row demands that the byte has no American entry.
        EXPECT_STREQ(enAmericanCharacterNames[r.byte], r.american) << r.byte;
    }
}

} // namespace
