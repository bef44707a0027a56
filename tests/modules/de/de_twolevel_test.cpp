#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "kernel/core/reporter.h"
#include "modules/de/de_twolevel.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

const std::string TWOLEVEL_DATA = std::string(TESSIVANE_TEST_DATA) + "/de/twolevel/";

// A file written for one test and removed after it.
class TempFile {
public:
    explicit TempFile(const std::string &contents) {
        static int serial = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("de_twolevel_" + std::to_string(getpid()) + "_" + std::to_string(serial++)))
                    .string();
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const char *path() const { return path_.c_str(); }

private:
    std::string path_;
};

struct Engine {
    test::CaptureTrace trace;
    Reporter module{&trace, 0, nullptr, "de_morph"};
    std::unique_ptr<TwoLevelMorphology> twol = std::make_unique<TwoLevelMorphology>(&module);

    std::string errors() const { return trace.texts(0); }

    // The initialisation order of the morphology module over the mini files; a file name
    // given in place replaces the one of that kind.
    void load(const std::string &gtwolLex = TWOLEVEL_DATA + "gtwol.lex",
              const std::string &ptwol1Lex = TWOLEVEL_DATA + "ptwol1.lex",
              const std::string &morphLex = TWOLEVEL_DATA + "morph.lex") {
        twol->resetSymbols();
        twol->resetLexicon();
        twol->loadLexicon(gtwolLex.c_str(), TwoLevelMorphology::CLASS_GRAPHEMIC, true);
        ASSERT_TRUE(twol->loadGrammar((TWOLEVEL_DATA + "gtwol.gram").c_str()));
        twol->buildGraphemicRules();
        twol->resetSymbols();
        twol->resetLexicon();
        twol->resetPhoneticSets();
        twol->loadLexicon((TWOLEVEL_DATA + "ptwol0.lex").c_str(),
                          TwoLevelMorphology::CLASS_PHONETIC, false);
        ASSERT_TRUE(twol->loadGrammar((TWOLEVEL_DATA + "ptwol0.gram").c_str()));
        twol->addPhoneticSet(0);
        twol->loadLexicon(ptwol1Lex.c_str(), TwoLevelMorphology::CLASS_PHONETIC, false);
        ASSERT_TRUE(twol->loadGrammar((TWOLEVEL_DATA + "ptwol1.gram").c_str()));
        twol->addPhoneticSet(1);
        twol->loadLexicon((TWOLEVEL_DATA + "func.lex").c_str(), TwoLevelMorphology::CLASS_FUNCTION,
                          false);
        twol->loadLexicon(morphLex.c_str(), TwoLevelMorphology::CLASS_MORPH, false);
        twol->loadLexicon((TWOLEVEL_DATA + "prop.lex").c_str(), TwoLevelMorphology::CLASS_MORPH,
                          false);
        twol->loadLexicon((TWOLEVEL_DATA + "clus.lex").c_str(), TwoLevelMorphology::CLASS_CLUSTER,
                          false);
        ASSERT_TRUE(twol->loadGrammar((TWOLEVEL_DATA + "word.gram").c_str()));
        twol->buildEmptyTransitions();
        twol->buildFinalFlags();
    }

    std::string analyse(const std::string &word, const char *expected = "") {
        char out[TwoLevelMorphology::OUTPUT_SIZE];
        twol->analyseWord(word.c_str(), expected, out);
        return out;
    }
};

} // namespace

TEST(DeTwoLevel, TreeGrowsInPlaceThenSplits) {
    Engine e;
    const int a = e.twol->firstLevelNode('a');
    ASSERT_TRUE(e.twol->addEntry(2, 1, "ab", "x", 0, false));
    EXPECT_STREQ(e.twol->nodeText(a), "ab");
    EXPECT_EQ(e.twol->firstChild(a), -1);
    ASSERT_TRUE(e.twol->addEntry(2, 1, "ad", "y", 0, false));
    EXPECT_STREQ(e.twol->nodeText(a), "a");
    const int b = e.twol->firstChild(a);
    ASSERT_GE(b, 0);
    const int d = e.twol->nextSibling(b);
    ASSERT_GE(d, 0);
    EXPECT_STREQ(e.twol->nodeText(b), "b");
    EXPECT_STREQ(e.twol->nodeText(d), "d");
    EXPECT_EQ(e.twol->nodeEntries(b), 1);
    EXPECT_EQ(e.twol->nodeEntries(d), 2);
    int node = 0, position = 0;
    EXPECT_EQ(e.twol->treeStep('a', node, position), -1);
    EXPECT_EQ(e.twol->treeStep('d', node, position), 2);
    EXPECT_EQ(e.twol->treeStep('x', node, position), -1);
    EXPECT_EQ(node, -1);
}

TEST(DeTwoLevel, LexiconLines) {
    Engine e;
    TempFile lex("# comment only\n"
                 "out key Cat\n"
                 "two fields\n"
                 "% root Cat 3\n"
                 "empty % cat -2\n");
    EXPECT_EQ(e.twol->loadLexicon(lex.path(), 2, false), 1);
    EXPECT_EQ(e.errors(), "*** error in lexicon entry: 'two fields'\n");
    // Entry 0, then the three good lines; Cat and cat are one symbol.
    EXPECT_EQ(e.twol->entryCount(), 4);
    EXPECT_EQ(e.twol->symbolCount(), 2);
    EXPECT_STREQ(e.twol->symbolName(1), "CAT");
    TempFile gram("0 CAT 1 4\n1 CAT -1\n");
    ASSERT_TRUE(e.twol->loadGrammar(gram.path()));
    // The empty key is attached at the root and becomes an empty transition, its quality below
    // zero made 1.
    e.twol->buildEmptyTransitions();
    EXPECT_EQ(e.twol->emptyTransitionCount(), 1);
    EXPECT_EQ(e.errors(), "*** error in lexicon entry: 'two fields'\n");
    TempFile negative("0 CAT 1 1\n1 CAT -1\n");
    TempFile lowLex("low % cat -5\n");
    e.twol->loadLexicon(lowLex.path(), 2, false);
    ASSERT_TRUE(e.twol->loadGrammar(negative.path()));
    e.twol->buildEmptyTransitions();
    EXPECT_NE(e.errors().find("*** empty transition 0  CAT  1 has quality < 0"), std::string::npos);
}

TEST(DeTwoLevel, GrammarLines) {
    struct Case {
        const char *text;
        bool loads;
        const char *error;
    } cases[] = {
        {"3 A -1\n0 A 3\n", true, "*** illegal NFA accepting state 3 specified\n"},
        {"0 A 3\n3 A -1\n3 B -1\n", true, "*** accepting state 3 multiply defined\n"},
        {"0 A\n", false, "*** error in NFA transition: '0 A'\n"},
        {"0 A 5000\n", true, "*** too many states in NFA\n"},
        {"-2 A 1\n", true, "negative state in NFA transition in "},
        {"0 ABCDEFGHIJKLMNOPQRST 1\n", true, "category name longer than 19 characters in "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Engine e;
        TempFile gram(c.text);
        EXPECT_EQ(e.twol->loadGrammar(gram.path()), c.loads);
        EXPECT_NE(e.errors().find(c.error), std::string::npos) << e.errors();
    }
    Engine e;
    TempFile good("0 A 3 2\n3 A -1\n2 B 1\n");
    ASSERT_TRUE(e.twol->loadGrammar(good.path()));
    EXPECT_EQ(e.twol->grammarStateCount(), 4);
    EXPECT_EQ(e.twol->accepting(3), 1);
    EXPECT_EQ(e.errors(), "");
}

TEST(DeTwoLevel, TransitionTableIsBounded) {
    std::string lines;
    for (int i = 0; i <= TwoLevelMorphology::MAX_TRANSITIONS; i++)
        lines += "0 A 1\n";
    Engine e;
    TempFile gram(lines);
    EXPECT_TRUE(e.twol->loadGrammar(gram.path()));
    EXPECT_EQ(e.errors(), "*** too many transitions in NFA\n");
}

TEST(DeTwoLevel, PairTableAndRuleAutomaton) {
    Engine e;
    std::string pairs = "ab a X\n. . DOT\n";
    for (int i = 0; i < 16; i++)
        pairs += "q " + std::string(1, static_cast<char>('a' + i)) + " Q\n";
    for (int i = 0; i < 150; i++)
        pairs += "r r C" + std::to_string(i) + "\n";
    TempFile lex(pairs);
    e.twol->loadLexicon(lex.path(), TwoLevelMorphology::CLASS_GRAPHEMIC, true);
    TempFile rules("0 DOT 0\n0 DOT 1\n60 DOT 0\n0 % -1\n");
    ASSERT_TRUE(e.twol->loadGrammar(rules.path()));
    e.twol->buildGraphemicRules();
    const std::string errors = e.errors();
    EXPECT_NE(errors.find("*** lex or surf symbol too long in gtwol pair 'a'/'ab', category 1"),
              std::string::npos);
    EXPECT_NE(errors.find("*** too many pairs with surface character 'q'"), std::string::npos);
    EXPECT_NE(errors.find("*** too many gtwol character pairs (category 150)"), std::string::npos);
    EXPECT_NE(errors.find("*** two-level dfa transition 0/2 redefined"), std::string::npos);
    EXPECT_NE(errors.find("*** too many states in two-level rules"), std::string::npos);
    EXPECT_EQ(e.twol->pairCount('q'), 15);
    // Bytes no line names stand for themselves in the default category.
    EXPECT_EQ(e.twol->defaultCategory(), 2);
    EXPECT_EQ(e.twol->pairCount('z'), 1);
    EXPECT_EQ(e.twol->graphemicCell(0, 2), 1);
    EXPECT_TRUE(e.twol->graphemicFinal(0));

    e.twol->resetPhoneticSets();
    e.twol->addPhoneticSet(1);
    EXPECT_NE(e.errors().find("*** wrong number of ptwol rule set: 1 instead of 0"),
              std::string::npos);
    e.twol->addPhoneticSet(0);
    e.twol->addPhoneticSet(1);
    e.twol->addPhoneticSet(2);
    EXPECT_NE(e.errors().find("*** too many ptwol rule sets: 3"), std::string::npos);
}

TEST(DeTwoLevel, SymbolTableIsBounded) {
    Engine e;
    std::string lines;
    for (int i = 0; i < TwoLevelMorphology::MAX_SYMBOLS; i++)
        lines += "x x S" + std::to_string(i) + "\n";
    TempFile lex(lines);
    e.twol->loadLexicon(lex.path(), 2, false);
    EXPECT_EQ(e.twol->symbolCount(), TwoLevelMorphology::MAX_SYMBOLS - 1);
    EXPECT_NE(e.errors().find("*** too many terminal symbols"), std::string::npos);
}

TEST(DeTwoLevel, StringPoolAndTreeAreBounded) {
    Engine e;
    std::string lines;
    const std::string longText(990, 'o');
    for (int i = 0; i < 1300; i++)
        lines += longText + " k" + std::to_string(i) + " C\n";
    TempFile lex(lines);
    e.twol->loadLexicon(lex.path(), 2, false);
    EXPECT_NE(e.errors().find("*** string table overflow upon storing string"), std::string::npos);
    EXPECT_LT(e.twol->entryCount(), 1300);

    Engine f;
    std::string keys;
    for (int i = 0; i < 45000; i++) {
        std::string key;
        for (int v = i, k = 0; k < 6; k++, v /= 7)
            key += static_cast<char>('a' + v % 7 + (k % 2) * 7);
        keys += "o " + key + "qrstuvwxyz C\n";
    }
    TempFile tree(keys);
    f.twol->loadLexicon(tree.path(), 2, false);
    EXPECT_NE(f.errors().find("*** too many nodes in character tree"), std::string::npos);
}

TEST(DeTwoLevel, EmptyTransitionsAreBounded) {
    Engine e;
    TempFile lex("e % E 0\n");
    e.twol->loadLexicon(lex.path(), 2, false);
    std::string lines;
    for (int i = 0; i <= TwoLevelMorphology::MAX_EMPTY; i++)
        lines += "0 E 1\n";
    TempFile gram(lines);
    ASSERT_TRUE(e.twol->loadGrammar(gram.path()));
    e.twol->buildEmptyTransitions();
    EXPECT_EQ(e.twol->emptyTransitionCount(), TwoLevelMorphology::MAX_EMPTY);
    EXPECT_EQ(e.errors(), "*** too many empty transitions\n");
}

TEST(DeTwoLevel, Analyses) {
    Engine e;
    e.load();
    ASSERT_EQ(e.errors(), "");
    // Settled in mode 1: the cheaper morpheme entry "DER" is never consulted.
    EXPECT_EQ(e.analyse("der"), "der ART");
    EXPECT_EQ(e.analyse("und"), "und KON");
    // One piece is its own pronunciation; two go through both phonetic sets.
    EXPECT_EQ(e.analyse("haus"), "haus N");
    EXPECT_EQ(e.analyse("haustor"), "ha:ustor N");
    EXPECT_EQ(e.analyse("otto"), "otto %NAME");
    // The expected category within 5 of the best wins; at 6 the best wins, named as expected
    // unless its name begins with '%'.
    EXPECT_EQ(e.analyse("tor", "+"), "tor +");
    EXPECT_EQ(e.analyse("tor"), "tor N");
    EXPECT_EQ(e.analyse("tur", "+"), "tur +");
    EXPECT_EQ(e.analyse("otto", "+"), "otto %NAME");
    EXPECT_EQ(e.errors(), "");
    // Clusters come last; set 1 has no pair for Z, so the output of set 0 stays.
    EXPECT_EQ(e.analyse("xyz"), "XYZ CLU");
    EXPECT_EQ(e.errors(), "*** no solution found for ptwol set 1 on string 'XYZ'\n");
}

TEST(DeTwoLevel, WordsThatCannotBeAnalysed) {
    Engine e;
    e.load();
    EXPECT_EQ(e.analyse("qqq"), "");
    EXPECT_EQ(e.errors(), "*** word 'qqq' cannot be analyzed\n");
    Engine f;
    f.load();
    EXPECT_EQ(f.analyse(std::string(201, 'x')), std::string(200, 'x') + " CLU");
    EXPECT_NE(f.errors().find("*** word too long; truncated\n"), std::string::npos);
    // Without the full stop pair, letters no line names have no pair at all.
    Engine g;
    TempFile noDefault("a a DEF\n");
    g.load(noDefault.path());
    EXPECT_EQ(g.analyse("haus"), "");
    EXPECT_NE(g.errors().find("*** word 'haus' cannot be analyzed"), std::string::npos);
}

TEST(DeTwoLevel, SearchTablesAreBounded) {
    Engine e;
    TempFile gtwol(". . DEF\n");
    e.twol->loadLexicon(gtwol.path(), TwoLevelMorphology::CLASS_GRAPHEMIC, true);
    TempFile rules("0 DEF 0\n0 % -1\n");
    ASSERT_TRUE(e.twol->loadGrammar(rules.path()));
    e.twol->buildGraphemicRules();
    e.twol->resetSymbols();
    e.twol->resetLexicon();
    TempFile lex("a a A 0\n");
    e.twol->loadLexicon(lex.path(), 1, false);
    std::string lines;
    for (int i = 0; i < 60; i++)
        for (int j = 0; j < 60; j++)
            lines += std::to_string(i) + " A " + std::to_string(j) + " 0\n";
    lines += "1 W -1\n";
    TempFile gram(lines);
    ASSERT_TRUE(e.twol->loadGrammar(gram.path()));
    e.twol->buildEmptyTransitions();
    e.twol->buildFinalFlags();
    e.analyse(std::string(200, 'a'));
    EXPECT_NE(e.errors().find("*** too many op fields (10001) needed in parsing"),
              std::string::npos);
}

TEST(DeTwoLevel, EmptyPiecesAndFullLexicon) {
    Engine e;
    TempFile morph("% haus NSTEM 1\n");
    e.load(TWOLEVEL_DATA + "gtwol.lex", TWOLEVEL_DATA + "ptwol1.lex", morph.path());
    EXPECT_EQ(e.analyse("haus"), " N");
    EXPECT_EQ(e.errors(), "*** no solution found for ptwol set 0 on string ''\n");

    Engine f;
    std::string lines;
    for (int i = 0; i < TwoLevelMorphology::MAXLEX; i++)
        lines += "o " + std::to_string(i) + " C\n";
    TempFile lex(lines);
    f.twol->loadLexicon(lex.path(), 2, false);
    EXPECT_EQ(f.twol->entryCount(), TwoLevelMorphology::MAXLEX);
    EXPECT_NE(f.errors().find("*** too many lexicon entries in "), std::string::npos);
    EXPECT_NE(f.errors().find(", line 50000"), std::string::npos);
}
