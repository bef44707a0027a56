// The voice recipe reader: a small recipe, its faults, and the recipes of the voices.
#include "support/test_util.h"
#include "tools/voicebuild/recipe.h"
#include "tools/voicebuild/voice_writer.h"

#include <gtest/gtest.h>

using namespace tessivane::test;
using namespace tessivane::voicebuild;

namespace {

// A complete, valid recipe that the fault cases edit, with tabs between key and values. The
// comment on top matters to them: every key line then follows a newline, which is how a line to
// remove is found. The replacements also match parts of this text literally, so a changed value
// here must be changed there too.
const char *const kRecipe = "# a comment\n"
                            "name\ttest-voice\n"
                            "description\tA test voice.\n"
                            "language\ten-US\n"
                            "accent\ten-US\n"
                            "gender\tfemale\n"
                            "records\tUS4\n"
                            "targets\tcontext\tposition\tbreak\tmelody\tfoot\n"
                            "data\tdata\n"
                            "phonemes-comment\tTest phonemes\n"
                            "chain\tchain.xml\n"
                            "copy\tlex/en.lex\t@lexicon\n"
                            "copy\tdurations.txt\tdata/durations.txt\n"
                            "sounds\t/corpus/sounds\n"
                            "texts\ttexts.txt\n"
                            "fixes\tfixes.txt\n"
                            "espeak-voice\ten-us\n"
                            "espeak-rate\t150\n"
                            "doubled-phones\tchain\n"
                            "signal-budget\t20000000\n"
                            "articulation-rate\t0.82\n"
                            "vowels\ta\tee\n"
                            "stops\tp\tb\n"
                            "voiced-stops\tb\n"
                            "neighbours\tee\ti\ta\n"
                            "voicing\tp\tb\n"
                            "variants\tee\tee|\t|ee\n"
                            "readme\tFirst line.\n"
                            "readme\n"
                            "readme\tThird line.\n";

// Reads the recipe from disk, so that relative paths have a real folder to resolve against, then
// checks the parsed fields and how copy sources are looked up.
TEST(Recipe, ReadsEveryFieldAndResolvesPathsAgainstItsFolder) {
    ScratchDir dir("recipe");
    dir.write("chain.xml", "  <module id=\"alpha\" class=\"alpha\"/>\n");
    const std::string path = dir.write("recipe.txt", kRecipe);
    VoiceRecipe r;
    std::string error;
    ASSERT_TRUE(readVoiceRecipe(path, r, error)) << error;
    EXPECT_EQ(r.name, "test-voice");
    EXPECT_EQ(r.description, "A test voice.");
    EXPECT_EQ(r.language + " " + r.accent + " " + r.gender, "en-US en-US female");
    EXPECT_EQ(r.records, RecordLayout::US4);
    EXPECT_EQ(r.targets,
              (std::vector<std::string>{"context", "position", "break", "melody", "foot"}));
    EXPECT_EQ(r.dataDir, dir.path + "/data");
    // The chain field holds the text of the file the recipe names, not its path.
    EXPECT_EQ(r.chain, "  <module id=\"alpha\" class=\"alpha\"/>\n");
    ASSERT_EQ(r.copies.size(), 2u);
    // A source starting with @ is kept as written instead of being joined to the folder;
    // copySource looks it up later. The plain path in the second copy line is resolved at once.
    EXPECT_EQ(r.copies[0], (std::pair<std::string, std::string>{"lex/en.lex", "@lexicon"}));
    EXPECT_EQ(r.copies[1].second, dir.path + "/data/durations.txt");
    EXPECT_EQ(r.sounds, "/corpus/sounds"); // absolute paths stay
    EXPECT_EQ(r.texts, dir.path + "/texts.txt");
    EXPECT_EQ(r.fixes, dir.path + "/fixes.txt");
    EXPECT_TRUE(r.copyright.empty());
    EXPECT_EQ(r.espeakVoice, "en-us");
    EXPECT_EQ(r.espeakRate, 150);
    EXPECT_EQ(r.signalBudget, 20'000'000u);
    EXPECT_TRUE(r.fitDoubledPhones);
    // Exact comparison works when the reader yields the double nearest to 0.82, which is also what
    // the literal is.
    EXPECT_EQ(r.articulationRate, 0.82);
    EXPECT_EQ(r.classes.vowels, (std::set<std::string>{"a", "ee"}));
    EXPECT_EQ(r.classes.voicedStops, (std::set<std::string>{"b"}));
    EXPECT_EQ(r.substitutes.neighbours.at("ee"), (std::vector<std::string>{"i", "a"}));
    ASSERT_EQ(r.substitutes.voicing.size(), 1u);
    // Both variants on the ee line, 'ee|' and '|ee', lead back to the plain phoneme.
    EXPECT_EQ(r.substitutes.plain.at("|ee"), "ee");
    // A variant tries its plain phoneme first, then that phoneme's own neighbours: ee has i and a,
    // so 'ee|' gets ee, i, a.
    EXPECT_EQ(r.substitutes.neighbours.at("ee|"), (std::vector<std::string>{"ee", "i", "a"}));
    // A readme key with no text stands for an empty line, so paragraphs can be separated.
    EXPECT_EQ(r.readme, (std::vector<std::string>{"First line.", "", "Third line."}));

    std::string source;
    // The name after the @ is looked up in the map given by the caller. A name missing from the
    // map fails, while a path without @ comes back unchanged and needs no map.
    EXPECT_TRUE(copySource("@lexicon", {{"lexicon", "/built/en.lex"}}, source));
    EXPECT_EQ(source, "/built/en.lex");
    EXPECT_FALSE(copySource("@rules", {{"lexicon", "/built/en.lex"}}, source));
    EXPECT_TRUE(copySource("/a/file", {}, source));
    EXPECT_EQ(source, "/a/file");
}

// Each fault names its line or its key, and no recipe is taken half read.
TEST(Recipe, FaultsAreNamed) {
    ScratchDir dir("recipe");
    // An empty chain file is enough here, but it has to exist: a missing one is a fault of its own
    // and could hide the one each case is after.
    dir.write("chain.xml", "");
    struct Case {
        std::string edit; // appended to the good recipe, or a line to remove ("-key")
        const char *message;
    } cases[] = {
        {"colour\tblue\n", "unknown key"},
        {"name\tagain\n", "a second"},
        {"language\n", "a second"},
        {"-records\t", "no 'records'"},
        {"-chain\t", "no 'chain'"},
        {"copy\t../escape\tx\n", "a name in the voice folder"},
        {"copy\t/abs\tx\n", "a name in the voice folder"},
        {"neighbours\tee\ti\n", "once"},
        {"voicing\tp\n", "a voiceless and a voiced"},
        {"readme\ta\tb\n", "one text"},
        {"doubled-phones\tchain\n", "a second"},
        {"fit-prosody\ten\n", "'fr' wanted"},
        {"fit-prosody\tfr\nfit-prosody\tfr\n", "a second"},
        {"-targets\t", "no 'targets'"},
        {"variants\ta\tee|\n", "a variant named twice"},
        {"variants\ta\tx\nneighbours\tx\ty\n", "has neighbours of its own"},
    };
    for (const Case &c : cases) {
        // Each case edits a fresh copy, so one fault can't carry over into the next.
        std::string text = kRecipe;
        if (c.edit[0] == '-') {
            // The newline in front ties the key to the start of a line, so the same word inside
            // another line's values isn't matched.
            const size_t at = text.find("\n" + c.edit.substr(1));
            ASSERT_NE(at, std::string::npos) << c.edit;
            // Erasing from at + 1 keeps the previous line's newline and takes this line's own. For
            // the 15 characters of the chain line, the next newline is at + 16, so 16 characters
            // go: the line and its end.
            text.erase(at + 1, text.find('\n', at + 1) - at);
        } else {
            text += c.edit;
        }
        VoiceRecipe r;
        std::string error;
        EXPECT_FALSE(parseVoiceRecipe(text, dir.path, r, error)) << c.edit;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.edit << ": " << error;
    }
    // Swaps the first occurrence only. The wanted text must be in the recipe, since replace throws
    // when find returns npos.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = kRecipe;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    VoiceRecipe r;
    std::string error;
    EXPECT_FALSE(parseVoiceRecipe(replaced("records\tUS4", "records\tXX9"), dir.path, r, error));
    EXPECT_NE(error.find("unknown record layout 'XX9'"), std::string::npos) << error;
    // The values one step outside each end of the range, then a number with a trailing letter,
    // which must not pass as 150.
    for (const char *rate : {"espeak-rate\t79", "espeak-rate\t451", "espeak-rate\t150x"}) {
        EXPECT_FALSE(parseVoiceRecipe(replaced("espeak-rate\t150", rate), dir.path, r, error));
        EXPECT_NE(error.find("80 to 450"), std::string::npos) << error;
    }
    // One below and one above the limits, and a negative number, which must be refused rather than
    // wrap to a large unsigned budget.
    for (const char *b :
         {"signal-budget\t999999", "signal-budget\t30000001", "signal-budget\t-5"}) {
        EXPECT_FALSE(parseVoiceRecipe(replaced("signal-budget\t20000000", b), dir.path, r, error));
        EXPECT_NE(error.find("1000000 to 30000000"), std::string::npos) << error;
    }
    // nan needs its own case because it compares false with both limits, so a check for "too small
    // or too large" alone would let it through. The message has to quote the value as it was
    // written.
    for (const char *factor : {"0.09", "10.5", "0.8x", "nan", "-1"}) {
        EXPECT_FALSE(parseVoiceRecipe(
            replaced("articulation-rate\t0.82", std::string("articulation-rate\t") + factor),
            dir.path, r, error));
        EXPECT_NE(error.find("articulation-rate '" + std::string(factor) +
                             "' is not a duration factor from 0.1 to 10"),
                  std::string::npos)
            << error;
    }
    // One character more than the 47 that the message gives as the limit.
    EXPECT_FALSE(parseVoiceRecipe(replaced("name\ttest-voice", "name\t" + std::string(48, 'x')),
                                  dir.path, r, error));
    EXPECT_NE(error.find("47"), std::string::npos) << error;
    // The error must carry the name of the file that can't be read.
    EXPECT_FALSE(
        parseVoiceRecipe(replaced("chain\tchain.xml", "chain\tmissing.xml"), dir.path, r, error));
    EXPECT_NE(error.find("missing.xml"), std::string::npos) << error;
    EXPECT_FALSE(parseVoiceRecipe(replaced("doubled-phones\tchain", "doubled-phones\tlabels"),
                                  dir.path, r, error));
    EXPECT_NE(error.find("'chain' wanted"), std::string::npos) << error;
}

// The French recipe: the voice as it was built before recipes existed.
TEST(Recipe, TheFrenchVoice) {
    VoiceRecipe r;
    std::string error;
    ASSERT_TRUE(readVoiceRecipe(
        std::string(TESSIVANE_TEST_DATA) + "/../../voices/fr-prompts/recipe.txt", r, error))
        << error;
    EXPECT_EQ(r.name, "tessivane-fr-prompts");
    EXPECT_EQ(r.records, RecordLayout::FR4);
    EXPECT_EQ(r.espeakVoice + " " + std::to_string(r.espeakRate), "fr+f3 140");
    // These counts mirror the recipe file, so adding or removing a neighbours, voicing or copy
    // line there means updating them here.
    EXPECT_EQ(r.substitutes.neighbours.size(), 37u);
    EXPECT_EQ(r.substitutes.voicing.size(), 6u);
    EXPECT_EQ(r.copies.size(), 6u);
    EXPECT_EQ(r.articulationRate, 0); // the speaker's own pace: no rate written
    EXPECT_NE(r.chain.find("class=\"fr_prosodial\""), std::string::npos);
    // Without a doubled-phones line the flag stays false.
    EXPECT_FALSE(r.fitDoubledPhones);
}

// The Italian recipe: IT1 records over the Italian chain, its geminates timed as the chain counts
// them, every phoneme of data/it but the marks with its substitutes.
TEST(Recipe, TheItalianVoice) {
    VoiceRecipe r;
    std::string error;
    ASSERT_TRUE(readVoiceRecipe(
        std::string(TESSIVANE_TEST_DATA) + "/../../voices/it-prompts/recipe.txt", r, error))
        << error;
    EXPECT_EQ(r.name, "tessivane-it-prompts");
    EXPECT_EQ(r.language + " " + r.gender, "it-IT male");
    EXPECT_EQ(r.records, RecordLayout::IT1);
    EXPECT_EQ(r.targets,
              (std::vector<std::string>{"context", "position", "syllable", "melody", "break"}));
    EXPECT_EQ(r.espeakVoice, "it");
    EXPECT_TRUE(r.fitDoubledPhones);
    // As with the French voice, the counts follow the recipe's lines and change with them.
    EXPECT_EQ(r.substitutes.neighbours.size(), 30u);
    EXPECT_EQ(r.substitutes.voicing.size(), 7u);
    EXPECT_NE(r.chain.find("class=\"it_phonsyl\""), std::string::npos);
}

// The Spanish recipe: every phoneme of the Spanish list but the pause has substitutes, and every
// name its substitute and voicing lines give is a phoneme of the list.
TEST(Recipe, TheSpanishVoice) {
    // The recipe and the phoneme list are read from the source tree, so an edit to either one can
    // fail this test.
    const std::string root = std::string(TESSIVANE_TEST_DATA) + "/../..";
    VoiceRecipe r;
    std::vector<VoicePhoneme> phonemes;
    std::string error;
    ASSERT_TRUE(readVoiceRecipe(root + "/voices/es-prompts/recipe.txt", r, error)) << error;
    ASSERT_TRUE(readVoicePhonemes(root + "/data/es/phonemes.txt", phonemes, error)) << error;
    EXPECT_EQ(r.language + " " + r.accent, "es-MX es-MX");
    EXPECT_EQ(r.records, RecordLayout::ES1);
    EXPECT_EQ(r.espeakVoice, "es-419+f3");
    // The names are gathered in a set because the checks below run both ways: from the list to the
    // recipe, then from the recipe back to the list.
    std::set<std::string> names;
    for (const VoicePhoneme &p : phonemes)
        names.insert(p.name);
    // The pause '#' is skipped, as it has no substitutes.
    for (const VoicePhoneme &p : phonemes)
        if (p.name != "#") {
            EXPECT_TRUE(r.substitutes.neighbours.count(p.name)) << p.name;
        }
    // The reverse direction catches a misspelt name, on either side of a neighbours line, that the
    // loop above would not notice.
    for (const auto &[name, near] : r.substitutes.neighbours) {
        EXPECT_TRUE(names.count(name)) << name;
        for (const std::string &n : near)
            EXPECT_TRUE(names.count(n)) << name << " " << n;
    }
    for (const auto &[voiceless, voiced] : r.substitutes.voicing)
        EXPECT_TRUE(names.count(voiceless) && names.count(voiced)) << voiceless << voiced;
    // The vowel and stop classes must also use names from the list.
    for (const std::set<std::string> *set : {&r.classes.vowels, &r.classes.stops})
        for (const std::string &n : *set)
            EXPECT_TRUE(names.count(n)) << n;
}

} // namespace
