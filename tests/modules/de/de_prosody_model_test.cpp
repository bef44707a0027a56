#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/de/de_phonemes.h"
#include "modules/de/de_prosody_model.h"
#include "modules/de/de_prosody_tables.h"
#include "modules/de/de_trees.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Model {
    test::CaptureTrace trace;
    Reporter module{&trace, 0, nullptr, "de_prosody"};
    std::unique_ptr<ProsocodeData> data = prosocodeCreate(&module);
    std::unique_ptr<SyllableTable> table = std::make_unique<SyllableTable>();

    Model() { table->clear(); }

    // Appends a syllable of the given phonemes (names without quotes), accent and marker.
    DeSyllable &add(std::vector<const char *> phonemes, int accent = 0, const char *marker = "-") {
        DeSyllable &s = table->syllables[table->count++];
        s = DeSyllable();
        for (const char *name : phonemes) {
            std::strcpy(s.names[s.phonemeCount], name);
            s.kinds[s.phonemeCount] = isSyllabic(*data->tables, name) != 0 ? 'n'
                                      : isVoiced(*data->tables, name)      ? 'v'
                                                                           : 'u';
            s.durations[s.phonemeCount++] = 100;
        }
        s.accent = accent;
        s.setMarker(marker);
        return s;
    }
    std::vector<int> accents() const {
        std::vector<int> out;
        for (int i = 0; i < table->count; i++)
            out.push_back(table->syllables[i].accent);
        return out;
    }
};

} // namespace

TEST(DePhonemes, ClassListsOnlyNameInventoryPhonemes) {
    Model m;
    // Building the tables warns of a class member outside the inventory.
    EXPECT_EQ(m.trace.texts(), "");
    const PtoolsTables &t = *m.data->tables;
    int listed = 0;
    for (int n = 0; n < PtoolsTables::MAXPHON; n++)
        for (int c = 0; c < PtoolsTables::CLASSES; c++)
            listed += t.classes[c][n];
    EXPECT_GT(listed, 100);
    // Inventory number 0 (i.) is marked only where it is a member: syllabic, group I, voiced.
    EXPECT_EQ(t.numberOf("i."), 0);
    for (int c : {PtoolsTables::VOWEL_GROUP_A, PtoolsTables::GLOTTAL_VOWEL, PtoolsTables::PLOSIVE,
                  PtoolsTables::DIPHTHONG})
        EXPECT_EQ(t.classes[c][0], 0) << c;
    EXPECT_EQ(t.numberOf("EN"), DE_INVENTORY_NAMES - 1);
}

TEST(DePhonemes, LookUps) {
    Model m;
    const PtoolsTables &t = *m.data->tables;
    struct Case {
        const char *name;
        int syllabic, groupI, groupA, glottal, voiced, plosive, diphthong;
    };
    for (const Case &c : {
             Case{"Hi", 1, 1, 0, 1, 1, 0, 0},
             Case{"HI", 1, 1, 1, 1, 1, 0, 0},
             Case{"jj", 0, 0, 0, 0, 0, 0, 0},
             Case{"ng", 0, 0, 0, 0, 1, 0, 0},
             Case{"h.", 0, 0, 0, 0, 0, 0, 0},
             Case{"b.", 0, 0, 0, 0, 1, 1, 0},
             Case{"ai", 1, 0, 0, 1, 1, 0, 1},
             Case{"%", -1, 0, 0, 0, 0, 0, 0},
             Case{"", -1, 0, 0, 0, 0, 0, 0},
             Case{"\xE4.", -1, 0, 0, 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSyllabic(t, c.name), c.syllabic);
        EXPECT_EQ(isVowelGroupI(t, c.name), c.groupI);
        EXPECT_EQ(isVowelGroupA(t, c.name), c.groupA);
        EXPECT_EQ(isGlottalVowel(t, c.name), c.glottal);
        EXPECT_EQ(isVoiced(t, c.name), c.voiced);
        EXPECT_EQ(isPlosive(t, c.name), c.plosive);
        EXPECT_EQ(isDiphthong(t, c.name), c.diphthong);
    }
}

TEST(DePhonemes, GlottalForms) {
    EXPECT_STREQ(glottalLongForm("Hi"), "%i.\"");
    EXPECT_STREQ(glottalLongForm("ai\""), "%AI\"");
    EXPECT_EQ(glottalLongForm("i."), nullptr);
    EXPECT_EQ(glottalLongForm("H"), nullptr);
    EXPECT_EQ(normalizeGlottal("%i.\"n.\""), "Hi\"n.\"");
    // Every occurrence, of every pair; a glottal stop before anything else stays.
    EXPECT_EQ(normalizeGlottal("%a.\"b.\"%a.\"%AI\"%t.\"%"), "Ha\"b.\"Ha\"ai\"%t.\"%");
}

TEST(DeProsodyModel, AccentsPeakOnceInEachPhrase) {
    struct Case {
        std::vector<int> accents;
        std::vector<int> expected;
    };
    for (const Case &c : {
             Case{{1, 0, 1}, {1, 0, 60}},
             Case{{0, 42, 21}, {0, 60, 39}},
             Case{{61, 30, 0}, {61, 30, 0}},
         }) {
        Model m;
        m.add({"a."}, c.accents[0]);
        m.add({"a."}, c.accents[1]);
        m.add({"a."}, c.accents[2], ".");
        adjustAccents(*m.table);
        EXPECT_EQ(m.accents(), c.expected);
    }
    // After the phrases, a one-syllable word below 20 loses its accent; the last syllable of a
    // two-syllable word keeps it. Syllables after the last phrase end are not raised.
    Model m;
    m.add({"a."}, 1, "|");
    m.add({"a."}, 0, "-");
    m.add({"a."}, 1, "|");
    m.add({"a."}, 70, ",");
    m.add({"a."}, 5, "|");
    adjustAccents(*m.table);
    EXPECT_EQ(m.accents(), (std::vector<int>{0, 0, 1, 70, 0}));
}

TEST(DeProsodyModel, SentenceEndGetsFullStopAndPauses) {
    Model m;
    m.add({"t.", "a."}, 0, ",");
    m.add({"t.", "a."}, 0, "+");
    m.add({"t.", "a."}, 0, "/");
    m.add({"t.", "a."}, 0, "|");
    computeProsody(&m.module, *m.data, *m.table);
    const DeSyllable *s = m.table->syllables;
    EXPECT_STREQ(s[3].marker, ".");
    EXPECT_EQ(s[0].pause, 150);
    EXPECT_EQ(s[1].pause, 150);
    EXPECT_EQ(s[2].pause, 0);
    EXPECT_EQ(s[3].pause, 450);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 2; j++) {
            EXPECT_GE(s[i].durations[j], 33);
            EXPECT_LE(s[i].durations[j], 173);
            EXPECT_GE(s[i].f0[j], 76);
            EXPECT_LE(s[i].f0[j], 169);
        }
    EXPECT_EQ(m.trace.texts(), "");
}

TEST(DeProsodyModel, MelodyAroundTheNucleus) {
    Model m;
    // No syllabic phoneme: the middle one (index 1) is the nucleus.
    DeSyllable &s = m.add({"s.", "t.", "s."}, 0, "|");
    s.durations[0] = 30;
    s.durations[1] = 50;
    s.durations[2] = 0; // the phonemes after the nucleus last 0 ms: tn1 = T
    syllableF0(&m.module, *m.data, *m.table, 0);
    int32_t features[DE_SYLLABLE_FEATURES];
    syllableContextFeatures(*m.data->tables, *m.table, 0, features);
    const int32_t *o = de_prosody_tree(features);
    EXPECT_EQ(s.f0[0], o[0]);
    EXPECT_EQ(s.f0[1], o[1]); // the end of the onset is the start of the nucleus
    EXPECT_EQ(s.f0[2], o[3]);
    EXPECT_EQ(s.f0[3], (o[3] + o[4]) / 2);
}

TEST(DeProsodyModel, InterpolationRoundsHalfAwayFromZero) {
    EXPECT_EQ(interpolate(0, 4, 100, 102, 1), 101); // 100.5
    EXPECT_EQ(interpolate(0, 4, 102, 100, 1), 101); // 101.5 -> away from zero on the change
    EXPECT_EQ(interpolate(0, 3, 100, 101, 1), 100); // 100.33
    EXPECT_EQ(interpolate(0, 3, 100, 101, 2), 101); // 100.67
    EXPECT_EQ(interpolate(0, 3, 101, 100, 2), 100);
    EXPECT_EQ(interpolate(5, 5, 100, 103, 5), 101);
    EXPECT_EQ(interpolate(0, 200, 100, 300, 200), 300);
}

TEST(DeProsodyModel, CodingSizeIsMeasuredAndChecked) {
    Model m;
    EXPECT_EQ(m.data->codings[ProsocodeData::SYLLABLE_CONTEXT].count, DE_SYLLABLE_FEATURES);
    m.add({"a."}, 0, ".");
    int32_t features[DE_PHONEME_FEATURES];
    int size = -1;
    EXPECT_EQ(inputCoding(&m.module, *m.data, 5, *m.table, 0, size, features), 52);
    EXPECT_EQ(inputCoding(&m.module, *m.data, 2000, *m.table, 0, size, features), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(inputCoding(&m.module, *m.data, 4, *m.table, 0, size, features), 0);
    EXPECT_TRUE(m.trace.contains("*** illegal input coding type 2000 specified"));
    m.data->codings[5].count = 51;
    try {
        inputCoding(&m.module, *m.data, 5, *m.table, 0, size, features);
        FAIL() << "no error";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    EXPECT_TRUE(m.trace.contains("*** inconsistency in input encoding size: 52 != 51"));
    try {
        phonemeDurationFeatures(&m.module, *m.data->tables, *m.table, 500, 0, features);
        FAIL() << "no error";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
}

TEST(DeProsodyModel, ContextFeatures) {
    Model m;
    m.add({"d.", "e."}, 0, "|");
    m.add({"h.", "AU"}, 60, "-");
    m.add({"z.", "@."}, 0, ",");
    m.add({"a."}, 45, ".");
    int32_t f[DE_SYLLABLE_FEATURES];
    syllableContextFeatures(*m.data->tables, *m.table, 1, f);
    EXPECT_EQ(f[3], 1);                          // accent 40 or more
    EXPECT_EQ(f[5], 1);                          // the main accent of its phrase
    EXPECT_EQ(f[7], 1);                          // the sentence start before the phrase
    EXPECT_EQ(f[15], 1);                         // the phrase ends in ","
    EXPECT_EQ(f[22 + 3 * 2] + f[24 + 3 * 2], 1); // s - 1: "|", no accent
    EXPECT_EQ(f[23 + 3 * 5], 1);                 // s + 2: "."
    syllableContextFeatures(*m.data->tables, *m.table, 3, f);
    EXPECT_EQ(f[6], 1);  // main accent and the last syllable
    EXPECT_EQ(f[8], 1);  // after ","
    EXPECT_EQ(f[16], 1); // own marker "."
    for (int k = 4; k < 10; k++)
        EXPECT_EQ(f[22 + 3 * k] + f[23 + 3 * k] + f[24 + 3 * k], 0) << k; // beyond the end

    int32_t d[DE_PHONEME_FEATURES];
    // "AU" of syllable 1: a diphthong nucleus after h., before z.; accented, in a word of two.
    phonemeDurationFeatures(&m.module, *m.data->tables, *m.table, 1, 1, d);
    EXPECT_EQ(d[1], 1);      // diphthong
    EXPECT_EQ(d[10 + 0], 1); // previous: h.
    EXPECT_EQ(d[21 + 8], 1); // next: z., voiced
    EXPECT_EQ(d[44 + 1], 1); // one phoneme to the next nucleus
    EXPECT_EQ(d[48], 1);     // R = 1
    EXPECT_EQ(d[52], 1);     // one phoneme before the nucleus
    EXPECT_EQ(d[59], 0);     // the word carries an accent
    EXPECT_EQ(d[60], 3);     // accent above 30
    EXPECT_EQ(d[63], 0);     // inside the word
    // "d." at the sentence start: the absent previous phoneme counts as syllabic.
    phonemeDurationFeatures(&m.module, *m.data->tables, *m.table, 0, 0, d);
    EXPECT_EQ(d[6], 1);      // voiced plosive
    EXPECT_EQ(d[10 + 5], 1); // previous: none, looked up as the empty name
    EXPECT_EQ(d[19], 0);
    EXPECT_EQ(d[58], 1); // the next phoneme is the nucleus
    EXPECT_EQ(d[59], 1); // the word "de" has no accent
    EXPECT_EQ(d[63], 1); // word end
    phonemeDurationFeatures(&m.module, *m.data->tables, *m.table, 3, 0, d);
    EXPECT_EQ(d[63], 4);
    EXPECT_EQ(d[3], 0); // a. is not in group A (A. is): a plain syllabic phoneme
    EXPECT_EQ(d[5], 1);
}

TEST(DeTrees, QuotedNodesAreTheRoots) {
    // The root of each tree tests the feature the trees are built on.
    EXPECT_EQ(deAccentCategoryNodes[deAccentCategoryNodeCount - 1].feature, 20);
    EXPECT_EQ(deAccentCategoryNodes[deAccentCategoryNodeCount - 1].threshold, 3);
    EXPECT_EQ(dePhraseCategoryNodes[dePhraseCategoryNodeCount - 1].feature, 21);
    EXPECT_EQ(dePhraseCategoryNodes[dePhraseCategoryNodeCount - 1].threshold, -1);
    EXPECT_EQ(deProsodyTreeNodes[deProsodyTreeNodeCount - 1].feature, 16);
    EXPECT_EQ(deDurationTreeNodes[deDurationTreeNodeCount - 1].feature, 1);
    // A leaf side of a parser node, reached through its left child index of -1.
    const DeParserTreeNode node[] = {{0, 5, -1, -1, 3, 7}};
    int32_t features[DE_PARSER_FEATURES] = {5};
    EXPECT_EQ(walkParserTree(node, 1, features), 3);
    features[0] = 6;
    EXPECT_EQ(walkParserTree(node, 1, features), 7);
}

namespace {

// Runs the tree generator over a parser tree source of the given node lines; its exit status.
int compileTree(const std::string &nodes, int count, const char *outputs = "0-12") {
    const std::string base = ::testing::TempDir() + "de_tree_" + std::to_string(getpid());
    std::ofstream(base + ".txt") << "#! language: de\n#! charset: cp1252\n"
                                 << "#! tree: de_accent_category_tree\n#! form: parser\n"
                                 << "#! nodes: " << count << "\n#! features: 42\n"
                                 << "#! outputs: " << outputs << "\n"
                                 << nodes;
    const std::string generator = std::string(TESSIVANE_TEST_DATA) + "/../../tools/gen/de_trees.py";
    const std::string data = std::string(TESSIVANE_TEST_DATA) + "/../../data/de/";
    const std::string command = "python3 " + generator + " " + base + ".txt " + data +
                                "de_phrase_tree.txt " + data + "de_prosody_tree.txt " + data +
                                "de_duration_tree.txt -o " + base + ".cpp 2>/dev/null";
    const int status = std::system(command.c_str());
    std::remove((base + ".txt").c_str());
    std::remove((base + ".cpp").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(DeTrees, GeneratorChecksTheSources) {
    EXPECT_EQ(compileTree("0 19 0 -1 -1 4 4\n5 20 3 0 -1 0 12\n", 2), 0);
    struct Case {
        const char *what;
        std::string nodes;
        int count;
    };
    for (const Case &c : {
             Case{"a child that is no node", "0 19 0 -1 -1 4 4\n5 20 3 0 7 0 0\n", 2},
             Case{"a cycle", "0 19 0 5 -1 4 4\n5 20 3 0 -1 0 0\n", 2},
             Case{"a node not reached", "0 19 0 -1 -1 4 4\n1 19 0 -1 -1 4 4\n5 20 3 0 -1 0 0\n", 3},
             Case{"a feature outside the vector", "0 42 0 -1 -1 4 4\n", 1},
             Case{"a leaf value outside the range", "0 19 0 -1 -1 4 13\n", 1},
         })
        EXPECT_EQ(compileTree(c.nodes, c.count), 1) << c.what;
}
