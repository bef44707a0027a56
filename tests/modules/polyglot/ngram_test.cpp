/*
 * Checks the n-gram store from both ends: text sources are compiled into a file, and a model
 * opened on that file answers questions about symbols, scores and group data. Symbols are first
 * turned into ids, and the longer grams are then looked up by those ids. Records that the source
 * compiler would not produce are written straight into a store, to see how the model reports them.
 * The files live in the fixture's scratch directory, and the errors the model reports are read
 * from its trace.
 */
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/files/hash_db.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/ngram_model.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

class Ngrams : public ::testing::Test {
protected:
    // The file names are fixed, so a second call in the same test replaces the first model. A
    // compile error is recorded as a test failure, but the path is still returned.
    std::string compile(const std::string &source) {
        std::string src = dir.write("model.txt", source);
        std::string out = dir.path + "/model.ngr";
        std::string error;
        EXPECT_TRUE(compileNgramSource(src, out, &error)) << error;
        return out;
    }

    // A store holding exactly the given records.
    std::string rawModel(const std::vector<std::pair<std::string, std::string>> &records) {
        std::string path = dir.path + "/raw.ngr";
        // Truncating matters because the path is fixed: records of an earlier call would otherwise
        // stay in the store.
        HashDb *db = hashdb_open(path.c_str(), 16, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
        // Keys and values are passed with their sizes because they contain zero bytes, which would
        // end a C string early.
        for (const auto &[key, value] : records)
            hashdb_store(db, {reinterpret_cast<const uint8_t *>(key.data()), key.size()},
                         {reinterpret_cast<const uint8_t *>(value.data()), value.size()}, 1);
        hashdb_close(db);
        return path;
    }

    // Packs each value into two bytes, low byte first: ids({1, 8192}) gives 01 00 00 20. That is
    // the form of a symbol record (id, then stored score) and of the keys of longer grams.
    static std::string ids(std::initializer_list<int> values) {
        std::string s;
        for (int v : values)
            s += std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)};
        return s;
    }

    // Declared before module, which keeps a pointer to it: members are destroyed in reverse order,
    // so the trace outlives the reporter.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "zz_tashkeel"};
    test::ScratchDir dir{"ngram"};
};

// A score is stored in 16 bits as its negative times 8192, so -1 becomes 8192 and -7.9998779296875
// becomes 65535, the largest value that fits. The empty middle field in the last 3-gram stands for
// id 0.
const char *kModel = "[header]\n"
                     "kind = model\n"
                     "[symbols]\n"
                     "a\t-0.5\n"
                     "b\t-1\n"
                     "c\t-2\n"
                     "[bigrams]\n"
                     "a\tb\t-0.25\n"
                     "b\tc\t-7.9998779296875\n"
                     "[trigrams]\n"
                     "a\tb\tc\t-0.125\n"
                     "c\t\ta\t-3\n";

} // namespace

TEST_F(Ngrams, ScoresBackOffToShorterGrams) {
    NgramModel model(&module);
    ASSERT_EQ(model.open(compile(kModel).c_str()), 1);
    NgramSymbol a = model.symbolRecord("a", 1), b = model.symbolRecord("b", 1),
                c = model.symbolRecord("c", 1), unknown = model.symbolRecord("z", 1);
    // Ids count from 1 in the order of the [symbols] section, which leaves 0 free for a symbol
    // that is not in the model.
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.unigram, 8192);
    EXPECT_EQ(unknown.id, 0);
    EXPECT_EQ(model.symbolRecord(nullptr, 0).id, 0);
    EXPECT_FLOAT_EQ(model.score2(a, b), -0.25f);
    EXPECT_EQ(model.score2(b, c), -7.9998779296875f); // stored 65535
    EXPECT_EQ(model.score2(c, b), -2.5f);             // absent: b's unigram 8192, minus 1.5
    // An unknown symbol on either side costs no back-off: the result is the plain unigram score of
    // the known one, -1 for b and -2 for c.
    EXPECT_EQ(model.score2(unknown, b), -1.0f);
    EXPECT_EQ(model.score2(c, unknown), -2.0f);
    EXPECT_EQ(model.score3(a, b, c), -0.125f);
    EXPECT_EQ(model.score3(c, unknown, a), -3.0f); // the middle id may be 0
    // Absent 3-gram and 2-gram: both back-offs.
    EXPECT_EQ(model.score3(b, a, c), -2.0f - 1.5f - 1.5f);
    // Absent 3-gram over a present 2-gram.
    EXPECT_EQ(model.score3(c, a, b), -0.25f - 1.5f);
    // An unknown first or last symbol shortens the gram to the other two without a back-off,
    // unlike an unknown middle one, which is looked up as id 0.
    EXPECT_EQ(model.score3(unknown, a, b), model.score2(a, b));
    EXPECT_EQ(model.score3(a, b, unknown), model.score2(a, b));
}

TEST_F(Ngrams, GroupFilesHoldIdsExistenceAndData) {
    // The longest data a 3-gram may hold. The output buffer needs one more byte, since the checks
    // below read it up to a terminator.
    std::string data63(63, 'd');
    NgramModel model(&module);
    ASSERT_EQ(model.open(compile("[header]\nkind = group\n[symbols]\nka\nta\nba\n"
                                 "[unigrams]\nka\n[bigrams]\nka\tta\n[trigrams]\n"
                                 "ka\tta\tba\tN\\x01V\n"
                                 "ta\tta\tta\t" +
                                 data63 + "\n")
                             .c_str()),
              1);
    uint16_t ka = model.symbolId("ka", 2), ta = model.symbolId("ta", 2),
             ba = model.symbolId("ba", 2);
    EXPECT_EQ(ka, 1);
    EXPECT_EQ(ba, 3);
    EXPECT_EQ(model.hasUnigram(ka), 1);
    // "ta" is a known symbol but is not listed under [unigrams]; having an id does not imply that
    // the unigram exists.
    EXPECT_EQ(model.hasUnigram(ta), 0);
    EXPECT_EQ(model.hasUnigram(0), 0);
    EXPECT_EQ(model.hasBigram(ka, ta), 1);
    // The order of the ids is part of the key, so the reversed pair is a different, absent gram.
    EXPECT_EQ(model.hasBigram(ta, ka), 0);
    char out[NGRAM_GROUP_DATA_SIZE];
    ASSERT_EQ(model.groupData(ka, ta, ba, out), 1);
    // The source text spells the middle byte as an escape, and the compiler has stored it as the
    // single byte 1.
    EXPECT_STREQ(out, "N\x01V");
    ASSERT_EQ(model.groupData(ta, ta, ta, out), 1);
    EXPECT_EQ(std::string(out), data63);
    EXPECT_EQ(model.groupData(ka, 0, ba, out), 0);
    EXPECT_EQ(model.groupData(ba, ba, ba, out), 0);
}

TEST_F(Ngrams, WrongValueSizesAreErrors) {
    NgramModel model(&module);
    // The sizes are wrong on purpose, except for "a": a symbol record takes four bytes, a 2-gram
    // or 3-gram score two, and group data at most 63. "b" has two bytes and "c" three.
    ASSERT_EQ(model.open(rawModel({{"a", ids({1, 8192})},
                                   {"b", ids({2})},
                                   {"c", "xyz"},
                                   {ids({1, 2}), "x"},
                                   {ids({1, 1, 1}), std::string(64, 'g')},
                                   {ids({2, 2, 2}), "abc"}})
                             .c_str()),
              1);
    NgramSymbol a = model.symbolRecord("a", 1);
    // Built by hand, because looking up "b" to get id 2 would already throw.
    NgramSymbol two{2, 0};
    char out[NGRAM_GROUP_DATA_SIZE];
    struct Case {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { model.symbolRecord("b", 1); }, "size of symbol index data is incorrect"},
        {[&] { model.symbolId("c", 1); }, "size of symbol index data is incorrect"},
        {[&] { model.score2(a, two); }, "size of 2-gram model data is incorrect"},
        {[&] { model.score3(two, two, two); }, "size of 3-gram model data is incorrect"},
        {[&] { model.groupData(1, 1, 1, out); }, "size of 3-gram group data too large (64)"},
    };
    for (const Case &c : cases) {
        // Two cases expect the same message, so an earlier one left in the trace could hide a
        // missing report.
        trace.clear();
        EXPECT_EQ(test::thrownCode(c.call), ERR_MISUSE) << c.message;
        EXPECT_TRUE(trace.contains(c.message)) << trace.texts();
    }
}

TEST_F(Ngrams, MissingFilesAndBadSourcesAreRefused) {
    NgramModel model(&module);
    // A file that is not there is an ordinary result, 0, and throws nothing.
    EXPECT_EQ(model.open((dir.path + "/missing").c_str()), 0);
    EXPECT_EQ(model.score2({1, 8192}, {2, 8192}), -2.5f); // nothing open: back-off only
    // The number in parentheses is the source line at fault. The scores -9 and 0.5 fall on either
    // side of what the 16-bit form can hold, and the empty last field gives a 3-gram without data.
    struct Case {
        const char *source;
        const char *message;
    } cases[] = {
        {"[symbols]\na\t-1\n", "(1): the [header] must give"},
        {"[header]\nkind = model\n[symbols]\na\t-9\n", "(4): a score is a number"},
        {"[header]\nkind = model\n[symbols]\na\t0.5\n", "(4): a score is a number"},
        {"[header]\nkind = model\n[symbols]\na\t-1\n[bigrams]\na\tq\t-1\n",
         "(6): symbol 'q' is not in the [symbols] section"},
        {"[header]\nkind = group\n[symbols]\na\n[trigrams]\na\ta\ta\t\n",
         "(6): 3-gram data holds 1 to 63 bytes"},
        {"[header]\nkind = lexicon\n", "(2): the header holds one line"},
    };
    for (const Case &c : cases) {
        std::string src = dir.write("bad.txt", c.source);
        std::string error;
        EXPECT_FALSE(compileNgramSource(src, dir.path + "/bad.ngr", &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A refused source must leave no output behind, or a later open could find a partial
        // model.
        EXPECT_FALSE(std::filesystem::exists(dir.path + "/bad.ngr"));
    }
    // A 4-byte symbol equal to the ids of a 2-gram.
    std::string src = dir.write("clash.txt", "[header]\nkind = model\n[symbols]\na\t-1\n"
                                             "[bigrams]\na\ta\t-1\n");
    // Symbols are stored under their bytes and 2-grams under their ids. As "a" has id 1, the
    // 2-gram "a a" has the key 01 00 01 00, the same as this symbol. The length is given because
    // of the zero bytes.
    std::string clash = std::string("\x01\x00\x01\x00", 4);
    std::string text = test::readFile(src);
    text.insert(text.find("[bigrams]"), clash + "\t-1\n");
    dir.write("clash.txt", text);
    std::string error;
    EXPECT_FALSE(compileNgramSource(src, dir.path + "/clash.ngr", &error));
    EXPECT_NE(error.find("(7): the same key as line 5"), std::string::npos) << error;
}
