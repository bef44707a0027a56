/*
 * Checks English part-of-speech tagging from the string helpers up to the running module. The
 * first tests call the tag-list, lexical-rule, contextual-rule and string-table functions
 * directly. The later ones feed word and punctuation items through a module harness and read the
 * tags off the items that come out. Tag lists are slash-separated strings whose first tag is the
 * preferred one, so the expected values check order as well as content. Where a lexicon is needed,
 * it is compiled from a short source text into a temporary file that must outlast whatever has it
 * open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_contextual_rules.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_search_table.h"
#include "modules/en/en_tag_lists.h"
#include "modules/en/en_tagger.h"
#include "modules/en/en_tagger_tables.h"
#include "support/capture_trace.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Each row holds a word, its tags and its transcriptions, separated by tabs. Where a word has
// several tags, semicolons separate one transcription per tag, so adding a tag means adding a
// transcription. The tags of "does" are deliberately not in alphabetical order:
// LexiconListsKeepTheirFirstTag relies on that. "grand" is there for the rule that looks up the
// stem of "grandest".
const char *const kSource = "#! language: en\n#! charset: cp1252\n"
                            "the\tDT\tdh @\n"
                            "cat\tNN\tk a t\n"
                            "sat\tVBD\ts a t\n"
                            "on\tIN/RP\to n;o n\n"
                            "mat\tNN\tm a t\n"
                            "happy\tJJ\th a . p i\n"
                            "does\tVBZ/NNS/NN\td uh z;d ou z;d ou z\n"
                            "dogs\tNNS/VBZ\td o g z;d o g z\n"
                            "grand\tJJ\tg r a n d\n";

// A lexicon compiled from a source at test time, removed with the fixture.
struct TestLexicon {
    std::string path;
    explicit TestLexicon(const char *source = kSource) {
        // The process id keeps parallel test processes apart, and the object's address keeps two
        // live fixtures in one process apart.
        std::string base = ::testing::TempDir() + "en_tagging_" + std::to_string(getpid()) + "_" +
                           std::to_string(reinterpret_cast<uintptr_t>(this));
        std::string text = base + ".txt";
        path = base + ".lex";
        // The unnamed stream is destroyed at the end of this statement, which writes the text out
        // and closes the file before the compiler opens it.
        std::ofstream(text, std::ios::binary) << source;
        std::string error;
        bool ok = compileEnLexiconSource(text.c_str(), path.c_str(), nullptr, &error);
        // The source text is needed only for the compilation, so it is removed even when that
        // fails; the destructor then has just the compiled file to delete.
        unlink(text.c_str());
        EXPECT_TRUE(ok) << error;
    }
    ~TestLexicon() { unlink(path.c_str()); }
};

// The reporter keeps a pointer to the trace, so the trace is declared first: it is built before
// the reporter and destroyed after it.
struct Fixture {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "en_tagger"};
};

TEST(EnTagLists, Operations) {
    // Positions are character offsets counted from 1, leaving 0 for "not found". In "NN/VBZ/VB"
    // the VB at offset 4 is only the start of VBZ, so the whole tag VB is found at 8.
    EXPECT_EQ(tagPosition("VB", "NN/VBZ/VB"), 8);
    EXPECT_EQ(tagPosition("VBZ", "NN/VBZ/VB"), 4);
    EXPECT_EQ(tagPosition("JJ", "NN/VBZ/VB"), 0);
    EXPECT_EQ(tagPosition("V", "NN/VBZ/VB"), 0);
    // An empty tag matches an empty list at offset 1, while a real tag is not found there.
    EXPECT_EQ(tagPosition("", ""), 1);
    EXPECT_EQ(tagPosition("NN", ""), 0);
    // The first argument is itself a list of alternatives. JJ is absent, so the offset of VBZ is
    // returned.
    EXPECT_EQ(anyTagPosition("JJ/VBZ", "NN/VBZ/VB"), 4);
    EXPECT_EQ(anyTagPosition("JJ/RB", "NN/VBZ/VB"), 0);
    // The tag at the given offset goes to the front and the others follow in sorted order. Offset
    // 1 therefore still changes "NN/VBZ/VB": NN stays and the other two swap. Leading slashes keep
    // their place and count towards the offset, which puts VB at 6 in "//NN/VB".
    struct {
        const char *list;
        int position;
        const char *moved;
    } moves[] = {{"NN/VBZ/VB", 8, "VB/NN/VBZ"},
                 {"NN/VBZ/VB", 1, "NN/VB/VBZ"},
                 {"NN/VBZ/VB", 4, "VBZ/NN/VB"},
                 {"//NN/VB", 1, "//NN/VB"},
                 {"//NN/VB", 6, "//VB/NN"}};
    for (const auto &m : moves) {
        std::string list = m.list;
        moveTagToFront(list, m.position);
        EXPECT_EQ(list, m.moved) << m.list << " " << m.position;
    }
    // Sorting leaves a leading slash in front, and lists of one tag or none come back unchanged.
    struct {
        const char *list, *sorted;
    } sorts[] = {{"VB/NN/JJ", "JJ/NN/VB"}, {"VB", "VB"}, {"/VB/NN", "/NN/VB"}, {"", ""}};
    for (const auto &s : sorts) {
        std::string list = s.list;
        sortTagList(list);
        EXPECT_EQ(list, s.sorted);
    }
    // Leading slashes are skipped, and a null list gives an empty tag instead of a crash.
    EXPECT_EQ(firstTag("//NN/VB"), "NN");
    EXPECT_EQ(firstTag(nullptr), "");
    // A sign, commas, points and one final "s" may surround the digits, but at least one digit is
    // required: "-", ",." and "s" fail for lack of one, "1990ss" for its second "s".
    for (const char *yes : {"1990s", "-1,000.5", "3", ".5"})
        EXPECT_TRUE(isNumberLike(yes)) << yes;
    for (const char *no : {"1990ss", "-", ",.", "s", "12a", ""})
        EXPECT_FALSE(isNumberLike(no)) << no;
    // The ending must be lower case, follow the digits directly and end the word, and digits must
    // come before it.
    for (const char *yes : {"21st", "2nd", "3rd", "11th"})
        EXPECT_TRUE(isOrdinalNumber(yes)) << yes;
    for (const char *no : {"st", "21sth", "21 st", "21ST"})
        EXPECT_FALSE(isOrdinalNumber(no)) << no;
}

TEST(EnTagLists, TablesHaveTheirShape) {
    int rules = 0;
    // The table ends at the row whose newTag is null. Rule numbers must run from 1 without a gap,
    // so inserting a rule means renumbering those after it and changing EN_LEXICAL_RULES.
    for (const LexicalRule *r = enLexicalRules; r->newTag; ++r)
        EXPECT_EQ(r->number, ++rules);
    EXPECT_EQ(rules, EN_LEXICAL_RULES);
    // Suffixes are ordered by falling length, so a scan from the top meets a longer suffix before
    // any shorter one it ends with. A new row must go in among those of its own length.
    for (int i = 1; i < EN_SUFFIX_ROWS; ++i)
        EXPECT_GE(strlen(enSuffixTable[i - 1].suffix), strlen(enSuffixTable[i].suffix)) << i;
    EXPECT_STREQ(enSuffixTable[0].suffix, "ographically");
    EXPECT_STREQ(enSuffixTable[EN_SUFFIX_ROWS - 1].tags, "NNS|POS");
}

// Runs the lexical rules on word index of words tagged tags; the new list.
std::string lexical(EnLexicon *lexicon, std::vector<std::string> words,
                    std::vector<std::string> tags, size_t index = 0, Fixture *f = nullptr) {
    // The caller's fixture is used when one is passed, so that its trace can be read afterwards;
    // otherwise the messages die with the local one.
    Fixture local;
    Fixture &fx = f ? *f : local;
    applyLexicalRules(fx.reporter, lexicon, words, tags, index, false);
    return tags[index];
}

TEST(EnLexicalRules, RevisionsOfUnknownWords) {
    TestLexicon file;
    Fixture f;
    // The order of these locals matters: they are destroyed in reverse, so the lexicon goes before
    // the reporter it points to and before its file is deleted.
    EnLexicon lexicon(&f.reporter);
    ASSERT_EQ(openEnLexicon(lexicon, file.path.c_str(), nullptr), 1);
    struct {
        // A rule that fits puts its tag in front and keeps the old list behind it, so NN becomes
        // JJS/NN. Equal second and third columns mean that no rule may fit.
        const char *word, *tags, *revised;
    } cases[] = {
        {"happiest", "NN", "JJS/NN"},       // rule 1
        {"happiest", "JJS/NN", "JJS/NN"},   // already holds JJS: rules 1 and 9 skip
        {"grandest", "NN", "JJS/NN"},       // rule 9: grand is in the lexicon
        {"can't", "NN", "MD|RB/NN"},        // rule 14 on the exact list NN
        {"can't", "NN/VB", "NN/VB"},        // rule 14 needs exactly NN
        {"didnt", "NN", "VBD|RB/NN"},       // rule 4, exact case
        {"wasno", "NN/VB", "VBD|RB/NN/VB"}, // rule 8, exact case
        {"Wasno", "NN/VB", "NN/VB"},        // rule 8 is case-sensitive
        {"whereof", "NN", "NN"},            // rule 5 needs its list
        {"where's", "NN|POS/NNS|POS/VBZ", "WRB|VBZ/NN|POS/NNS|POS/VBZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lexical(&lexicon, {c.word}, {c.tags}), c.revised) << c.word << " " << c.tags;
    // Without a lexicon the derived-form rules never fit.
    EXPECT_EQ(lexical(nullptr, {"grandest"}, {"NN"}), "NN");
    // A rest too long for the buffer is warned about and does not fit.
    std::string longWord(140, 'a');
    EXPECT_EQ(lexical(&lexicon, {longWord + "est"}, {"NN"}, 0, &f), "NN");
    // The message is checked in two pieces that leave out the number between the brackets, so the
    // warning can move within its source without breaking the test.
    EXPECT_TRUE(f.trace.contains("modules/en/en_tag_lists ("));
    EXPECT_TRUE(f.trace.contains("): word too long"));
}

const char *ruleFile(const ContextualRule &r) {
    return r.rulesFile;
}

const ContextualRule *findRule(const char *file, int line) {
    for (const ContextualRule *r = enContextualRules; r->from; ++r)
        if (r->line == line && !strcmp(ruleFile(*r), file))
            return r;
    return nullptr;
}

// Applies one rule of the table (or the whole table) to a sentence given as word, list, state.
std::vector<std::string> contextual(const std::vector<std::string> &words,
                                    std::vector<std::string> tags, const std::string &states,
                                    const ContextualRule *only = nullptr,
                                    std::string *trace = nullptr) {
    // A fresh fixture for each call means the text handed back through trace holds the messages of
    // this call alone.
    Fixture f;
    if (only) {
        // The rule is copied into a table of two rows, the second with a null from to end it, so
        // that the rule runs without its neighbours.
        ContextualRule rules[2] = {*only, {-1, "", '\0', nullptr, "", {}}};
        // Tracing is switched on only when the caller asks for the text. The tags are changed in
        // place in this function's own copy, which is then returned.
        applyContextualRules(f.reporter, rules, words, tags, states, trace != nullptr);
    } else {
        applyContextualRules(f.reporter, enContextualRules, words, tags, states, trace != nullptr);
    }
    if (trace)
        *trace = f.trace.texts();
    return tags;
}

using Lists = std::vector<std::string>;

TEST(EnContextualRules, TableComesFromTheRuleSource) {
    const char *rules = "en_tagger_contextual_rules", *hand = "en_tagger_contextual_hand";
    // These are line numbers in the rule sources, so adding or removing lines there shifts them
    // and the lookups below with them.
    for (int line : {1, 2, 5, 8, 11, 12, 96, 101, 128})
        EXPECT_NE(findRule(rules, line), nullptr) << line;
    for (int line : {2, 5, 229})
        EXPECT_NE(findRule(hand, line), nullptr) << line;
    const ContextualRule *r = findRule(rules, 96);
    ASSERT_NE(r, nullptr);
    // The rule fills the first three condition slots with the words at +1, +2 and +3. They form
    // one group, in which a single match is enough; slot 3, where the next group would begin, is
    // empty.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r->conditions[k].kind, CONTEXT_WORD);
        EXPECT_EQ(r->conditions[k].position, k + 1);
    }
    EXPECT_EQ(r->conditions[3].kind, CONTEXT_EMPTY);
}

TEST(EnContextualRules, RulesChangeListsInContext) {
    const ContextualRule *r = findRule("en_tagger_contextual_rules", 1);
    // The state string has one letter per word, "n" for a word the lexicon knows and "y" for an
    // unknown one.
    EXPECT_EQ(contextual({"$"}, {"SYM/$"}, "n", r), Lists{"$/SYM"});
    // A state-n rule never changes an unknown word.
    EXPECT_EQ(contextual({"$"}, {"SYM/$"}, "y", r), Lists{"SYM/$"});
    // The sentence-initial unknown NN becomes NNP/NN; not in mid-sentence.
    r = findRule("en_tagger_contextual_rules", 5);
    EXPECT_EQ(contextual({"Blorp", "blorp"}, {"NN", "NN"}, "yy", r), (Lists{"NNP/NN", "NN"}));
    // From must match the whole list, order included.
    r = findRule("en_tagger_contextual_rules", 12);
    // With TO before it, the list NN/VB/VBP gets VB in front. The two lines below give the same
    // context but another list, and the rule leaves them alone.
    EXPECT_EQ(contextual({"to", "x", "the"}, {"TO", "NN/VB/VBP", "DT"}, "nnn", r)[1], "VB/NN/VBP");
    EXPECT_EQ(contextual({"to", "x", "the"}, {"TO", "NN/VB", "DT"}, "nnn", r)[1], "NN/VB");
    EXPECT_EQ(contextual({"to", "x", "the"}, {"TO", "VB/NN/VBP", "DT"}, "nnn", r)[1], "VB/NN/VBP");
    // hand:229 keeps JJ first and the rest sorted.
    r = findRule("en_tagger_contextual_hand", 229);
    EXPECT_EQ(contextual({"a", "b", "c"}, {"JJ", "JJ/NN/VB/VBP", "JJ"}, "nnn", r)[1],
              "JJ/NN/VB/VBP");
    // hand:5: the tag at +1 of the last word is the end marker.
    r = findRule("en_tagger_contextual_hand", 5);
    // "x" is the last word, so +1 falls past the sentence and the rule applies. With "y" added, +1
    // holds VB and the list stays.
    EXPECT_EQ(contextual({"the", "x"}, {"DT", "JJ/NN"}, "nn", r)[1], "NN/JJ");
    EXPECT_EQ(contextual({"the", "x", "y"}, {"DT", "JJ/NN", "VB"}, "nnn", r)[1], "JJ/NN");
    // An unknown word takes a tag its list lacks in front of its sorted list.
    r = findRule("en_tagger_contextual_rules", 96);
    // "point" is at +3 from "x", +2 from "y" and +1 from "z", so a different condition of the same
    // group holds for each. "point" itself has nothing after it and stays NN.
    EXPECT_EQ(contextual({"x", "y", "z", "point"}, {"NN", "NN", "NN", "NN"}, "yyyy", r),
              (Lists{"CD/NN", "CD/NN", "CD/NN", "NN"}));
    // A known word lacking the tag is left.
    ContextualRule known = *r;
    // Only the state changes in this copy. A known word can have its tags reordered but gets no
    // new one, and CD is not in the list NN.
    known.state = 'n';
    EXPECT_EQ(contextual({"x", "point"}, {"NN", "NN"}, "nn", &known)[0], "NN");
}

TEST(EnContextualRules, WindowEdgesAndSuccessiveWords) {
    ContextualRule rule{7, "test", 'n', "NN", "VB", {}};
    // A tag condition at -2 on the first word sees the start marker and fails; kind 4 holds.
    rule.conditions[0] = {CONTEXT_TAG, "NN", -2};
    EXPECT_EQ(contextual({"a"}, {"NN"}, "n", &rule)[0], "NN");
    rule.conditions[0] = {CONTEXT_TAG, "STAART", -2};
    EXPECT_EQ(contextual({"a"}, {"NN"}, "n", &rule)[0], "NN");
    rule.conditions[0] = {CONTEXT_BEFORE_START, "", -2};
    // The condition would hold here, but from is still "NN" and does not equal the whole list
    // "NN/VB". Only after from is changed below does the rule apply.
    EXPECT_EQ(contextual({"a"}, {"NN/VB"}, "n", &rule)[0], "NN/VB");
    rule.from = "NN/VB";
    EXPECT_EQ(contextual({"a"}, {"NN/VB"}, "n", &rule)[0], "VB/NN");
    // -3 on the second word sees the start; +1 on the last sees the end.
    rule.conditions[0] = {CONTEXT_BEFORE_START, "", -3};
    // For the word at index 1, offset -3 gives index -2, which is before the sentence.
    EXPECT_EQ(contextual({"a", "b"}, {"DT", "NN/VB"}, "nn", &rule)[1], "VB/NN");
    rule.conditions[0] = {CONTEXT_AFTER_END, "", 1};
    // Offset +1 from "a" is the word "b", so only "b" has the end after it and changes.
    EXPECT_EQ(contextual({"a", "b"}, {"NN/VB", "NN/VB"}, "nn", &rule), (Lists{"NN/VB", "VB/NN"}));
    // A word whose text is the marker is not before the start.
    rule.conditions[0] = {CONTEXT_BEFORE_START, "", -1};
    EXPECT_EQ(contextual({"STAART", "b"}, {"X", "NN/VB"}, "nn", &rule)[1], "NN/VB");
    // The second word is tested with the first already changed: VB at -1 is seen.
    rule.conditions[0] = {CONTEXT_TAG, "VB/STAART", -1};
    rule.conditions[0] = {CONTEXT_BEFORE_START, "", -1};
    // This second condition is in the same group as the first, so either will do. "a" qualifies by
    // the sentence start, "b" by the VB just moved to the front of "a", and "c" by that of "b".
    rule.conditions[1] = {CONTEXT_TAG, "VB", -1};
    EXPECT_EQ(contextual({"a", "b", "c"}, {"NN/VB", "NN/VB", "NN/VB"}, "nnn", &rule),
              (Lists{"VB/NN", "VB/NN", "VB/NN"}));
    // A rule whose first group is empty never applies, even with later groups.
    ContextualRule empty{8, "test", 'n', "NN/VB", "VB", {}};
    // Slot 3 opens the second group. Its condition would hold for "a", but the empty first group
    // already rules the rule out.
    empty.conditions[3] = {CONTEXT_WORD, "a", 0};
    EXPECT_EQ(contextual({"a"}, {"NN/VB"}, "n", &empty)[0], "NN/VB");
    // Every group must hold; words compare without case for kind 2, exactly for kind 3.
    ContextualRule two{9, "test", 'n', "NN/VB", "VB", {}};
    two.conditions[0] = {CONTEXT_WORD, "AS", 0};
    two.conditions[3] = {CONTEXT_EXACT_WORD, "Us", 1};
    EXPECT_EQ(contextual({"as", "Us"}, {"NN/VB", "X"}, "nn", &two)[0], "VB/NN");
    EXPECT_EQ(contextual({"as", "us"}, {"NN/VB", "X"}, "nn", &two)[0], "NN/VB");
    // An over-long new tag is refused with a warning; a trace names the rule.
    std::string longTag(100, 'X');
    // The rule stores a bare pointer to the tag text, so longTag has to stay alive while the rule
    // is in use. State "y" is needed because the list NN lacks the new tag, which a known word
    // would not accept.
    ContextualRule tooLong{10, "test", 'y', "NN", longTag.c_str(), {}};
    tooLong.conditions[0] = {CONTEXT_WORD, "a", 0};
    std::string trace;
    EXPECT_EQ(contextual({"a"}, {"NN"}, "y", &tooLong, &trace)[0], "NN");
    EXPECT_NE(trace.find("): new tag too long"), std::string::npos);
    // With 100 characters refused and 99 accepted, the limit is pinned from both sides.
    std::string shortTag(99, 'X');
    tooLong.to = shortTag.c_str();
    contextual({"a"}, {"NN"}, "y", &tooLong, &trace);
    EXPECT_NE(trace.find("test (10): contextual rule applied to \"a\"  NN ->  " + shortTag + "/NN"),
              std::string::npos)
        << trace;
}

// "cat" is entered twice, at indexes 0 and 5, to show which one a lookup returns. "ca", "cat" and
// "cats" share a beginning, and the accented key has bytes above 127.
const char *keys[] = {"cat", "cats", "ca", "dog", "\xE9t\xE9", "cat", nullptr};
// An enumerator gives the string for index 0, 1, 2 and so on, and null ends the list. A lookup
// returns the index plus one, leaving 0 for "not found".
const char *enumerateKeys(int i) {
    return i >= 0 && i < 6 ? keys[i] : nullptr;
}
// An empty string is a key like the others; only null ends the enumeration.
const char *enumerateWithEmpty(int i) {
    return i == 0 ? "" : i == 1 ? "a" : nullptr;
}
const char *enumerateNone(int) {
    return nullptr;
}

TEST(EnStringTable, FindsEachStringByPosition) {
    SearchTablePtr table = makeStringTable(enumerateKeys);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(findInStringTable("cat", table.get()), 6u); // the last of two
    EXPECT_EQ(findInStringTable("cats", table.get()), 2u);
    EXPECT_EQ(findInStringTable("ca", table.get()), 3u);
    EXPECT_EQ(findInStringTable("\xE9t\xE9", table.get()), 5u);
    EXPECT_EQ(findInStringTable("do", table.get()), 0u); // a prefix only
    EXPECT_EQ(findInStringTable("c", table.get()), 0u);
    EXPECT_EQ(findInStringTable("catsx", table.get()), 0u);
    EXPECT_EQ(findInStringTable("", table.get()), 0u);
    // Freeing also sets the caller's pointer to null, which the next line checks.
    strtab_free(table);
    EXPECT_EQ(table, nullptr);
    table = makeStringTable(enumerateWithEmpty);
    EXPECT_EQ(findInStringTable("", table.get()), 1u);
    EXPECT_EQ(findInStringTable("a", table.get()), 2u);
    table = makeStringTable(enumerateNone);
    // An enumeration without strings still gives a table, one in which lookups find nothing.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(findInStringTable("a", table.get()), 0u);
}

// One item to feed. Words set the first field, punctuation leaves it null and sets the second, and
// the third carries markers such as "_POSSESSIVE_". Fields left out stay null.
struct Word {
    const char *word = nullptr, *punct = nullptr, *comment = nullptr, *tag = nullptr;
};

std::unique_ptr<LngstItem> lngst(const Word &w, int encoding = TESSIVANE_CP1252) {
    auto item = std::make_unique<LngstItem>();
    item->encoding = encoding;
    item->word = w.word;
    item->punct = w.punct;
    item->comment = w.comment;
    item->tag = w.tag;
    // The input text is the word, or the punctuation when there is no word. The possessive test
    // relies on it, since merging joins the input texts too.
    item->inputText = w.word ? w.word : w.punct;
    return item;
}

std::unique_ptr<SgmItem> sgm(int code) {
    auto item = std::make_unique<SgmItem>();
    item->code = int16_t(code);
    return item;
}

struct Tagger {
    // The lexicon is declared before the harness so that its file exists when the module starts
    // and is deleted only after the harness is gone.
    TestLexicon lexicon;
    test::ModuleHarness h{"en-GB"};
    explicit Tagger(bool check = false, bool verbose = false, const char *path = nullptr) {
        if (verbose)
            h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
        // Both keys must be set before start, because init throws when either is missing.
        h.param("check", check ? "1" : "0");
        h.file("lexiconFile", path ? path : lexicon.path.c_str());
        h.start<EnTaggerModule>();
    }
    // "word/TAG" of each LNGST item that left the module.
    std::vector<std::string> run(const std::vector<Word> &words, bool end = true) {
        for (const Word &w : words)
            h.feed(lngst(w));
        // The module holds words until a phrase ends. With end set to false, only the flush below
        // releases them.
        if (end)
            h.feed(sgm(SGM_PHR));
        h.flush();
        std::vector<std::string> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                // The cast is sound because the type was checked just above; sentence marks also
                // come out and are skipped.
                const auto &l = static_cast<const LngstItem &>(*item);
                out.push_back(std::string(l.word    ? l.word.get()
                                          : l.punct ? l.punct.get()
                                                    : "") +
                              "/" + (l.tag ? l.tag.get() : "-"));
            }
        return out;
    }
};

using Tagged = std::vector<std::string>;

TEST(EnTagger, TagsASentence) {
    Tagger t;
    // "The" is tagged from the lower-case entry "the", and "on" ends up with IN, the first of its
    // two tags.
    EXPECT_EQ(t.run({{"The"}, {"cat"}, {"sat"}, {"on"}, {"the"}, {"mat"}, {nullptr, "."}}),
              (Tagged{"The/DT", "cat/NN", "sat/VBD", "on/IN", "the/DT", "mat/NN", "./F"}));
    EXPECT_EQ(t.h.trace.texts(TessivaneTrace::TRACE_WARNING), "");
    EXPECT_EQ(t.h.trace.texts(TessivaneTrace::TRACE_ERROR), "");
}

TEST(EnTagger, GuessesUnknownWords) {
    struct {
        // The flag says whether the word follows a sentence end, where a capital tells nothing:
        // "Blick" is NNP without it and NN with it. Endings need a plausible stem: "walking" gets
        // VBG, but "ing" and "bring", with no vowel before the ending, stay NN.
        const char *word;
        bool afterEnd;
        const char *tags;
    } cases[] = {
        {"Blick", false, "NNP"},
        {"Blick's", false, "NNP|POS/NNP|VBZ"},
        {"Blick", true, "NN"},
        {"Alaskan", false, "NN/JJ/VB/VBP"},
        {"Zbrk", false, "NN"},
        {"modernization", true, "NN"},
        {"1990s", true, "CD/NN"},
        {"21st", true, "JJ/NN/RB"},
        {"glorps", true, "NNS/VBZ"},
        {"cactus", true, "NN"},
        {"brss", true, "NN"},
        {"xyz", true, "NN"},
        {"prs's", true, "NN|POS/NN|VBZ"},
        {"ing", true, "NN"},
        {"bring", true, "NN"},
        {"walking", true, "VBG/JJ/NN"},
        {"-3,5", true, "CD/NN"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guessUnknownWordTags(c.word, c.afterEnd), c.tags) << c.word;
    // In a sentence: mid-sentence capitals are NNP, after an F they are guessed by shape.
    Tagger t;
    // The full stop is tagged F but does not release the sentence, so the second "Blick" is not
    // its first word and keeps NN. "glorp" further down does open its sentence and comes out as
    // NNP.
    EXPECT_EQ(t.run({{"the"}, {"Blick"}, {nullptr, "."}, {"Blick"}, {"sat"}}, false),
              (Tagged{"the/DT", "Blick/NNP", "./F", "Blick/NN", "sat/VBD"}));
}

TEST(EnTagger, LexiconListsKeepTheirFirstTag) {
    Tagger t(false, true);
    t.run({{"does"}});
    // The source lists VBZ/NNS/NN. The first tag stays in front, the rest are sorted, and the item
    // receives only VBZ.
    EXPECT_TRUE(t.h.trace.contains("single tag: \"does\" /VBZ/NN/NNS -> /VBZ"))
        << t.h.trace.texts();
}

TEST(EnTagger, PunctuationAndPossessives) {
    Tagger t;
    // "$" gets a tag as a word but none as punctuation, and "~" shows that punctuation may leave
    // without one. "\x93" is the opening double quote in cp1252.
    EXPECT_EQ(t.run({{"cat"},
                     {nullptr, "?!"},
                     {nullptr, "--"},
                     {nullptr, ";"},
                     {nullptr, "("},
                     {nullptr, "\x93"},
                     {nullptr, "``"},
                     {nullptr, "$"},
                     {"$"},
                     {"&"},
                     {nullptr, "~"}}),
              (Tagged{"cat/NN", "?!/F", "--/:", ";/:", "(/(", "\x93/``", "``/``", "$/-", "$/$",
                      "&/SYM", "~/-"}));
    Tagger p;
    // The apostrophe is merged into the word before it: three items go in and two come out, with
    // POS joined to the tag of "dogs".
    EXPECT_EQ(p.run({{"dogs"}, {nullptr, "'", "_POSSESSIVE_"}, {"mat"}}),
              (Tagged{"dogs'/NNS|POS", "mat/NN"}));
    ASSERT_FALSE(p.h.output.empty());
    const auto &merged = static_cast<const LngstItem &>(*p.h.output[0]);
    EXPECT_STREQ(merged.inputText.get(), "dogs'");
    // An apostrophe after an opening quote closes it rather than marking a possessive.
    Tagger q;
    EXPECT_EQ(q.run({{nullptr, "`"}, {"dogs"}, {nullptr, "'", "_POSSESSIVE_"}}),
              (Tagged{"`/``", "dogs/NNS", "'/''"}));
    Tagger w;
    EXPECT_EQ(w.run({{"cat"}, {nullptr, "%)"}}), (Tagged{"cat/NN", "%)/NN"}));
    EXPECT_TRUE(w.h.trace.contains("\"%)\" punctuation treated as a word by tagger"));
}

TEST(EnTagger, GivenTagsSymbolsAndOtherEncodings) {
    Tagger t(true);
    EXPECT_EQ(t.run({{"cat", nullptr, nullptr, "NN/VB"}, {"qq", nullptr, "_SYMBOL_"}}),
              (Tagged{"cat/NN", "qq/SYM"}));
    // With checking on, each given tag is compared with the lexicon's list for the word. VB is
    // missing there and reported, NN is present and not reported, and the item still takes NN, the
    // first given tag.
    EXPECT_TRUE(t.h.trace.contains("\"cat\" tagged with \"VB\" (not in lexicon tag list \"NN\")"));
    EXPECT_FALSE(t.h.trace.contains("tagged with \"NN\""));
    const auto &given = static_cast<const LngstItem &>(*t.h.output[0]);
    EXPECT_EQ(given.tagType, 0);
    // A LNGST item in another encoding passes untagged and is not held.
    Tagger u;
    u.h.feed(lngst({"cat"}, TESSIVANE_UTF8));
    ASSERT_EQ(u.h.output.size(), 1u);
    EXPECT_TRUE(static_cast<const LngstItem &>(*u.h.output[0]).tag.isNull());
    // Held words wait for the phrase end; a weaker SGM does not end the sentence.
    u.h.feed(lngst({"glorp"}));
    u.h.feed(sgm(SGM_PHR - 1));
    // The weaker mark is held behind "glorp" so that the order is kept. The phrase end then
    // releases both and itself, which makes four items with the earlier "cat".
    EXPECT_EQ(u.h.output.size(), 1u);
    u.h.feed(sgm(SGM_PHR));
    ASSERT_EQ(u.h.output.size(), 4u);
    const auto &unknown = static_cast<const LngstItem &>(*u.h.output[1]);
    EXPECT_STREQ(unknown.tag.get(), "NNP"); // an unknown sentence-initial NN
    EXPECT_EQ(unknown.tagType, 1);
}

TEST(EnTagger, WorksWithoutItsLexicon) {
    Tagger t(false, false, "/nonexistent/en.lex");
    // A lexicon that cannot be opened is reported but does not stop the module: both words are
    // then tagged as unknown ones.
    EXPECT_EQ(t.run({{"cat"}, {"dogs"}}), (Tagged{"cat/NNP", "dogs/NNS"}));
    EXPECT_NE(t.h.trace.texts(), "") << "the failed open is reported";
}

} // namespace

namespace {

TEST(EnTagger, InitNeedsItsKeys) {
    // The flags say which of the two keys is set, so each case leaves out exactly one. A missing
    // key stops init, whereas a file that cannot be opened does not.
    struct {
        bool check, lexicon;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        test::ModuleHarness h("en-GB");
        if (c.check)
            h.param("check", "0");
        if (c.lexicon)
            h.file("lexiconFile", "/nonexistent/en.lex");
        try {
            h.start<EnTaggerModule>();
            // Reached only if start returns normally, so a missing exception is recorded as a
            // failure.
            ADD_FAILURE() << "init without a key";
        } catch (int code) {
            EXPECT_EQ(code, 3);
        }
    }
}

} // namespace
