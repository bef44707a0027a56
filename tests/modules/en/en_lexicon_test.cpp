/*
 * Checks the lexicon store from its coding tables and header up to lookups that threads share.
 * Most tests make a store in the temporary directory, either with a chosen header through the raw
 * hash database or from a small source text through the compiler, then open it through a fresh
 * lexicon and compare results, trace messages and the count of shared stores. One entry object is
 * often reused between lookups, so the tests also show what a failed lookup or parse leaves in it.
 * Stores are process-wide state: a lexicon left open in one test would change the counts that
 * another expects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/files/hash_db.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_lexicon_tables.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Each of the three stamps is 24 characters long. The header offsets 1, 25 and 49 and the sizes 52
// and 76 used below follow from that length.
const std::string kArith = "Fri Mar 31 12:14:28 2017";
const std::string kTranslate = "Fri Mar 31 12:14:15 2017";
const std::string kRules = "Mon Apr  3 17:22:26 2017";

// The process id keeps test processes that run at the same time from overwriting each other's
// files. Tests within one process are kept apart by the name alone.
std::string tempPath(const std::string &name) {
    return ::testing::TempDir() + "en_lexicon_" + std::to_string(getpid()) + "_" + name;
}

// Writes an empty store whose header is the given bytes.
void writeStore(const std::string &path, const std::string &header) {
    HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
    // A fatal assertion returns from this helper only, so the calling test carries on after a
    // failure here.
    ASSERT_NE(db, nullptr);
    if (!header.empty())
        hashdb_setHeader(
            db, HashDatum{reinterpret_cast<const uint8_t *>(header.data()), header.size()}, 1);
    ASSERT_EQ(hashdb_close(db), 0);
}

std::string headerOf(const std::string &path) {
    HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0444, nullptr, nullptr);
    if (!db)
        return "<none>";
    HashDatum h = hashdb_getHeader(db);
    std::string out(reinterpret_cast<const char *>(h.data), h.length);
    hashdb_close(db);
    return out;
}

// Builds the four index bytes that start a header. The string is made from a character list
// because a zero byte, which marks an absent field, would end a C string.
std::string codes(int a, int b, int c, int d) {
    return std::string{char(a), char(b), char(c), char(d)};
}

// The member order matters: the reporter takes the trace's address and the lexicon the reporter's,
// and members are destroyed in reverse, so the lexicon goes first while both are still alive.
struct Lexicon {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "en_tagger"};
    EnLexicon lexicon{&reporter};
};

TEST(EnLexicon, CodingTablesHaveTheirShape) {
    const TranslateRecord *table = enTranslateTable();
    int single = 0, pair = 0;
    for (int code = 0; code < LEX_TRANSLATE_SIZE; code++) {
        const TranslateRecord &r = table[code];
        // A negative length marks a code that has no replacement text. Such codes are left out of
        // both counts.
        if (r.length < 0)
            continue;
        EXPECT_GE(r.length, 2) << code;
        EXPECT_LE(r.length, 30) << code;
        (code < 256 ? single : pair)++;
    }
    EXPECT_EQ(single, 141);
    EXPECT_EQ(pair, 255);
    EXPECT_LT(table[257].length, 0);
    for (int literal : {1, 88, 90, 92, 97, 126})
        EXPECT_LT(table[literal].length, 0) << literal;
    // The texts are read by their length and not as terminated strings. "NN" shows the shortest
    // length allowed above, 2.
    EXPECT_EQ(std::string(table[91].text, table[91].length), "NN");
    EXPECT_EQ(std::string(table[300].text, table[300].length), "NNS/NNP");
    EXPECT_EQ(std::string(table[0].text, table[0].length), " . ");
    EXPECT_EQ(EN_ARITH_MODEL_SIZE, 130778u);
    const uint8_t *model = enArithmeticModel();
    // Both halves of each model byte must be nonzero. The fatal form stops at the first bad byte
    // instead of reporting up to 130778 of them.
    for (size_t i = 0; i < EN_ARITH_MODEL_SIZE; i++)
        ASSERT_TRUE((model[i] & 15) && (model[i] >> 4)) << i;
}

// Four index bytes and two stamps of 24 give 4 + 24 + 24 = 52. Fields 0 and 3 stay absent, so
// their index bytes are 0. The first lexicon lives in an inner scope and is gone before the file
// is read back.
TEST(EnLexicon, NewFileGetsTheFiftyTwoByteHeader) {
    std::string path = tempPath("new.lex");
    {
        Lexicon l;
        ASSERT_EQ(openEnLexicon(l.lexicon, path.c_str(), "w+"), 1);
        closeEnLexicon(l.lexicon);
    }
    EXPECT_EQ(headerOf(path), codes(0, 1, 25, 0) + kArith + kTranslate);
    Lexicon l;
    EXPECT_EQ(openEnLexicon(l.lexicon, path.c_str(), nullptr), 1);
    // Reopening a header that the code wrote itself must succeed without a message.
    EXPECT_EQ(l.trace.texts(), "");
    unlink(path.c_str());
}

TEST(EnLexicon, ReadOnlyOpenTestsTheHeader) {
    // Index byte i holds the 1-based start of stamp i in the text after the four index bytes, or 0
    // if the stamp is absent: 1, then 1 + 24 = 25, then 25 + 24 = 49. With all three stamps the
    // header has 4 + 72 = 76 bytes, the longest one accepted below.
    const std::string good = codes(0, 1, 25, 49) + kArith + kTranslate + kRules;
    // The first failures concern the form of the header, such as a start of 40 in a text of 24
    // bytes. The later ones are well formed but carry the wrong stamps: field 0 must be absent,
    // field 1 must be present and match, and field 2 must match. An empty header passes without
    // any of these tests.
    struct Case {
        const char *what;
        std::string header;
        int opened;
        const char *message;
    } cases[] = {
        {"empty header", "", 1, nullptr},
        {"76 bytes", good, 1, nullptr},
        {"77 bytes", good + "x", 0, "lexicon header is incompatible"},
        {"stamp outside", codes(0, 1, 40, 0) + kArith, 0, "lexicon header is incompatible"},
        {"short header", "ab", 0, "lexicon header is incompatible"},
        {"huffman stamp", codes(49, 1, 25, 0) + kArith + kTranslate + kArith, 0,
         "HUFFMAN_CODING incompatible"},
        {"other arithmetic", codes(0, 1, 25, 0) + kTranslate + kTranslate, 0,
         "ARITHMETIC_CODING incompatible"},
        {"no arithmetic", codes(0, 0, 1, 0) + kTranslate, 0, "ARITHMETIC_CODING incompatible"},
        {"other translate", codes(0, 1, 25, 0) + kArith + kArith, 0,
         "TRANSLATE_CODING incompatible"},
    };
    std::string path = tempPath("header.lex");
    for (const Case &c : cases) {
        writeStore(path, c.header);
        Lexicon l;
        EXPECT_EQ(l.lexicon.open(path.c_str(), ""), c.opened) << c.what;
        EXPECT_EQ(l.lexicon.isOpen(), c.opened == 1) << c.what;
        EXPECT_EQ(l.trace.texts(0), c.message ? std::string(c.message) + "\n" : "") << c.what;
        auto entry = EnLexiconEntry::allocate();
        // The lookup gives 0 in each case, since the store is either refused or holds no records.
        // A refused open must leave the lexicon usable to this extent.
        EXPECT_EQ(lookupEnLexicon(l.lexicon, "cat", entry.get()), 0) << c.what;
    }
    unlink(path.c_str());
}

TEST(EnLexicon, HeaderFieldTests) {
    std::string path = tempPath("fields.lex");
    Lexicon l;
    // The check returns nonzero for a difference, and having no open lexicon counts as one.
    EXPECT_EQ(checkEnLexiconHeader(l.lexicon, 3, "x"), 1); // nothing open
    ASSERT_EQ(l.lexicon.open(path.c_str(), "w+"), 1);
    // The new file holds fields 1 and 2 only. An absent field 3 agrees with any text, while an
    // absent field 0 agrees only with null. A present field differs from null, and indexes outside
    // 0 to 3 always differ.
    struct Case {
        int field;
        const char *text;
        bool differs;
    } cases[] = {
        {3, "anything", false},
        {3, nullptr, false},
        {0, "x", true},
        {0, nullptr, false},
        {1, kArith.c_str(), false},
        {1, kTranslate.c_str(), true},
        {1, nullptr, true},
        {2, kTranslate.c_str(), false},
        {4, nullptr, true},
        {-1, nullptr, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkEnLexiconHeader(l.lexicon, c.field, c.text) != 0, c.differs)
            << c.field << " " << (c.text ? c.text : "(none)");
    // Fields 0 and 1 are refused once either is present; 2 and 3 once they are.
    EXPECT_EQ(l.lexicon.writeHeaderField(0, "x"), 1);
    // A write returns 0 when done and 1 when refused, here because field 2 is already present.
    // Field 5 does not exist.
    EXPECT_EQ(l.lexicon.writeHeaderField(2, "x"), 1);
    EXPECT_EQ(l.lexicon.writeHeaderField(5, "x"), 1);
    // Field 3 can be added once. Its stamp goes after the other two, at start 49, and from then on
    // the check compares it instead of accepting any text.
    EXPECT_EQ(l.lexicon.writeHeaderField(3, kRules.c_str()), 0);
    EXPECT_EQ(l.lexicon.writeHeaderField(3, "y"), 1);
    EXPECT_EQ(checkEnLexiconHeader(l.lexicon, 3, kRules.c_str()), 0);
    EXPECT_NE(checkEnLexiconHeader(l.lexicon, 3, "Tue Apr  4 17:22:26 2017"), 0);
    l.lexicon.close();
    // Reading the file after the close shows that the added field reached the disk and that the
    // refused writes left no mark.
    EXPECT_EQ(headerOf(path), codes(0, 1, 25, 49) + kArith + kTranslate + kRules);
    unlink(path.c_str());
}

std::string repeat(const std::string &piece, int times) {
    std::string out;
    for (int i = 0; i < times; i++)
        out += piece;
    return out;
}

// Copies by range, so zero bytes and bytes above 127 arrive unchanged.
std::vector<uint8_t> bytesOf(const std::string &s) {
    return {s.begin(), s.end()};
}

TEST(EnLexicon, RecordsDecodeIntoEntries) {
    // A record starts with the length of the tag list plus one, then the list, one byte per tag
    // and the texts. A tag's byte is the index of its text's terminator once the texts are laid
    // out with terminators: for "ab" and "cd" the ends are 2 and 5, the starts 0 and 3, and the
    // length 6. A repeated end shares the previous text, and 0xFF means no text of its own, which
    // gives start 0. A first byte of 0 means no tags; one byte then holds the text length plus
    // one.
    struct Case {
        const char *what;
        // Lengths are given explicitly because a record may contain zero bytes. The texts are
        // appended as separate literals because letters such as "a" and "b" would otherwise be
        // read as further digits of the hex escape before them.
        std::string record;
        bool ok;
        int tags, textLength;
        std::vector<int> starts; // per tag
        std::vector<std::string> texts;
    } cases[] = {
        {"shared text",
         std::string("\x06NN/VB\x03\x03", 8) + "abc",
         true,
         2,
         4,
         {0, 0},
         {"abc", "abc"}},
        {"two texts",
         std::string("\x06NN/VB\x02\x05", 8) + "abcd",
         true,
         2,
         6,
         {0, 3},
         {"ab", "cd"}},
        {"plain", std::string("\x00\x04", 2) + "k a", true, 0, 4, {}, {}},
        {"tag without text",
         std::string("\x06NN/VB\xFF\x02", 8) + "ab",
         true,
         2,
         3,
         {0, 0},
         {"ab", "ab"}},
        {"no text at all", std::string("\x03NN\xFF", 4), true, 1, 0, {0}, {}},
        {"texts shorter", std::string("\x06NN/VB\x02\x05", 8) + "abc", false, 0, 0, {}, {}},
        {"texts longer", std::string("\x03NN\x02", 4) + "abc", false, 0, 0, {}, {}},
        {"end past area",
         std::string("\x03NN\xFE", 4) + std::string(254, 'a'),
         true,
         1,
         255,
         {0},
         {std::string(254, 'a')}},
        {"plain too long", std::string("\x00\x06", 2) + "abc", false, 0, 0, {}, {}},
        {"seventeen tags",
         "\x22" + std::string("A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A") + std::string(17, '\xFF'),
         false,
         0,
         0,
         {},
         {}},
        {"sixteen tags",
         "\x20" + std::string("A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A") + std::string(16, '\xFF'),
         true,
         16,
         0,
         std::vector<int>(16, 0),
         {}},
        {"short", std::string("\x06NN", 3), false, 0, 0, {}, {}},
    };
    // One entry serves all cases, so a refused record must also clear what the case before it left
    // behind.
    auto entry = EnLexiconEntry::allocate();
    ASSERT_TRUE(entry);
    for (const Case &c : cases) {
        std::vector<uint8_t> record = bytesOf(c.record);
        EXPECT_EQ(entry->parse(record.data(), record.size()), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(entry->textLength, 0) << c.what;
            EXPECT_EQ(entry->tagCount, 0) << c.what;
            continue;
        }
        EXPECT_EQ(entry->tagCount, c.tags) << c.what;
        EXPECT_EQ(entry->textLength, c.textLength) << c.what;
        for (size_t k = 0; k < c.starts.size(); k++)
            EXPECT_EQ(entry->textStart[k], c.starts[k]) << c.what << " tag " << k;
        for (size_t k = 0; k < c.texts.size(); k++)
            EXPECT_EQ(std::string(entry->text + entry->textStart[k]), c.texts[k]) << c.what;
    }
}

// Tags are matched whole: neither "V" nor "VBZ" finds "VB". An unknown tag, a null tag and a tag
// without its own text all fall back to the first text.
TEST(EnLexicon, TextForTag) {
    auto entry = EnLexiconEntry::allocate();
    std::vector<uint8_t> tagged = bytesOf(std::string("\x09NN/VB/JJ\x02\x05\xFF", 12) + "abcd");
    ASSERT_TRUE(entry->parse(tagged.data(), tagged.size()));
    EXPECT_STREQ(entry->tagList(), "NN/VB/JJ");
    struct Case {
        const char *tag, *text;
    } cases[] = {{"VB", "cd"}, {"NN", "ab"},  {"JJ", "ab"},   {"RB", "ab"},
                 {"V", "ab"},  {"VBZ", "ab"}, {nullptr, "ab"}};
    for (const Case &c : cases)
        EXPECT_STREQ(entry->textForTag(c.tag), c.text) << (c.tag ? c.tag : "(none)");
    // Without a tag list the single text answers for whatever tag is asked.
    std::vector<uint8_t> plain = bytesOf(std::string("\x00\x04", 2) + "k a");
    ASSERT_TRUE(entry->parse(plain.data(), plain.size()));
    EXPECT_EQ(entry->tagList(), nullptr);
    EXPECT_STREQ(entry->textForTag("NN"), "k a");
    EXPECT_STREQ(entry->textForTag(nullptr), "k a");
    // Here the record is valid but has no text at all, so even a tag that is listed yields null.
    // Callers have to expect that after a successful parse.
    std::vector<uint8_t> bare = bytesOf(std::string("\x03NN\xFF", 4));
    ASSERT_TRUE(entry->parse(bare.data(), bare.size()));
    EXPECT_EQ(entry->textForTag("NN"), nullptr);
}

// Each line has three fields separated by tabs: word, tags and one pronunciation per tag,
// separated by semicolons. A "-" stands for no tags or for no pronunciation of its own, as with
// the second tag of "states". Comment lines and blank lines give no record.
const char kSource[] = "# a test lexicon\n"
                       "cat\tNN\tk a t\n"
                       "record\tNN/VB\tr e . k oo d;r i . k oo d\n"
                       "present\tJJ/NN/VB\tp r e . z @ n t;p r e . z @ n t;p r i . z e n t\n"
                       "states\tNNS/NNP/VBZ\ts t ei t s;-;s t ei t s\n"
                       "\n"
                       "oh\t-\tou\n";

// Returns the path of the compiled store, which the caller has to delete, or an empty string if
// the compiler refused the source. The source file is removed in both cases.
std::string compileSource(const std::string &name, const std::string &text, const char *stamp,
                          std::string *error) {
    std::string source = tempPath(name + ".txt"), output = tempPath(name + ".lex");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the compiler reads the file.
    std::ofstream(source, std::ios::binary) << text;
    bool ok = compileEnLexiconSource(source.c_str(), output.c_str(), stamp, error);
    unlink(source.c_str());
    return ok ? output : "";
}

TEST(EnLexicon, CompiledLexiconLooksUpWords) {
    std::string error;
    std::string path = compileSource("words", kSource, kRules.c_str(), &error);
    ASSERT_FALSE(path.empty()) << error;
    Lexicon l;
    ASSERT_EQ(openEnLexicon(l.lexicon, path.c_str(), nullptr), 1);
    EXPECT_EQ(checkEnLexiconHeader(l.lexicon, 3, kRules.c_str()), 0);
    auto entry = EnLexiconEntry::allocate();
    // The "states" case asks for the tag whose pronunciation is "-" and gets the first one. "oh"
    // has no tags, so its text is returned for a tag it does not list.
    struct Case {
        const char *word, *tags, *tag, *text;
    } cases[] = {
        {"cat", "NN", "NN", "k a t"},
        {"record", "NN/VB", "VB", "r i . k oo d"},
        {"present", "JJ/NN/VB", "NN", "p r e . z @ n t"},
        {"present", "JJ/NN/VB", "VB", "p r i . z e n t"},
        {"states", "NNS/NNP/VBZ", "NNP", "s t ei t s"},
        {"oh", nullptr, "NN", "ou"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(lookupEnLexicon(l.lexicon, c.word, entry.get()), 1) << c.word;
        if (c.tags)
            EXPECT_STREQ(entry->tagList(), c.tags) << c.word;
        else
            EXPECT_EQ(entry->tagList(), nullptr) << c.word;
        EXPECT_STREQ(entry->textForTag(c.tag), c.text) << c.word << " " << c.tag;
        EXPECT_EQ(enLexiconContains(l.lexicon, c.word), 1) << c.word;
    }
    // An absent word empties the entry; an empty word leaves it as it was.
    ASSERT_EQ(lookupEnLexicon(l.lexicon, "cat", entry.get()), 1);
    EXPECT_EQ(lookupEnLexicon(l.lexicon, "", entry.get()), 0);
    // The entry still holds "k a t", five characters and a terminator.
    EXPECT_EQ(entry->textLength, 6);
    EXPECT_EQ(lookupEnLexicon(l.lexicon, nullptr, entry.get()), 0);
    EXPECT_EQ(lookupEnLexicon(l.lexicon, "cat", nullptr), 0);
    EXPECT_EQ(lookupEnLexicon(l.lexicon, "dog", entry.get()), 0);
    EXPECT_EQ(entry->textLength, 0);
    EXPECT_EQ(enLexiconContains(l.lexicon, "dog"), 0);
    EXPECT_EQ(enLexiconContains(l.lexicon, ""), 0);
    // Absent words and null arguments are ordinary outcomes and must not be reported.
    EXPECT_EQ(l.trace.texts(), "");
    closeEnLexicon(l.lexicon);
    ASSERT_EQ(lookupEnLexicon(l.lexicon, "cat", entry.get()), 0); // no lexicon open
    EXPECT_EQ(enLexiconContains(l.lexicon, "cat"), 0);
    unlink(path.c_str());
}

TEST(EnLexicon, CompilerRefusesWhatCannotBeCoded) {
    // Each source has a single fault. The seventeen tags come with seventeen pronunciations so
    // that only the tag limit is broken, and the long texts need 200 + 1 + 60 + 1 = 262 bytes with
    // their terminators. The number in brackets is the source line.
    struct Case {
        const char *what;
        std::string source;
        const char *stamp;
        std::string error; // its start, after the source name
    } cases[] = {
        {"uncodable key", "cat\tNN\tk a t\n\xFF\xDA\tNN\tx\n", nullptr, " (2): \""},
        {"seventeen tags", "a\tA/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A\t" + repeat("-;", 16) + "-\n",
         nullptr, " (1): more than 16 tags"},
        {"pronunciation count", "a\tNN/VB\tx\n", nullptr, " (1): one pronunciation per tag"},
        {"missing field", "a\tNN\n", nullptr, " (1): word, tags and pronunciations"},
        {"texts too long", "a\tNN/VB\t" + std::string(200, 'a') + ";" + std::string(60, 'b') + "\n",
         nullptr, " (1): texts beyond 255 bytes"},
        {"long stamp", "a\tNN\tx\n", "Fri Mar 31 12:14:28 2017 and more", "a stamp holds"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(compileSource("bad", c.source, c.stamp, &error), "") << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // A refused source must leave no output file, even where an earlier line was good, as in
        // the first case.
        EXPECT_NE(access(tempPath("bad.lex").c_str(), F_OK), 0) << c.what;
    }
}

} // namespace

namespace {

TEST(EnLexicon, WritableModesKeepAValidHeader) {
    std::string path = tempPath("modes.lex");
    Lexicon l;
    EXPECT_EQ(l.lexicon.open(path.c_str(), "w"), 0); // "w" needs the file
    l.trace.clear();
    ASSERT_EQ(l.lexicon.open(path.c_str(), "r+"), 1); // created, header written
    // The third stamp is what the reopening below must preserve: a mode that wrote a fresh header
    // would drop it.
    ASSERT_EQ(l.lexicon.writeHeaderField(3, kRules.c_str()), 0);
    l.lexicon.close();
    const std::string full = codes(0, 1, 25, 49) + kArith + kTranslate + kRules;
    EXPECT_EQ(headerOf(path), full);
    for (const char *mode : {"r+", "w"}) {
        ASSERT_EQ(l.lexicon.open(path.c_str(), mode), 1) << mode;
        l.lexicon.close();
        EXPECT_EQ(headerOf(path), full) << mode;
    }
    // The arithmetic field now carries the wrong stamp. A writable open must refuse such a file
    // just as a read-only one does.
    writeStore(path, codes(0, 1, 25, 0) + kTranslate + kTranslate);
    EXPECT_EQ(l.lexicon.open(path.c_str(), "r+"), 0);
    EXPECT_TRUE(l.trace.contains("ARITHMETIC_CODING incompatible"));
    unlink(path.c_str());
}

TEST(EnLexicon, CorruptValuesAreNotFound) {
    std::string error;
    std::string path = compileSource("corrupt", "cat\tNN\tk a t\n", nullptr, &error);
    ASSERT_FALSE(path.empty()) << error;
    // Replace the value of "cat" by bytes that do not decode into a record.
    HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_WRITE, 0644, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    // The store has one record, so the first key is the one for "cat". Taking its bytes from the
    // store spares the test from knowing how a key is coded.
    HashDatum key = hashdb_firstkey(db);
    // The key is copied because it is used again after this handle has been closed.
    std::vector<uint8_t> keyBytes(key.data, key.data + key.length);
    const std::vector<std::vector<uint8_t>> values = {
        {0xFF}, {0x00}, std::vector<uint8_t>(200, 0xA5), std::vector<uint8_t>(255, 0x00)};
    ASSERT_EQ(hashdb_close(db), 0);
    auto entry = EnLexiconEntry::allocate();
    for (const auto &value : values) {
        db = hashdb_open(path.c_str(), 0, HASHDB_WRITE, 0644, nullptr, nullptr);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(hashdb_store(db, HashDatum{keyBytes.data(), keyBytes.size()},
                               HashDatum{value.data(), value.size()}, 1),
                  0);
        ASSERT_EQ(hashdb_close(db), 0);
        Lexicon l;
        ASSERT_EQ(l.lexicon.open(path.c_str(), nullptr), 1);
        // Presence depends on the key alone, so the word is still contained although its value
        // cannot be decoded. The lookup treats the same value as not found and empties the entry.
        EXPECT_EQ(enLexiconContains(l.lexicon, "cat"), 1);
        EXPECT_EQ(lookupEnLexicon(l.lexicon, "cat", entry.get()), 0) << value.size();
        EXPECT_EQ(entry->textLength, 0);
        EXPECT_EQ(entry->tagCount, 0);
    }
    unlink(path.c_str());
}

// Looks up every word of kSource and says whether each reads as compiled.
bool readsTheSource(EnLexicon &lexicon, EnLexiconEntry &entry) {
    const std::pair<const char *, const char *> words[] = {
        {"cat", "k a t"}, {"record", "r e . k oo d"}, {"present", "p r e . z @ n t"}, {"oh", "ou"}};
    // The entry is read only after a successful lookup, since a miss leaves it without text. The
    // null tag selects the first pronunciation.
    for (const auto &[word, text] : words)
        if (lookupEnLexicon(lexicon, word, &entry) != 1 ||
            std::strcmp(entry.textForTag(nullptr), text) != 0)
            return false;
    return lookupEnLexicon(lexicon, "dog", &entry) == 0;
}

TEST(EnLexicon, ReadOnlyOpensOfOneFileShareItsStore) {
    std::string error;
    std::string path = compileSource("shared", kSource, kRules.c_str(), &error);
    ASSERT_FALSE(path.empty()) << error;
    // The count covers the whole process, so this also shows that the tests run before have
    // released their stores.
    ASSERT_EQ(sharedEnLexiconFiles(), 0u);
    auto entry = EnLexiconEntry::allocate();
    {
        Lexicon a, b, writer;
        ASSERT_EQ(a.lexicon.open(path.c_str(), nullptr), 1);
        // The same file by another spelling of its path.
        const std::string other = ::testing::TempDir() + "./" + path.substr(path.rfind('/') + 1);
        ASSERT_EQ(b.lexicon.open(other.c_str(), nullptr), 1);
        // The count stays at 1 because stores are shared by file and not by the spelling of the
        // path.
        EXPECT_EQ(sharedEnLexiconFiles(), 1u);
        EXPECT_TRUE(readsTheSource(a.lexicon, *entry));
        EXPECT_TRUE(readsTheSource(b.lexicon, *entry));
        EXPECT_EQ(checkEnLexiconHeader(b.lexicon, 3, kRules.c_str()), 0);
        // A writable open keeps its own store.
        ASSERT_EQ(writer.lexicon.open(path.c_str(), "w"), 1);
        EXPECT_EQ(sharedEnLexiconFiles(), 1u);
        writer.lexicon.close();
        // The writer replaced the file: a new reader opens it afresh, the old ones keep theirs.
        Lexicon c;
        ASSERT_EQ(c.lexicon.open(path.c_str(), nullptr), 1);
        // Two stores now exist for one path: the old one held by a and b, and a new one for c.
        EXPECT_EQ(sharedEnLexiconFiles(), 2u);
        a.lexicon.close();
        // Closing one reader must not take the store away from the other. Only when b closes as
        // well does the old store go and the count fall to 1.
        EXPECT_TRUE(readsTheSource(b.lexicon, *entry));
        b.lexicon.close();
        EXPECT_EQ(sharedEnLexiconFiles(), 1u);
        EXPECT_TRUE(readsTheSource(c.lexicon, *entry));
        // A file that does not open holds nothing.
        EXPECT_EQ(b.lexicon.open((path + ".missing").c_str(), nullptr), 0);
        EXPECT_EQ(sharedEnLexiconFiles(), 1u);
    }
    // The reader c was not closed explicitly, so its destructor has to release the last store.
    EXPECT_EQ(sharedEnLexiconFiles(), 0u);
    unlink(path.c_str());
}

TEST(EnLexicon, ADamagedChainFailsTheLookUpThatWalksIt) {
    std::string error;
    std::string path = compileSource("damaged", kSource, kRules.c_str(), &error);
    ASSERT_FALSE(path.empty()) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    // The first record's key changed so that it hashes into another bucket than the chain that
    // holds it: the open reads no record, so it cannot see that.
    uint32_t buckets;
    memcpy(&buckets, bytes.data() + 4, 4);
    // As read here, the bucket count is at byte 4, the table of 4-byte bucket entries starts at
    // byte 12, and the first record's offset follows the table. With 8 buckets that would be at 12
    // + 32 = 44. A record begins with its key length, and its key starts two bytes in.
    uint32_t firstSlot = 12 + 4 * buckets, record;
    memcpy(&record, bytes.data() + firstSlot, 4);
    uint8_t *key = bytes.data() + record + 2;
    size_t keyLength = bytes[record];
    // Masking with the count minus one picks a bucket only if the count is a power of two. The
    // lambda refers to the live bytes, so each call hashes the key as it currently stands.
    auto bucketOfKey = [&] { return hashdb_hash(key, keyLength) & (buckets - 1); };
    const uint32_t bucket = bucketOfKey();
    const uint8_t original = key[0];
    // Each mask is applied to the original byte, so the loop tries the other 255 values once each
    // and stops at the first that changes the bucket. The key length stays the same, which keeps
    // the rest of the file readable.
    for (int mask = 1; mask < 256 && bucketOfKey() == bucket; mask++)
        key[0] = static_cast<uint8_t>(original ^ mask);
    // If no value moved the key, the file would not be damaged in the intended way and the rest
    // would prove nothing.
    ASSERT_NE(bucketOfKey(), bucket);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());

    const char *words[] = {"cat", "record", "present", "states", "oh", "dog"};
    auto entry = EnLexiconEntry::allocate();
    // Both ways of asking walk the chains, so each gets its own round with newly opened lexicons.
    for (bool contains : {false, true}) {
        Lexicon l, later;
        ASSERT_EQ(l.lexicon.open(path.c_str(), nullptr), 1);
        int refusals = 0;
        for (const char *word : words) {
            try {
                int found = contains ? enLexiconContains(l.lexicon, word)
                                     : lookupEnLexicon(l.lexicon, word, entry.get());
                // Words in sound chains may be answered correctly until the damaged chain is
                // walked. After the first refusal every further word must be refused too,
                // including those whose own chains are intact.
                EXPECT_EQ(refusals, 0) << word << " read after the damage was found";
                EXPECT_EQ(found, strcmp(word, "dog") != 0) << word;
            } catch (int code) {
                EXPECT_EQ(code, ERR_CONFIG) << word;
                refusals++;
            }
        }
        EXPECT_GE(refusals, 1);
        EXPECT_TRUE(l.trace.contains("lexicon file '" + path + "' is damaged"));
        // Another reader of the file shares its store and the verdict.
        ASSERT_EQ(later.lexicon.open(path.c_str(), nullptr), 1);
        EXPECT_THROW(lookupEnLexicon(later.lexicon, "cat", entry.get()), int);
        EXPECT_TRUE(later.trace.contains("is damaged"));
    }
    EXPECT_EQ(sharedEnLexiconFiles(), 0u);
    unlink(path.c_str());
}

TEST(EnLexicon, SharedStoresServeManyThreads) {
    std::string error;
    std::string path = compileSource("threads", kSource, kRules.c_str(), &error);
    ASSERT_FALSE(path.empty()) << error;
    // The threads only count failures, and the main thread asserts on the total after joining
    // them.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&] {
            auto entry = EnLexiconEntry::allocate();
            for (int round = 0; round < 50; round++) {
                // The lexicon lives for one round, so 8 threads make 400 opens and closes in all,
                // and the shared store can be created and released while other threads are opening
                // it. Each thread has its own entry because lookups write into it.
                EnLexicon lexicon(nullptr);
                if (lexicon.open(path.c_str(), nullptr) != 1 || !readsTheSource(lexicon, *entry))
                    failures++;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Equal numbers of opens and closes across the threads must bring the count back to 0.
    EXPECT_EQ(sharedEnLexiconFiles(), 0u);
    unlink(path.c_str());
}

} // namespace
