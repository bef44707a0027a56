/*
 * Runs short hand-tagged Dutch sentences through the disambiguation module and compares the tags
 * that come out, after checking the rule tables themselves. A helper turns each sentence into word
 * items, feeds them to a fresh module, closes them with a phrase mark and collects tags and trace
 * text. The tests find a word by its place in the sentence and, where a rule is named, look for
 * its line in the trace. Merged words keep their items, so places in input and output agree.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/nl/nl_disambig.h"
#include "modules/nl/nl_disambig_tables.h"
#include "support/module_harness.h"

using namespace tessivane;

// Pins the layout of the tables. The sizes of the masks, the sub-rule references and the program
// are asserted before they are indexed, so a shorter table stops the test instead of being read
// past its end.
TEST(NlDamTables, MasksProgramAndSlots) {
    const int32_t masks[] = {0x2, 0x1, 0x4000, 0x6000, 0x2000, 0x40000, 0x10000, 0};
    ASSERT_EQ(nlDamTables.kindMasks.size(), std::size(masks));
    for (size_t i = 0; i < std::size(masks); i++)
        EXPECT_EQ(nlDamTables.kindMasks[i], masks[i]) << i;
    ASSERT_EQ(nlDamTables.subRuleRefs.size(), 1u);
    EXPECT_EQ(nlDamTables.subRuleRefs[0].first, -1);
    EXPECT_EQ(nlDamTables.subRuleRefs[0].second, -1);
    EXPECT_EQ(nlDamTables.testStrings[0], nullptr);
    // Each pass: a condition, its actions, its end; only pass 1 has a gate, which skips to the
    // pass's end when the next word is not hyphenated.
    std::vector<int32_t> heads(nlDamTables.passHeads.begin(), nlDamTables.passHeads.end());
    // Each head is the index of a pass's first entry. Pass p starts at 3 * p, which is why the
    // loop below can compute the place of its condition, actions and end.
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 3, 6, 9}));
    auto exec = nlDamTables.execEntries;
    ASSERT_EQ(exec.size(), 12u);
    // The action the next pass must begin with. An action entry holds its first action in operand
    // and the number of actions in target, so adding the counts shows that the ranges follow one
    // another without gap or overlap. If pass 0 had 10 actions, pass 1 would have to start at
    // action 10.
    int32_t next = 0;
    for (size_t p = 0; p < 4; p++) {
        EXPECT_EQ(exec[3 * p].type, 1);
        EXPECT_EQ(exec[3 * p].operand >= 0, p == 1) << p;
        EXPECT_EQ(exec[3 * p + 1].type, 2);
        EXPECT_EQ(exec[3 * p + 1].operand, next) << p;
        next += exec[3 * p + 1].target;
        EXPECT_EQ(exec[3 * p + 2].type, -1);
    }
    // Pass 1 takes entries 3, 4 and 5, so target 5 is its end entry and a failed gate jumps over
    // the actions of entry 4.
    EXPECT_EQ(exec[3].target, 5);
    const ConditionTest &gate = nlDamTables.conditions[static_cast<size_t>(exec[3].operand)];
    // The flags pack several fields: the low three bits must hold 1 and bits 6 and 7 must hold 3,
    // whatever the other bits are. The operand is an index into the masks, where 0x40000 stands
    // only at index 5.
    EXPECT_EQ(gate.flags & 7u, 1u);
    EXPECT_EQ((gate.flags >> 6) & 3u, 3u);
    EXPECT_EQ(nlDamTables.kindMasks[static_cast<size_t>(gate.operand)], 0x40000);
    // The counts of the four passes add up to the whole table, so no action is left outside a
    // pass.
    EXPECT_EQ(static_cast<size_t>(next), nlDamTables.actions.size());
    // Each action must have a higher line than the one before it, so no two share a line and a
    // line number picks out a single action.
    int32_t line = 0;
    for (const DisambigAction &a : nlDamTables.actions) {
        EXPECT_GT(a.line, line);
        line = a.line;
    }

    test::ModuleHarness h("nl-NL");
    h.param("check", "0");
    h.param("multitrans", "1");
    NlDisambigModule &m = h.start<NlDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:27:21 2017");
    EXPECT_EQ(m.passCount(), 4);
    EXPECT_EQ(m.passInfo().reach, 7);
    EXPECT_EQ(m.passInfo().lag, 6);
    EXPECT_EQ(m.questionCount(), 0);
}

namespace {

// Whether text holds piece.
bool has(const std::string &text, const char *piece) {
    return text.find(piece) != std::string::npos;
}

// One input word. In its tags a slash separates alternatives and a semicolon separates groups of
// them; voornaam, for example, is a noun in one group and an adjective in the other.
struct In {
    const char *text;
    const char *tag; // null: untagged
    const char *kind;
    // Type 1 leaves the tags open to the rules, type 2 closes them: after ik, loop is reduced to
    // V.ip1s with type 1 and keeps V.ip1s/V.ip2s with type 2.
    int tagType = 1;
};

struct Out {
    std::vector<std::string> words;
    std::vector<std::string> tags;
    std::string trace;
};

// Every call starts a new harness and module, so no words or trace lines carry over from an
// earlier sentence. The configuration and parameters are in place before the module starts.
Out disambiguate(const std::vector<In> &sentence) {
    test::ModuleHarness h("nl-NL");
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("check", "0");
    h.param("multitrans", "1");
    h.start<NlDisambigModule>();
    for (const In &w : sentence) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_CP1252;
        item->word = w.text;
        if (w.tag) {
            item->tag = w.tag;
            item->tagType = w.tagType;
        }
        // The kind travels in the item's comment, and the rules depend on it: further down, noord
        // and oost are merged or kept apart with nothing but this changed.
        item->comment = w.kind;
        h.feed(std::move(item));
    }
    // The phrase mark closes the sentence, so the module need not wait for more context before
    // giving up its words. No flush follows here; without this item words could stay inside and
    // the size checks in the tests would fail.
    auto end = std::make_unique<SgmItem>();
    end->code = SGM_PHR;
    h.feed(std::move(end));
    Out out;
    for (const auto &item : h.output) {
        // The phrase mark and other items are passed over, so that index i of the output is still
        // word i of the input.
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        // A std::string cannot be built from a null pointer, so a missing word or tag reads as
        // empty text.
        out.words.emplace_back(w.word.get() ? w.word.get() : "");
        out.tags.emplace_back(w.tag.get() ? w.tag.get() : "");
    }
    out.trace = h.trace.texts();
    return out;
}

// The tags of een in two groups, with and without the accent. DDI stands in both, so the suffix is
// needed to tell the readings apart: before "rood huis" the result is DDI..._no_accent, and after
// geen it is DAC..._accent.
constexpr const char *EEN = "DAC..._accent/DDI..._accent;DDI..._no_accent";

} // namespace

// Each case picks one word by index and gives the tags it must end with and the rule that must
// have run. One more neighbour can change the outcome: rode is AQp.. in "zijn rode boeken", but
// NC..../NP.... once de stands in front.
TEST(NlDisambig, ContextChoosesOrGivesTheTags) {
    struct Case {
        std::vector<In> sentence;
        size_t index;
        const char *tags;
        const char *line;
    } cases[] = {
        // Untagged words: a capitalised word after a lower-case one, a word alone, an
        // adjective between a possessive and a plural noun at the window's start (the negated
        // test before it holds outside the window).
        {{{"zag", "VMis3s", "_LC_"}, {"Jan", nullptr, "_IC_"}}, 1, "NP....", "line 224"},
        {{{"fiets", nullptr, "_LC_"}}, 0, "NC..../NP....", "line 496"},
        {{{"zijn", "PSs.3.", "_LC_"}, {"rode", nullptr, "_LC_"}, {"boeken", "NCnp..", "_LC_"}},
         1,
         "AQp..",
         "line 87"},
        {{{"de", "DDD...", "_LC_"},
          {"zijn", "PSs.3.", "_LC_"},
          {"rode", nullptr, "_LC_"},
          {"boeken", "NCnp..", "_LC_"}},
         2,
         "NC..../NP....",
         "line 496"},
        {{{"%", "NC..../NP....", "_SYMBOL_"}}, 0, "NC....", "line 501"},
        // "een": a numeral at the sentence end and after "geen", an article before a word.
        {{{"nog", "R", "_LC_"}, {"een", EEN, "_LC_"}}, 1, "DAC..._accent", "line 1112"},
        {{{"een", EEN, "_LC_"}, {"rood", "AQs..", "_LC_"}, {"huis", "NCns..", "_LC_"}},
         0,
         "DDI..._no_accent",
         "line 1106"},
        {{{"geen", "DDI...", "_LC_"}, {"een", EEN, "_LC_"}, {"is", "VAip3s", "_LC_"}},
         1,
         "DAC..._accent",
         "line 1011"},
        {{{"haar", "NCns../PEsf3a/PSs.3./PX....", "_LC_"}, {"fiets", "NCns..", "_LC_"}},
         0,
         "PSs.3.",
         "line 1253"},
        {{{"ik", "PE....", "_LC_"}, {"loop", "V.ip1s/V.ip2s", "_LC_"}}, 1, "V.ip1s", "line 2307"},
        {{{"het", "DDD.../PE....", "_LC_"}, {"regent", "NCns..;VOip2s/VOip3s", "_LC_"}},
         1,
         "VOip3s",
         "line 2778"},
        // Homographs read apart: the inseparable voorkomen after te, the adjective voornaam
        // before a noun or after an adverb; the noun where nothing tells.
        {{{"te", "R/SI", "_LC_"}, {"voorkomen", "NCns../V.ip.p;V.n.", "_LC_"}},
         1,
         "V.n.",
         "line 2900"},
        {{{"het", "DDD.../PE....", "_LC_"},
          {"voornaam", "NCns..;AQs..", "_LC_"},
          {"gebouw", "NCns..", "_LC_"}},
         1,
         "AQs..",
         "line 2950"},
        {{{"zeer", "R", "_LC_"}, {"voornaam", "NCns..;AQs..", "_LC_"}}, 1, "AQs..", "line 2956"},
        {{{"mijn", "PSs.1.", "_LC_"},
          {"voornaam", "NCns..;AQs..", "_LC_"},
          {"is", "VAip3s", "_LC_"}},
         1,
         "NCns..;AQs..",
         nullptr},
        // A single fully specified tag and a tag of type 2 are left as they are.
        {{{"ik", "PE....", "_LC_"}, {"loop", "VMip1s", "_LC_"}}, 1, "VMip1s", nullptr},
        {{{"ik", "PE....", "_LC_"}, {"loop", "V.ip1s/V.ip2s", "_LC_", 2}},
         1,
         "V.ip1s/V.ip2s",
         nullptr},
    };
    for (const Case &c : cases) {
        Out out = disambiguate(c.sentence);
        // The index used below is only valid if each input word came back as one item, so the size
        // is asserted first.
        ASSERT_EQ(out.tags.size(), c.sentence.size()) << c.sentence[c.index].text;
        EXPECT_EQ(out.tags[c.index], c.tags) << c.sentence[c.index].text;
        // The right tags could also come from another rule, so the line is looked for as well.
        // Without a line, no rule may show in the trace of the whole sentence, which means that
        // the neighbours must need none either.
        if (c.line) {
            EXPECT_TRUE(has(out.trace, c.line)) << c.line << "\n" << out.trace;
        } else {
            EXPECT_FALSE(has(out.trace, "Disambig Rule")) << out.trace;
        }
    }
}

// The frequent function words with two tags, as the lexicon gives them, by their neighbours.
TEST(NlDisambig, FunctionWordsTakeTheTagTheirNeighboursTell) {
    // Each case here names a rule, so no line is null. Words return in different contexts to show
    // both sides of a choice: die is DDD... before man and PR.... after it. A rule may also only
    // narrow the tags: after wij, lopen loses NCnp.. but keeps V.ip.p/V.n.
    struct Case {
        std::vector<In> sentence;
        size_t index;
        const char *tags;
        const char *line;
    } cases[] = {
        {{{"zag", "VMii1s", "_LC_"}, {"het", "DDD.../PE....", "_LC_"}, {".", "F", "_LC_"}},
         1,
         "PE....",
         "line 1160"},
        {{{"haar", "PEsf3a/PSs.3.", "_LC_"}, {"fiets", "NCns..", "_LC_"}},
         0,
         "PSs.3.",
         "line 1260"},
        {{{"met", "SI", "_LC_"}, {"haar", "PEsf3a/PSs.3.", "_LC_"}, {".", "F", "_LC_"}},
         1,
         "PEsf3a",
         "line 1266"},
        {{{"ons", "PEp.1a/PSs.1.", "_LC_"}, {"huis", "NCns..", "_LC_"}}, 0, "PSs.1.", "line 1280"},
        {{{"voor", "SI", "_LC_"}, {"ons", "PEp.1a/PSs.1.", "_LC_"}}, 1, "PEp.1a", "line 1286"},
        {{{"hun", "PEp.3./PSp.3.", "_LC_"}, {"kinderen", "NCnp..", "_LC_"}},
         0,
         "PSp.3.",
         "line 1300"},
        {{{"zijn", "PSs.3./VAip.p/VAn.", "_LC_"}, {"boek", "NCns..", "_LC_"}},
         0,
         "PSs.3.",
         "line 1320"},
        {{{"te", "R/SI", "_LC_"}, {"zijn", "PSs.3./VAip.p/VAn.", "_LC_"}}, 1, "VAn.", "line 1326"},
        {{{"wij", "PEp.1n", "_LC_"}, {"zijn", "PSs.3./VAip.p/VAn.", "_LC_"}},
         1,
         "VAip.p",
         "line 1332"},
        {{{"die", "DDD.../PR....", "_LC_"}, {"man", "NCns..", "_LC_"}}, 0, "DDD...", "line 1440"},
        {{{"man", "NCns..", "_LC_"}, {"die", "DDD.../PR....", "_LC_"}, {"komt", "VMip3s", "_LC_"}},
         1,
         "PR....",
         "line 1446"},
        {{{"alles", "PI....", "_LC_"}, {"wat", "PT..../PR....", "_LC_"}}, 1, "PR....", "line 1460"},
        {{{"wat", "PT..../PR....", "_LC_"}, {"zeg", "VMip1s", "_LC_"}}, 0, "PT....", "line 1466"},
        {{{"weet", "VMip1s", "_LC_"}, {"of", "CC/CS", "_LC_"}}, 1, "CS", "line 1480"},
        {{{"koffie", "NCns..", "_LC_"}, {"of", "CC/CS", "_LC_"}, {"thee", "NCns..", "_LC_"}},
         1,
         "CC",
         "line 1486"},
        {{{"groter", "ACs..", "_LC_"}, {"dan", "R/CS", "_LC_"}}, 1, "CS", "line 1640"},
        {{{"meer", "R", "_LC_"}, {"dan", "R/CS", "_LC_"}}, 1, "CS", "line 1646"},
        {{{"toen", "R/CS", "_LC_"}, {"kwam", "VMii3s", "_LC_"}}, 0, "R", "line 1652"},
        {{{"toen", "R/CS", "_LC_"}, {"hij", "PE....", "_LC_"}}, 0, "CS", "line 1658"},
        // A verb of any form in the context; a plural noun or verb form by its neighbour.
        {{{"het", "DDD.../PE....", "_LC_"}, {"is", "VAip3s", "_LC_"}}, 0, "PE....", "line 1146"},
        {{{"te", "R/SI", "_LC_"}, {"gaan", "V.n.", "_LC_"}}, 0, "SI", "line 1530"},
        {{{"is", "VAip3s", "_LC_"}, {"er", "R/PE....", "_LC_"}}, 1, "R", "line 1610"},
        {{{"de", "DDD...", "_LC_"}, {"lopen", "NCnp../V.ip.p/V.n.", "_LC_"}},
         1,
         "NCnp..",
         "line 2480"},
        {{{"wij", "PEp.1n", "_LC_"}, {"lopen", "NCnp../V.ip.p/V.n.", "_LC_"}},
         1,
         "V.ip.p/V.n.",
         "line 2486"},
        {{{"kan", "VMip3s", "_LC_"}, {"lopen", "NCnp../V.ip.p/V.n.", "_LC_"}},
         1,
         "V.ip.p/V.n.",
         "line 2498"},
        // een, the numeral where a counting adverb, of or tot and a
        // numeral, op de and a numeral, or van and a determiner tell it.
        {{{"slechts", "R", "_LC_"}, {"een", EEN, "_LC_"}, {"boek", "NCns..", "_LC_"}},
         1,
         "DAC..._accent",
         "line 1026"},
        {{{"een", EEN, "_LC_"}, {"of", "CC/CS", "_LC_"}, {"twee", "DAC...", "_LC_"}},
         0,
         "DAC..._accent",
         "line 1032"},
        {{{"een", EEN, "_LC_"},
          {"op", "SI", "_LC_"},
          {"de", "DDD...", "_LC_"},
          {"tien", "DAC...", "_LC_"}},
         0,
         "DAC..._accent",
         "line 1038"},
        {{{"een", EEN, "_LC_"}, {"van", "SI", "_LC_"}, {"de", "DDD...", "_LC_"}},
         0,
         "DAC..._accent",
         "line 1044"},
        // dat after a verb of saying opens a clause; er before a verb is the adverb.
        {{{"zegt", "VMip3s", "_LC_"}, {"dat", "CS/PR....", "_LC_"}, {"morgen", "R/NCns..", "_LC_"}},
         1,
         "CS",
         "line 1432"},
        {{{"er", "R/PE....", "_LC_"}, {"komen", "V.ip.p/V.n.", "_LC_"}}, 0, "R", "line 1616"},
        // A plural noun or verb form after a possessive or a preposition, but not after te.
        {{{"mijn", "PSs.1.", "_LC_"}, {"werken", "NCnp../V.ip.p/V.n.", "_LC_"}},
         1,
         "NCnp..",
         "line 2504"},
        {{{"met", "SI", "_LC_"}, {"werken", "NCnp../V.ip.p/V.n.", "_LC_"}},
         1,
         "NCnp..",
         "line 2510"},
        {{{"te", "R/SI", "_LC_"}, {"werken", "NCnp../V.ip.p/V.n.", "_LC_"}},
         1,
         "V.ip.p/V.n.",
         "line 2492"},
    };
    for (const Case &c : cases) {
        Out out = disambiguate(c.sentence);
        ASSERT_EQ(out.tags.size(), c.sentence.size()) << c.sentence[c.index].text;
        EXPECT_EQ(out.tags[c.index], c.tags) << c.sentence[c.index].text;
        EXPECT_TRUE(has(out.trace, c.line)) << c.line << "\n" << out.trace;
    }
}

// Merging does not change the number of items: "bij tijd en wijle komt" still gives five tags.
// Comparing the full lists also shows that a word after the merged ones, such as komt, keeps its
// own tag.
TEST(NlDisambig, HyphenatedCompoundsAndFixedExpressionsBecomeOneWord) {
    // The words after the first of a merged word leave tagged "-".
    using Tags = std::vector<std::string>;
    const char *compass = "AQs../NCns..";
    // The hyphen is not an item of its own here; the kind _HYPHEN_ on the second word says that it
    // is joined to the one before it.
    Out joined = disambiguate({{"noord", compass, "_LC_"}, {"oost", compass, "_HYPHEN_"}});
    EXPECT_EQ(joined.tags, (Tags{compass, "-"}));
    EXPECT_TRUE(has(joined.trace, "line 522"));
    // Without the hyphen pass 1 is skipped there.
    Out adjectives =
        disambiguate({{"Nederlands", "AQs..", "_IC_"}, {"Belgisch", "AQs..", "_HYPHEN_"}});
    EXPECT_EQ(adjectives.tags, (Tags{"AQs..", "-"})) << adjectives.trace;
    EXPECT_TRUE(has(adjectives.trace, "line 575"));
    // The tag of the whole need not be one of the input tags: a name and a common noun give
    // NC...., which neither word had.
    Out named = disambiguate({{"Philips", "NP....", "_IC_"}, {"fabriek", "NCns..", "_HYPHEN_"}});
    EXPECT_EQ(named.tags, (Tags{"NC....", "-"})) << named.trace;
    EXPECT_TRUE(has(named.trace, "line 580"));
    Out apart = disambiguate({{"noord", compass, "_LC_"}, {"oost", compass, "_LC_"}});
    EXPECT_EQ(apart.tags, (Tags{compass, compass}));
    EXPECT_FALSE(has(apart.trace, "line 522"));
    Out fixed = disambiguate({{"bij", "SI", "_LC_"},
                              {"tijd", "AQs../NCns../NPl...", "_LC_"},
                              {"en", "CC", "_LC_"},
                              {"wijle", "NCns.d", "_LC_"},
                              {"komt", "VMip3s", "_LC_"}});
    EXPECT_EQ(fixed.tags, (Tags{"O/R", "-", "-", "-", "VMip3s"})) << fixed.trace;
    EXPECT_TRUE(has(fixed.trace, "line 682"));
    // Compound prepositions become one preposition; the noun inside may come untagged and take
    // its default tags first. Without their own words they stay apart.
    const struct {
        // The last case has the same tags as "met betrekking tot" (SI, NCns.., SI) and yet stays
        // apart, so it is the words and not the tags alone that select these rules.
        std::vector<In> sentence;
        Tags tags;
        const char *line;
    } prepositions[] = {
        {{{"in", "SI", "_LC_"}, {"plaats", nullptr, "_LC_"}, {"van", "SI", "_LC_"}},
         {"SI", "-", "-"},
         "line 720"},
        {{{"met", "SI", "_LC_"}, {"betrekking", "NCns..", "_LC_"}, {"tot", "SI", "_LC_"}},
         {"SI", "-", "-"},
         "line 724"},
        {{{"aan", "SI", "_LC_"},
          {"de", "DDD...", "_LC_"},
          {"hand", "NCns..", "_LC_"},
          {"van", "SI", "_LC_"},
          {"de", "DDD...", "_LC_"}},
         {"SI", "-", "-", "-", "DDD..."},
         "line 752"},
        {{{"in", "SI", "_LC_"},
          {"het", "DDD.../PE....", "_LC_"},
          {"kader", "NCns..", "_LC_"},
          {"van", "SI", "_LC_"}},
         {"SI", "-", "-", "-"},
         "line 756"},
        {{{"in", "SI", "_LC_"}, {"huis", "NCns..", "_LC_"}, {"van", "SI", "_LC_"}},
         {"SI", "NCns..", "SI"},
         nullptr},
    };
    for (const auto &c : prepositions) {
        Out out = disambiguate(c.sentence);
        EXPECT_EQ(out.tags, c.tags) << out.trace;
        // A null line only drops the search for a rule; unlike in the context test, the trace may
        // still name others.
        if (c.line) {
            EXPECT_TRUE(has(out.trace, c.line)) << c.line << "\n" << out.trace;
        }
    }
}
