/*
 * Pins down the generated Wolof tables: the stamps, the rule tables, the readings of single bytes
 * and the morphology records. The tests read the tables directly, with no module or scanner in
 * between. For the morphology, small helpers apply a record to a word and count its tag
 * conditions, so that the expected word forms and the pairing of records can be checked by index.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/wo/wo_lexique_data.h"

using namespace tessivane;

TEST(WoLexiqueData, StampsAndEmptyRuleTables) {
    struct Case {
        const char *stamp, *text;
    } cases[] = {
        {wolofStamps.cutRules, "Sat Oct  8 16:37:41 2016"},
        {wolofStamps.diacrRules, "Sat Oct  8 16:37:41 2016"},
        {wolofStamps.morphRules, "Tue Jan 24 18:23:40 2017"},
        {wolofStamps.tagRules, "Sat Oct  8 16:37:42 2016"},
        {wolofStamps.transRules, "Sat Oct  8 16:37:52 2016"},
        {wolofTranslateStamp, "Sat Oct  8 16:38:16 2016"},
        {wolofHuffmanStamp, "Sat Oct  8 16:38:18 2016"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.stamp, c.text);
    // Each rule table is its end record alone.
    EXPECT_EQ(wolofCutRules[0].program, nullptr);
    // Line -1 together with a null program marks the end of the table, so a walk over it stops at
    // once.
    EXPECT_EQ(wolofCutRules[0].line, -1);
    EXPECT_EQ(wolofDiacrRules[0].replacement, nullptr);
    EXPECT_EQ(wolofDiacrRules[0].line, -1);
    EXPECT_STREQ(wolofMorphTagPatterns, "N./V/C./A/P.");
}

TEST(WoLexiqueData, ByteReadingsSpellAWordLetterByLetter) {
    int named = 0;
    for (const char *text : wolofCodeStrings) {
        ASSERT_NE(text, nullptr);
        named += text[0] != 0;
    }
    // Counts the bytes that have a reading, so an entry gained or lost in the table shows even if
    // no word below uses it.
    EXPECT_EQ(named, 152);
    // Joins the readings byte by byte. The cast to unsigned char matters: where char is signed, a
    // byte such as \xC3 would otherwise give a negative index.
    auto spell = [](const char *word) {
        std::string out;
        for (const char *p = word; *p; ++p)
            out += wolofCodeStrings[static_cast<unsigned char>(*p)];
        return out;
    };
    struct Case {
        const char *word, *reading;
    } cases[] = {
        {"5%", "Juro:mcite:me:r"},
        {"Xy", "x@j@"},
        {"\"`", "kEp:um9:sk9ndEjJO:r"},
        {";:", "tOmbkOstOmbN9:r"},
        {"z^", ""},                            // bytes without a name read as nothing
        {"\xC3\xA0", "%9NOxndendbudOg9tuwul"}, // each byte of a UTF-8 letter in turn
        {" \x7F\xA0", "dendf9rndendbudOg9tuwul"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spell(c.word), c.reading) << c.word;
}

namespace {

// The form a record relates to word when reported at position.
std::string relatedForm(const std::string &word, int code, size_t position) {
    // The replacement starts with a length byte, and its text follows. Offset is added to the
    // reported position, then removed bytes are cut out and the replacement is put in their place.
    // For example, offset 1, removed 1 and a replacement of length 1 holding "o" turn "dabb" at
    // position 2 into "dab" + "o". The start must not lie past the end of the word, or substr
    // throws.
    const MorphRule &r = wolofMorphRecords[code];
    size_t at = position + r.offset;
    return word.substr(0, at) +
           std::string(reinterpret_cast<const char *>(r.replacement + 1), r.replacement[0]) +
           word.substr(at + r.removed);
}

int pairCount(const MorphTagCondition *c) {
    // A null list counts as 0, which is a record without tag conditions.
    int n = 0;
    for (; c; c = c->next)
        ++n;
    return n;
}

} // namespace

TEST(WoLexiqueData, MorphologyRecordsRelateTheirForms) {
    // Code is the index of the record and position counts bytes, not letters: in "ñaareel" the "ñ"
    // takes two, so the first "e" is at 5. Many cases come in twos, such as 112 and 113, where one
    // record undoes the other.
    struct Case {
        const char *word;
        int code;
        size_t position;
        const char *form;
    } cases[] = {
        {"xam", 112, 1, "xammi"},     {"xam", 322, 1, "xammali"},   {"xam", 510, 1, "xammanti"},
        {"xammi", 113, 1, "xam"},     {"xam", 0, 2, "xaméel"},      {"ñaareel", 3, 5, "ñaar"},
        {"ma-xam", 8, 0, "xam"},      {"xam", 9, 0, "ma-xam"},      {"jàngarka", 11, 5, "jàng"},
        {"dabb", 26, 2, "dabo"},      {"dabo", 27, 2, "dabb"},      {"dàb", 50, 1, "dàbbi"},
        {"dàbbi", 51, 1, "dàb"},      {"tók", 300, 1, "tókkali"},   {"tókkali", 301, 1, "tók"},
        {"fëef", 560, 1, "fëppanti"}, {"fëppanti", 561, 1, "fëef"}, {"xaab", 58, 1, "xabbi"},
        {"bàax", 695, 1, "bààx"},     {"bààx", 694, 1, "bàax"},     {"óóó", 700, 0, "óoó"},
        {"bu", 226, 1, "budyi"},      {"bu", 636, 1, "buwoon"},     {"xammi", 47, 4, "xamm"},
        {"tu", 438, 1, "too"},        {"too", 439, 1, "tu"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(relatedForm(c.word, c.code, c.position), c.form) << c.word << " " << c.code;
}

TEST(WoLexiqueData, MorphologyRecordsPairUpByRule) {
    int recursive = 0, withoutTags = 0, lastLine = 0;
    // Records 2k and 2k + 1 are the two directions of one rule: they share the source line and the
    // very same condition list. 351 pairs make 702 records. The line must grow from pair to pair,
    // so no two pairs share one.
    for (int k = 0; k < 351; ++k) {
        const MorphRule &even = wolofMorphRecords[2 * k], &odd = wolofMorphRecords[2 * k + 1];
        EXPECT_EQ(even.direction, 0) << k;
        EXPECT_EQ(odd.direction, 1) << k;
        EXPECT_EQ(even.line, odd.line) << k;
        EXPECT_GT(even.line, lastLine) << k;
        EXPECT_EQ(even.conditions, odd.conditions) << k;
        lastLine = even.line;
        recursive += even.recursive + odd.recursive;
        // As both records of a pair share their list, the total of 8 below stands for four rules
        // without tags.
        withoutTags += (even.conditions == nullptr) + (odd.conditions == nullptr);
        // Limits on how far a record reaches from its reported position.
        EXPECT_LE(even.offset, 3);
        EXPECT_LE(odd.removed, 6);
    }
    EXPECT_EQ(wolofMorphRecords[0].line, 8);
    EXPECT_EQ(lastLine, 422);
    EXPECT_EQ(recursive, 2);
    EXPECT_TRUE(wolofMorphRecords[8].recursive && wolofMorphRecords[9].recursive);
    EXPECT_EQ(withoutTags, 8);
    // The prefix relates proper nouns; "éel" relates the cardinal and the ordinal.
    EXPECT_EQ(pairCount(wolofMorphRecords[8].conditions), 2);
    EXPECT_STREQ(wolofMorphRecords[8].conditions->next->second, "NPf");
    EXPECT_STREQ(wolofMorphRecords[0].conditions->first, "DAC");
    EXPECT_STREQ(wolofMorphRecords[0].conditions->second, "DAO");
    EXPECT_EQ(wolofMorphRecords[0].conditions->useA, 0);
    EXPECT_STREQ(wolofMorphRecords[27].conditions->second, "NC");
}
