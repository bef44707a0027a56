/*
 * Checks how rule files are parsed, refused and applied, without the module around them. Each test
 * builds an XML text, writes it to a scratch file, loads it into a rule set and looks at the
 * return code, the parsed rules and the captured trace. Sets come in a strict, voice-specific kind
 * and a user kind, which differ in limits, in how an overlong line is reported and in how much of
 * their content messages reveal. The last tests call apply directly on code points and follow the
 * item ends and the position map it updates.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/files/config_file.h"
#include "modules/services/textprocessruleset.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const std::string HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string NS = "xmlns=\"http://tessivane.org/ssml-ext\"";

std::string ruleSet(const std::string &body, const std::string &rootAttributes = "version=\"1.0\"",
                    const std::string &root = "normaliser") {
    return HEAD + "<" + root + " " + NS + " " + rootAttributes + ">\n" + body + "</" + root + ">\n";
}

std::string rule(const std::string &pattern, const std::string &replacement,
                 const std::string &patternAttributes = "") {
    return "<replace><pattern" + (patternAttributes.empty() ? "" : " " + patternAttributes) + ">" +
           pattern + "</pattern><replacement>" + replacement + "</replacement></replace>\n";
}

struct Fixture {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    test::ScratchDir dir;

    // The load result of the text as a voice-specific (strict) or user set.
    int load(const std::string &text, bool strict, TextProcessRuleSet **loaded = nullptr) {
        std::string path = dir.write("rules.xml", text);
        // The set is stored before loading, so a pointer handed out through loaded stays valid for
        // the life of the fixture, even when the load fails and even after further loads.
        sets.push_back(std::make_unique<TextProcessRuleSet>(&reporter, strict, false));
        if (loaded)
            *loaded = sets.back().get();
        return sets.back()->load(path.c_str(), "rules.xml", strict ? -1 : 3);
    }
    // Declared last so that it is destroyed first: the sets were given the address of reporter,
    // which must outlive them.
    std::vector<std::unique_ptr<TextProcessRuleSet>> sets;
};

// Turns a literal into the one-value-per-code-point form that rules and apply work with, so sizes
// and offsets count characters, not UTF-8 bytes.
std::vector<uint32_t> cp(const std::u32string &s) {
    return std::vector<uint32_t>(s.begin(), s.end());
}

} // namespace

TEST(TextProcessRuleSet, ReadsRulesWithTheirSettings) {
    Fixture f;
    TextProcessRuleSet *set = nullptr;
    std::string text =
        ruleSet(rule("km", "kilomètres") +
                    rule("(\\d+)h", "\\1 heures", "syntax=\"Basic\" say-as=\"time\"") +
                    "<replace><pattern options=\"icase collate\">e</pattern>"
                    "<replacement syntax=\"sed\"/></replace>\n",
                "version=\"1.0\" pattern_options=\"nosubs\"");
    ASSERT_EQ(f.load(text, true, &set), 0) << f.trace.texts();
    ASSERT_EQ(set->getRules().size(), 3u);
    const auto &rules = set->getRules();
    // This rule has no options of its own and takes pattern_options from the root element.
    EXPECT_EQ(rules[0].options, REGEX_NOSUBS);
    EXPECT_EQ(rules[0].line, 3u);
    EXPECT_EQ(rules[0].replacement, cp(U"kilomètres"));
    EXPECT_EQ(rules[1].grammar, REGEX_BASIC);
    EXPECT_EQ(rules[1].sayAs, "time");
    // The rule's own options replace the default from the root and are not added to it: nosubs is
    // gone.
    EXPECT_EQ(rules[2].options, REGEX_ICASE | REGEX_COLLATE);
    EXPECT_EQ(rules[2].replacementSyntax, REPLACEMENT_SED);
    // An empty <replacement/> is valid and deletes what the pattern matches, whereas an empty
    // <pattern> is refused.
    EXPECT_TRUE(rules[2].replacement.empty());
    EXPECT_EQ(set->getId(), -1);
}

TEST(TextProcessRuleSet, RefusedFilesAndTheirMessages) {
    // The message need only be contained in the trace; cases that give "rules.xml (3)" also pin
    // the file name and line prefix.
    struct Case {
        const char *name;
        std::string text;
        const char *message; // null: refused without a message
    } cases[] = {
        {"version 1.1", ruleSet(rule("a", "b"), "version=\"1.1\""),
         "<normaliser> version must be 1.0"},
        {"no version", ruleSet(rule("a", "b"), ""), "<normaliser> must have 'version' attribute"},
        {"two patterns", ruleSet("<replace><pattern>a</pattern><pattern>b</pattern></replace>\n"),
         "rules.xml (3): only one <pattern> allowed in <replace> element"},
        {"bad regex", ruleSet(rule("(", "b")),
         "rules.xml (3): unable to interpret regular expression from <pattern>"},
        {"comma options", ruleSet(rule("a", "b", "options=\"icase,collate\"")),
         "invalid 'options' attribute value icase,collate"},
        {"bad grammar", ruleSet(rule("a", "b", "syntax=\"perl\"")),
         "invalid 'syntax' attribute value perl"},
        {"empty pattern", ruleSet(rule("", "b")), "<pattern> must not be empty"},
        {"no replacement", ruleSet("<replace><pattern>a</pattern></replace>\n"),
         "<replace> must contain exactly one <pattern> and one <replacement>"},
        {"stray replace", ruleSet("<replace><replace/></replace>"),
         "<replace> must be sub-element of <normaliser>"},
        {"version on replace", ruleSet("<replace version=\"1.0\"/>"),
         "'version' attribute is not declared on <http://tessivane.org/ssml-ext:replace> element"},
        {"grammar on replacement",
         ruleSet("<replace><pattern>a</pattern><replacement pattern_syntax=\"Basic\"/></replace>"),
         "'pattern_syntax' attribute is not declared on "
         "<http://tessivane.org/ssml-ext:replacement> element"},
        {"long say-as", ruleSet(rule("a", "b", "say-as=\"" + std::string(33, 'x') + "\"")),
         "MAX_SAYAS_DATA too small"},
        {"sub-element in pattern",
         ruleSet("<replace><pattern>a<b xmlns=\"urn:other\"/></pattern></replace>"),
         "<pattern> must not contain sub-elements"},
        {"xml error", ruleSet(rule("a", "b") + "<replace>"), "XML error"},
        {"other root", HEAD + "<rules " + NS + " version=\"1.0\"/>\n", nullptr},
        {"declaration late", "\n" + ruleSet(rule("a", "b")), nullptr},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so that a message left by an earlier one cannot satisfy the
        // check, and the silent cases can demand an empty trace.
        Fixture f;
        EXPECT_NE(f.load(c.text, true), 0) << c.name;
        if (c.message)
            EXPECT_TRUE(f.trace.contains(c.message)) << c.name << "\n" << f.trace.texts();
        else
            EXPECT_TRUE(f.trace.records.empty()) << c.name << "\n" << f.trace.texts();
    }
}

TEST(TextProcessRuleSet, AcceptedVariants) {
    Fixture f;
    // The root name is accepted in this other spelling and in capitals.
    EXPECT_EQ(f.load(ruleSet(rule("a", "b"), "version=\"1.0\"", "NORMALIZER"), true), 0)
        << f.trace.texts();
    EXPECT_EQ(f.load(ruleSet("<replace><x:note xmlns:x=\"urn:other\"/>" + rule("a", "b").substr(9)),
                     true),
              0)
        << f.trace.texts();
    EXPECT_TRUE(f.trace.contains("rules.xml (3): element <urn:other:note> ignored"));
    // An unknown attribute is only ignored, unlike a known one on the wrong element, which fails
    // the load.
    EXPECT_EQ(f.load(ruleSet(rule("a", "b", "colour=\"red\"")), true), 0);
    EXPECT_TRUE(f.trace.contains("attribute ':colour' ignored"));
}

// Lines grow up to the line reader's bound: a 600-byte line is read, a longer one than the bound
// fails the load.
TEST(TextProcessRuleSet, LinesAreReadUpToTheirBound) {
    std::string text = ruleSet(rule("a", std::string(600, 'b')));
    Fixture f;
    TextProcessRuleSet *set = nullptr;
    EXPECT_EQ(f.load(text, true, &set), 0) << f.trace.texts();
    ASSERT_EQ(set->getRules().size(), 1u);
    EXPECT_EQ(set->getRules()[0].replacement.size(), 600u);

    // The comment's filling alone reaches the limit, so with its markers the line is certain to
    // exceed it, although the XML is well formed.
    std::string huge =
        ruleSet("<!-- " + std::string(CONFIG_LINE_LIMIT, 'x') + " -->\n" + rule("a", "b"));
    Fixture g;
    // A strict set lets the reader's error out as an exception, while the user set below turns the
    // same error into a return code.
    EXPECT_EQ(test::thrownCode([&] { g.load(huge, true); }), ERR_MISUSE);
    EXPECT_TRUE(g.trace.contains("Line buffer too short when reading configuration file"));
    Fixture h;
    EXPECT_NE(h.load(huge, false), 0);
    EXPECT_TRUE(h.trace.contains("Line buffer too short")) << h.trace.texts();
}

// A trace sink that throws from its first error message: what a handler throws, of any type,
// ends the load as a code and never unwinds through expat.
TEST(TextProcessRuleSet, AnythingAHandlerThrowsBecomesACode) {
    // Throws only once, so that the report about the exception itself can still be recorded
    // through the same sink.
    struct ThrowingTrace : test::CaptureTrace {
        bool thrown = false;
        void output(TraceLevel level, int engineNumber, const char *name, const void *userData,
                    const char *format, va_list args) override {
            if (level == TRACE_ERROR && !thrown) {
                thrown = true;
                throw std::runtime_error("sink refused");
            }
            CaptureTrace::output(level, engineNumber, name, userData, format, args);
        }
    } trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    test::ScratchDir dir;
    // The unclosed group makes the handler report an error, and that report is what sets off the
    // throw in the middle of parsing.
    std::string path = dir.write("rules.xml", ruleSet(rule("(", "b")));
    TextProcessRuleSet set(&reporter, true, false);
    EXPECT_EQ(test::thrownCode([&] { set.load(path.c_str(), "rules.xml", -1); }), ERR_MISUSE);
    EXPECT_TRUE(trace.thrown);
    // The text of the foreign exception is kept in the trace, although its type is reduced to a
    // code.
    EXPECT_TRUE(trace.contains("sink refused")) << trace.texts();
}

TEST(TextProcessRuleSet, UserSetsKeepTheirContentsOutOfMessages) {
    Fixture f;
    // The same unknown attribute and foreign element that a strict set names in its messages; a
    // user set must report them without repeating names from the file.
    EXPECT_EQ(f.load(ruleSet(rule("a", "b", "secret=\"x\"") +
                             "<replace><hidden xmlns=\"urn:private\"/>" + rule("c", "d").substr(9)),
                     false),
              0);
    EXPECT_FALSE(f.trace.contains("secret")) << f.trace.texts();
    EXPECT_FALSE(f.trace.contains("private")) << f.trace.texts();
    EXPECT_TRUE(f.trace.contains("(not shown)"));
    Fixture g;
    // Holds for refusals too: the bad option value fails the load but does not appear in the
    // trace.
    EXPECT_NE(g.load(ruleSet(rule("a", "b", "options=\"password\"")), false), 0);
    EXPECT_FALSE(g.trace.contains("password")) << g.trace.texts();
}

TEST(TextProcessRuleSet, UserSetsAreBounded) {
    std::string many;
    // The <= writes one rule more than the limit, the smallest file that must be refused.
    for (size_t i = 0; i <= TextProcessRuleSet::MAX_USER_RULES; ++i)
        many += rule("a", "b");
    Fixture f;
    EXPECT_NE(f.load(ruleSet(many), false), 0);
    EXPECT_TRUE(f.trace.contains("more than 1000 rules")) << f.trace.texts();
    Fixture g;
    // The limit is for user sets only; a strict set takes the same file.
    EXPECT_EQ(g.load(ruleSet(many), true), 0);
}

TEST(TextProcessRuleSet, SayAsSelectsRules) {
    Fixture f;
    TextProcessRuleSet *set = nullptr;
    ASSERT_EQ(f.load(ruleSet(rule("1", "un", "say-as=\"date\"") + rule("2", "deux")), true, &set),
              0);
    auto text = cp(U"1 2");
    std::vector<uint32_t> out;
    // One item that ends at offset 3, the length of "1 2".
    std::vector<uint32_t> ends = {3};
    PositionRuns positions;
    // One more than the text length, so that the position after the last character is mapped as
    // well.
    positions.reset(4);
    bool changed = false;
    // "dat" is only the beginning of the rule's "date" and must not select it; the rule without
    // say-as applies regardless.
    ASSERT_EQ(set->apply(text, out, changed, ends, positions, 0, "dat", 3, 1000), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(out, cp(U"1 deux"));
    // "2" became "deux", three characters longer, so the item's end moves from 3 to 6.
    EXPECT_EQ(ends[0], 6u);
    // apply changes ends and positions in place, so both go back to their starting state before
    // the second run.
    ends = {3};
    positions.reset(4);
    ASSERT_EQ(set->apply(text, out, changed, ends, positions, 0, "date", 4, 1000), 0);
    EXPECT_EQ(out, cp(U"un deux"));
    std::vector<int32_t> map(4);
    positions.fill(map);
    // The "1" was replaced and has no counterpart in the result, hence -1; the blank after it
    // moved from 1 to 2, behind "un".
    EXPECT_EQ(map[0], -1);
    EXPECT_EQ(map[1], 2);
}

TEST(TextProcessRuleSet, VerboseTraceShowsEachRuleAndASummary) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "module");
    test::ScratchDir dir;
    std::string path =
        dir.write("r.xml", ruleSet(rule("a", "b", "options=\"icase nosubs\"") + rule("c", "d")));
    TextProcessRuleSet set(&reporter, true, true);
    ASSERT_EQ(set.load(path.c_str(), "r.xml", -1), 0);
    // The tab and escape characters check that control characters of the text are shown in written
    // form, so they cannot mix with the colour codes the trace adds itself.
    auto text = cp(U"ac\t\x1b");
    std::vector<uint32_t> out, ends = {4};
    PositionRuns positions;
    positions.reset(5);
    bool changed = false;
    ASSERT_EQ(set.apply(text, out, changed, ends, positions, 0, "", 0, 100), 0);
    std::string all = trace.texts(3);
    EXPECT_NE(all.find("Applying rules of \033[1;37mr.xml\033[0m"), std::string::npos) << all;
    EXPECT_NE(all.find(" * line \033[1;37m#3\033[0m (icase, nosubs) \033[1;33ma\033[0m -> "
                       "\033[1;34mb\033[0m"),
              std::string::npos)
        << all;
    // The matched "a" is coloured within the input line, and the brackets mark where the text
    // begins and ends.
    EXPECT_NE(all.find("    in  \033[1;33m[\033[0m\033[1;33ma\033[0mc\\t\\x1b\033[1;33m]\033[0m"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("\033[1;32m2 rules\033[0m applied:"), std::string::npos) << all;
}
