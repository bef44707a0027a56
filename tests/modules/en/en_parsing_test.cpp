/*
 * Tests the steps of the English parser one by one and then the module that joins them. Bracketing
 * makes a right-branching tree of a row of tags, rebracketing moves brackets by rules on
 * neighbouring tags, and labelling gives opening brackets a phrase label from a table of tag
 * pairs. All three work on arrays of char pointers, where a bracket from the input is known by its
 * address. The module tests feed items through a harness; a phrase end or a flush leads to the
 * parse, which comes out as bracket items among the words. Started modules share one key table,
 * freed with the last of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_bracketing.h"
#include "modules/en/en_labels.h"
#include "modules/en/en_parser.h"
#include "modules/en/en_search_table.h"
#include "support/capture_trace.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

struct Fixture {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "en_parser"};
};

std::string join(const ParseArray &a) {
    std::string out;
    for (const char *e : a) {
        if (!e)
            break;
        if (!out.empty())
            out += ' ';
        out += e;
    }
    return out;
}

// An array of the words of text; "[" and "]" stand for input brackets, kept apart from the
// ones bracketing makes.
struct Input {
    // Owns the characters of the words. The array only points to them, so whatever is built from
    // it must be read before the Input goes out of scope.
    std::vector<std::string> texts;
    ParseArray array;
    // Brackets from the input have the same text as the made ones, and only these two addresses
    // tell them apart; a comparison by text would lose the difference.
    static const char INPUT_OPEN[], INPUT_CLOSE[];
    explicit Input(const std::string &text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            texts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        // A second loop, because texts may move its strings while it grows, and pointers taken
        // earlier would then dangle.
        for (const std::string &t : texts)
            array.push_back(t == "[" ? INPUT_OPEN : t == "]" ? INPUT_CLOSE : t.c_str());
    }
};
const char Input::INPUT_OPEN[] = "(";
const char Input::INPUT_CLOSE[] = ")";

// The bracketing of text as text; input brackets shown as "[" and "]".
std::string shown(const ParseArray &a) {
    std::string out;
    for (const char *e : a) {
        if (!out.empty())
            out += ' ';
        out += e == Input::INPUT_OPEN ? "[" : e == Input::INPUT_CLOSE ? "]" : e;
    }
    return out;
}

std::string bracketed(const std::string &text, Fixture *f = nullptr) {
    Fixture local;
    Input in(text);
    ParseArray out;
    int n = initialBracketing(f ? f->reporter : local.reporter, in.array, out);
    EXPECT_EQ(n, int(out.size()));
    return shown(out);
}

TEST(EnBracketing, InitialBracketing) {
    // In "[ A B ] C F" the final F is set aside, the kept group and C are paired, and one more
    // pair joins that with F, giving "( ( [ A B ] C ) F )". With "A F" the rest is a single word
    // and gets no pair of its own.
    struct {
        const char *input, *output;
    } cases[] = {
        {"A B C", "( A ( B C ) )"},
        {"A B", "( A B )"},
        {"A", "( A )"},
        {"A B C D", "( A ( B ( C D ) ) )"},
        {"A [ B ] C", "( A ( B C ) )"},         // a group of one word loses its brackets
        {"A [ B C D ]", "( A [ B ( C D ) ] )"}, // right-branching inside kept brackets
        {"[ B C ]", "[ B C ]"},                 // one top-level group: no extra bracket
        {"[ B ]", "( B )"},
        {"A B F", "( ( A B ) F )"}, // a final F stands beside the rest
        {"A F", "( A F )"},
        {"A B C F", "( ( A ( B C ) ) F )"},
        {"[ A B ] C F", "( ( [ A B ] C ) F )"},
        {"A F B", "( A ( F B ) )"}, // only a last F counts
    };
    for (const auto &c : cases)
        EXPECT_EQ(bracketed(c.input), c.output) << c.input;
    Fixture f;
    EXPECT_EQ(bracketed("A ] B", &f), "( A B )");
    EXPECT_TRUE(f.trace.contains("modules/en/en_bracketing ("));
    EXPECT_TRUE(f.trace.contains("): too many close brackets in pre-parse"));
    Fixture g;
    // The group still open at the end is closed by a made bracket, so the result balances although
    // its "[" ends with a plain ")".
    EXPECT_EQ(bracketed("A [ B C", &g), "( A [ B C ) )");
    EXPECT_TRUE(g.trace.contains("): too many open brackets in pre-parse"));
}

TEST(EnBracketing, BracketHelpers) {
    Fixture f;
    Input in("A B C D");
    ParseArray a;
    // Positions: 0 "(", 1 A, 2 "(", 3 B, 4 "(", 5 C, 6 D, and 7 to 9 the closing brackets. The
    // outer pair is 0 and 9, the next 2 and 8, the innermost 4 and 7.
    initialBracketing(f.reporter, in.array, a); // ( A ( B ( C D ) ) )
    EXPECT_EQ(matching_bracket(f.reporter, '(', a, 0), 9);
    EXPECT_EQ(matching_bracket(f.reporter, '(', a, 2), 8);
    EXPECT_EQ(matching_bracket(f.reporter, ')', a, 8), 2);
    EXPECT_EQ(matching_bracket(f.reporter, ')', a, 5), 4); // the "(" still open there
    EXPECT_EQ(f.trace.texts(), "");
    EXPECT_EQ(matching_bracket(f.reporter, ')', a, 0), -1);
    EXPECT_TRUE(f.trace.contains("[matching_bracket] Something is seriously wrong"));
    // The entry next to the given position decides: a word is its own end, a bracket that starts a
    // group in the direction of travel leads to its partner, and one that ends the surrounding
    // group, or the edge of the array, gives -1. From 3 to the right, 4 opens a group and 7 is
    // returned.
    EXPECT_EQ(siblingEnd(f.reporter, a, 1, +1), 8);  // A's neighbour: the bracket to 8
    EXPECT_EQ(siblingEnd(f.reporter, a, 9, -1), 2);  // across the bracket closing at 8
    EXPECT_EQ(siblingEnd(f.reporter, a, 3, -1), -1); // an opening bracket going left
    EXPECT_EQ(siblingEnd(f.reporter, a, 6, +1), -1); // a closing bracket going right
    EXPECT_EQ(siblingEnd(f.reporter, a, 3, +1), 7);
    EXPECT_EQ(siblingEnd(f.reporter, a, 5, +1), 6);
    EXPECT_EQ(siblingEnd(f.reporter, a, 0, -1), -1);
    ParseArray m = {"a", "b", "c", "d"};
    // Destination first, source second: entry 0 goes to place 3 and the ones after it move down by
    // one. The second call undoes this.
    moveToken(m, 3, 0);
    EXPECT_EQ(join(m), "b c d a");
    moveToken(m, 0, 3);
    EXPECT_EQ(join(m), "a b c d");
}

std::string rebracketed(const std::string &text, const std::vector<RebracketRule> &rules,
                        std::string *trace = nullptr) {
    Fixture f;
    Input in(text);
    ParseArray a;
    initialBracketing(f.reporter, in.array, a);
    // The rules are copied so that a row of empty strings can be added to end the table;
    // rebracket() is given no count.
    std::vector<RebracketRule> table = rules;
    table.push_back({"", "", "", ""});
    rebracket(f.reporter, a, trace != nullptr, table.data());
    if (trace)
        *trace = f.trace.texts();
    return shown(a);
}

TEST(EnBracketing, Rebracketing) {
    // A rule names add or remove, the bracket, and the tags to its left and right, where an empty
    // tag fits anything. The tree stays balanced: "A NN X" starts as "( A ( NN X ) )", the rule
    // puts ")" after NN, the pair around NN X goes, and "( ( A NN ) X )" results.
    struct {
        const char *input;
        RebracketRule rule;
        const char *output;
    } cases[] = {
        // The constituent enclosing an NN closes right after it.
        {"A NN X", {"+", ")", "NN", ""}, "( ( A NN ) X )"},
        {"DT NN VBD IN", {"+", ")", "NN", ""}, "( ( DT NN ) ( VBD IN ) )"},
        // A bracket opens before the right tag.
        {"[ A B ] C", {"+", "(", "A", "B"}, "( [ A B ] C )"},
        {"A B C", {"+", "(", "", "B"}, "( A ( B C ) )"},
        {"A B C", {"-", ")", "", "C"}, "( A ( B C ) )"},
        {"A B C", {"-", "(", "A", ""}, "( ( A B ) C )"},
        // An input bracket is never moved.
        {"[ A B C ]", {"-", "(", "A", ""}, "[ ( A B ) C ]"},
        {"A [ B C ]", {"-", "(", "A", ""}, "( A [ B C ] )"},
        {"[ A B ] [ C D ]", {"+", ")", "B", "C"}, "( [ A B ] [ C D ] )"},
        // The tags must match.
        {"A NN X", {"+", ")", "NNS", ""}, "( A ( NN X ) )"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rebracketed(c.input, {c.rule}), c.output) << c.input;
    std::string trace;
    rebracketed("A NN X", {{"+", ")", "NN", ""}}, &trace);
    EXPECT_EQ(trace, "[rebracket] Rule: 0 matches the pattern, between 3 and 4\n");
    // The given rules: a possessive joins its noun, proper names stay together.
    EXPECT_EQ(rebracketed("DT NNP NNP VBZ",
                          std::vector<RebracketRule>(enRebracketRules,
                                                     enRebracketRules + EN_REBRACKET_RULES)),
              "( DT ( ( NNP NNP ) VBZ ) )");
}

TEST(EnLabels, GrammarAndKeys) {
    EXPECT_GE(enLabelGrammar.pairCount, 2);
    // Keys must ascend strictly in strcmp order, which also rules out duplicates.
    for (int i = 1; i < enLabelGrammar.pairCount; ++i)
        EXPECT_LT(strcmp(labelPairKey(i - 1), labelPairKey(i)), 0);
    // The null after the last key marks the end of the list for makeStringTable(), which is given
    // only the function.
    EXPECT_EQ(labelPairKey(enLabelGrammar.pairCount), nullptr);
    SearchTablePtr keys = makeStringTable(labelPairKey);
    EXPECT_EQ(pairRuleIndex(keys.get(), "#", "CD"), 0);
    EXPECT_EQ(pairRuleIndex(keys.get(), "$", "JJ"), 1);
    // A key is the two tags in order with a blank between, so the reversed pair is a different
    // key. Not found has to be -1, since 0 is a valid index.
    EXPECT_EQ(pairRuleIndex(keys.get(), "JJ", "$"), -1);
    const LabelPairRule &cd = enLabelGrammar.pairs[0];
    ASSERT_EQ(cd.count, 4);
    // A rule refers to a run of parents, count long, starting at first. Each parent holds an index
    // into labels, and the label text includes "(" because it takes the place of the bare bracket
    // in the array.
    EXPECT_STREQ(enLabelGrammar.labels[enLabelGrammar.parents[cd.first + 1].label], "(NP");
    EXPECT_FLOAT_EQ(enLabelGrammar.parents[cd.first + 1].probability, 0.7f);
}

std::string labelled(const std::string &text, bool withKeys = true) {
    Fixture f;
    Input in(text);
    SearchTablePtr keys = makeStringTable(labelPairKey);
    labelBrackets(f.reporter, in.array, withKeys ? keys.get() : nullptr);
    return shown(in.array);
}

// A grammar of its own: ties between parents and a best "nil-" label.
const char *const testLabels[] = {"(A", "(B", "nil-(C"};
// The fields are key, first parent and count: "X Y" has parents 0 and 1 at 0.5 each, "X Z" has
// parents 2 and 3 at 0.9 and 0.1.
const LabelPairRule testPairs[] = {{"X Y", 0, 2}, {"X Z", 2, 2}};
const LabelParent testParents[] = {{0, 0.5f}, {1, 0.5f}, {2, 0.9f}, {0, 0.1f}};
const LabelGrammar testGrammar = {testLabels, 3, testPairs, 2, testParents, 4};
const char *testKey(int i) {
    return i >= 0 && i < 2 ? testPairs[i].key : nullptr;
}

TEST(EnLabels, LabelsBrackets) {
    struct {
        const char *input, *output;
    } cases[] = {
        {"[ $ JJ ]", "(ADJP $ JJ ]"},
        {"[ # CD ]", "(NP # CD ]"},
        {"[ XX YY ]", "[ XX YY ]"},                 // no known pair: a bare bracket
        {"[ DT [ JJ NN ] ]", "(NP DT [ JJ NN ] ]"}, // the nil- label stays bare
        {"[ [ DT NN ] [ VBZ [ DT NNS ] ] ]", "(S (NP DT NN ] (VP VBZ (NP DT NNS ] ] ]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelled(c.input), c.output) << c.input;
    EXPECT_EQ(labelled("[ $ JJ ]", false), "[ $ JJ ]");
    Fixture f;
    SearchTablePtr keys = makeStringTable(testKey);
    Input tie("[ X Y ]");
    labelBrackets(f.reporter, tie.array, keys.get(), testGrammar);
    EXPECT_EQ(shown(tie.array), "(A X Y ]"); // equal scores keep the first node
    Input nil("[ X Z ]");
    // The best parent, "nil-(C" at 0.9, means no label; the lesser "(A" at 0.1 is not used in its
    // place.
    labelBrackets(f.reporter, nil.array, keys.get(), testGrammar);
    EXPECT_EQ(shown(nil.array), "[ X Z ]");
}

TEST(EnLabels, UnbalancedParseIsFatal) {
    for (const char *text : {"[ A B", "A B ]", "[ A ] ]"}) {
        Fixture f;
        Input in(text);
        try {
            labelBrackets(f.reporter, in.array, nullptr);
            ADD_FAILURE() << text;
        } catch (int code) {
            EXPECT_EQ(code, 5);
        }
        EXPECT_TRUE(f.trace.contains("): FATAL - unbalanced parse generated")) << text;
    }
    Fixture f;
    std::vector<BracketTriple> triples = {{2, 1, 3}, {1, 0, 5}};
    EXPECT_EQ(openOfGroup(f.reporter, triples, 3, 1), 1);
    EXPECT_THROW(openOfGroup(f.reporter, triples, 3, -1), int);
}

} // namespace

namespace {

struct Token {
    const char *word = nullptr, *tag = nullptr, *bracket = nullptr, *comment = nullptr;
};

std::unique_ptr<LngstItem> token(const Token &t, int encoding = TESSIVANE_CP1252) {
    auto item = std::make_unique<LngstItem>();
    item->encoding = encoding;
    item->word = t.word;
    item->tag = t.tag;
    item->bracket = t.bracket;
    item->comment = t.comment;
    return item;
}

std::unique_ptr<SgmItem> sentenceEnd() {
    auto item = std::make_unique<SgmItem>();
    item->code = SGM_PHR;
    return item;
}

struct Parser {
    test::ModuleHarness h{"en-GB"};
    EnParserModule *module = nullptr;
    Parser() { module = &h.start<EnParserModule>(); }
    // Each item that left: a word, a bracket, or "|" for an SGM.
    std::string output() const {
        std::string out;
        for (const auto &item : h.output) {
            std::string s = "|";
            if (item->type == ITEM_LNGST) {
                const auto &l = static_cast<const LngstItem &>(*item);
                s = l.word ? l.word.get() : l.bracket ? l.bracket.get() : "-";
            }
            out += (out.empty() ? "" : " ") + s;
        }
        return out;
    }
};

TEST(EnParser, ParsesASentenceIntoBracketItems) {
    Parser p;
    for (const Token &t : std::vector<Token>{{"The", "DT"},
                                             {"cat", "NN"},
                                             {"sat", "VBD"},
                                             {"on", "IN"},
                                             {"the", "DT"},
                                             {"mat", "NN"},
                                             {".", "F"}})
        p.h.feed(token(t));
    p.h.feed(sentenceEnd());
    EXPECT_EQ(p.module->pendingStage(), 2);
    p.h.flush();
    EXPECT_EQ(p.output(), "(S (S (NP The cat ) (VP sat (PP on (NP the mat ) ) ) ) . ) |");
    EXPECT_EQ(p.h.trace.texts(), "");
    // The words' own fields are left as they were.
    const auto &cat = static_cast<const LngstItem &>(*p.h.output[4]);
    EXPECT_STREQ(cat.tag.get(), "NN");
    EXPECT_TRUE(cat.bracket.isNull());
}

TEST(EnParser, StagesAndTokens) {
    Parser p;
    p.h.feed(token({"lp", "("}));
    p.h.feed(token({"x", ":", nullptr, "_HYPHEN_"}));
    p.h.feed(token({"y", ":"}));
    p.h.feed(token({"rp", ")"}));
    p.h.feed(token({"z", "NN"}, TESSIVANE_UTF8)); // another encoding: not held
    p.h.feed(sentenceEnd());
    EXPECT_EQ(p.module->pendingStage(), 2);
    // A tag that is itself "(" or ")" would read as a bracket, so the array holds -LRB- or -RRB-
    // for it. The comment _HYPHEN_ turns the tag ":" of x into -HYPHEN-, while y, without a
    // comment, keeps ":".
    EXPECT_EQ(join(p.module->tokenArray()), "-LRB- -HYPHEN- : -RRB-");
    EXPECT_EQ(p.h.output.size(), 0u);
    // A call without an item takes the held sentence one stage further: from 2 to 3, to 4, and
    // then to 0, where nothing is pending.
    p.module->processItem(nullptr);
    EXPECT_EQ(p.module->pendingStage(), 3);
    p.module->processItem(nullptr);
    EXPECT_EQ(p.module->pendingStage(), 4);
    p.module->processItem(nullptr);
    EXPECT_EQ(p.module->pendingStage(), 0);
    p.h.flush();
    EXPECT_EQ(p.output(), "( lp ( x ( y rp ) ) ) z |");
    const auto &paren = static_cast<const LngstItem &>(*p.h.output[1]);
    EXPECT_STREQ(paren.tag.get(), "("); // the item's tag is unchanged
    // A sentence end with nothing held leaves nothing pending.
    p.h.feed(sentenceEnd());
    EXPECT_EQ(p.module->pendingStage(), 0);
}

TEST(EnParser, InputBracketsAreKeptOrReplaced) {
    // A kept input bracket stays the same item; one the labels replace is deleted and a new
    // item with the label stands before the next word; closing brackets follow the last item.
    Parser p;
    auto open = token({nullptr, nullptr, "("});
    // Kept for its address only: the parser may delete the item, so this must not be dereferenced.
    const Item *inputOpen = open.get();
    p.h.feed(std::move(open));
    p.h.feed(token({"the", "DT"}));
    p.h.feed(token({"mat", "NN"}));
    p.h.feed(token({nullptr, nullptr, ")"}));
    p.h.feed(token({"sat", "VBD"}));
    p.h.flush();
    EXPECT_EQ(p.output(), "( (NP the mat ) sat )");
    for (const auto &item : p.h.output)
        EXPECT_NE(item.get(), inputOpen);
    Parser q;
    auto kept = token({nullptr, nullptr, "("});
    const Item *keptOpen = kept.get();
    q.h.feed(std::move(kept));
    q.h.feed(token({"xx", "XX"}));
    q.h.feed(token({"yy", "YY"}));
    auto close = token({nullptr, nullptr, ")"});
    const Item *keptClose = close.get();
    q.h.feed(std::move(close));
    q.h.flush();
    EXPECT_EQ(q.output(), "( xx yy )");
    EXPECT_EQ(q.h.output[0].get(), keptOpen);
    EXPECT_EQ(q.h.output[3].get(), keptClose);
}

TEST(EnParser, SharedKeyTableCountsItsUsers) {
    // The count is shared by all parser modules in the process, so those of earlier tests must be
    // gone by now.
    EXPECT_EQ(EnParserModule::userCount(), 0);
    {
        test::CaptureTrace trace;
        Reporter owner(&trace, 0, nullptr, "engine");
        auto neverStarted = std::make_unique<EnParserModule>(&owner);
        auto a = std::make_unique<Parser>();
        EXPECT_EQ(EnParserModule::userCount(), 1);
        const SearchTable *keys = EnParserModule::labelPairKeys();
        ASSERT_NE(keys, nullptr);
        neverStarted.reset(); // never counted: frees nothing
        EXPECT_EQ(EnParserModule::labelPairKeys(), keys);
        auto b = std::make_unique<Parser>();
        EXPECT_EQ(EnParserModule::userCount(), 2);
        a.reset();
        // The second parser still uses the table, so it must outlive the first one; the last user
        // to go frees it.
        EXPECT_EQ(EnParserModule::labelPairKeys(), keys);
        // The position counts from 1 here, while pairRuleIndex() counts from 0 and gives 1 for the
        // same key.
        EXPECT_EQ(findInStringTable("$ JJ", keys), 2u);
        b->h.feed(token({"$", "$"}));
        b->h.feed(token({"good", "JJ"}));
        b->h.flush();
        EXPECT_EQ(b->output(), "(ADJP $ good )");
        b.reset();
        EXPECT_EQ(EnParserModule::userCount(), 0);
        EXPECT_EQ(EnParserModule::labelPairKeys(), nullptr);
    }
}

} // namespace
