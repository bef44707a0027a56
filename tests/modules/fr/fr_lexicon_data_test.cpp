// The French lexicon source of data/fr: every entry is well formed for the French alphabet and
// tag set, the entries the reading of French needs are there, and the words with an aspirated h
// are the ones the liaison rules refuse to link to.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/fr/fr_language.h"
#include "modules/fr/fr_liaison.h"
#include "modules/polyglot/liaison.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "support/fr_voice_data.h"

using namespace tessivane;

namespace {

std::vector<std::string> split(const std::string &text, const char *separators) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (std::string(separators).find(c) != std::string::npos)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

struct Entry {
    int line;
    std::string section; // the comment line above the entry's run
    std::vector<std::string> fields;
};

// The entries of the source, keyed by word, with the comment that heads their run.
std::map<std::string, Entry> readLexicon() {
    std::ifstream in(test::frDataPath("fr_lexicon.txt"), std::ios::binary);
    EXPECT_TRUE(in) << "data/fr/fr_lexicon.txt";
    std::map<std::string, Entry> entries;
    std::string line, section;
    bool inEntries = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line == "[entries]") {
            inEntries = true;
        } else if (!line.empty() && line[0] == '#') {
            section = line;
        } else if (inEntries && line.find('\t') != std::string::npos) {
            std::vector<std::string> fields = split(line, "\t");
            EXPECT_TRUE(entries.emplace(fields[0], Entry{number, section, fields}).second)
                << fields[0] << " given twice";
        }
    }
    return entries;
}

const std::map<std::string, Entry> &lexicon() {
    static const std::map<std::string, Entry> entries = readLexicon();
    return entries;
}

TEST(FrLexiconData, EveryReadingAndTagIsFrench) {
    PhonemeAlphabet alphabet(33);
    TagSet tagSet(frenchTagTree);
    ASSERT_GT(lexicon().size(), 400u);
    for (const auto &[word, e] : lexicon()) {
        ASSERT_GE(e.fields.size(), 4u) << "line " << e.line;
        std::vector<std::string> readings = split(e.fields[1], ";");
        std::vector<std::string> tags = split(e.fields[2], ";");
        std::vector<std::string> lemmas = split(e.fields[3], ";");
        EXPECT_EQ(tags.size(), readings.size()) << word;
        EXPECT_EQ(lemmas.size(), readings.size()) << word;
        // A group of words has one part per word, "|" between them.
        const size_t words = split(word, " ").size();
        for (const std::string &reading : readings) {
            EXPECT_EQ(split(reading, "|").size(), words) << word;
            for (const std::string &part : split(reading, "|")) {
                EXPECT_FALSE(part.empty()) << word;
                EXPECT_EQ(alphabet.checkSyntax(part.data(), part.size()), 1)
                    << word << ": " << part;
            }
        }
        for (const std::string &group : tags)
            for (const std::string &tag : split(group, "/|"))
                EXPECT_EQ(tagSet.isValid(tag.data(), tag.size()), 1) << word << ": " << tag;
    }
}

TEST(FrLexiconData, FunctionWordsCliticsAndElidedForms) {
    const char *const words[] = {
        "le", "la", "les", "l'", "un", "une", "des", "du", "au", "aux", "ce", "cet", "cette", "ces",
        "je", "j'", "tu", "il", "elle", "ils", "elles", "on", "nous", "vous", "me", "m'", "te",
        "t'", "se", "s'", "c'", "qu'", "n'", "d'", "jusqu'", "lorsqu'", "puisqu'", "\xE0", "de",
        "en", "dans", "chez", "pour", "par", "sur", "avec", "et", "ou", "mais", "que", "qui", "ne",
        "pas", "tr\xE8s", "quand",
        // the auxiliaries in their frequent forms
        "\xEAtre", "suis", "es", "est", "sommes", "\xEAtes", "sont", "\xE9tait", "\xE9taient",
        "sera", "serait", "soit", "\xE9t\xE9", "avoir", "ai", "as", "a", "avons", "avez", "ont",
        "avait", "avaient", "aura", "aurait", "ait", "eu",
        // the numbers' words and the words with an aspirated h of the checks
        "z\xE9ro", "1_", "deux", "trois", "huit", "vingt", "cent", "mille", "h\xE9ros", "haut",
        "hache", "honte", "hasard"};
    for (const char *word : words)
        EXPECT_EQ(lexicon().count(word), 1u) << word;
}

TEST(FrLexiconData, HomographsAreToldApartByTheirTags) {
    // Each word has two readings, each with tags of its own.
    const struct {
        const char *word;
        const char *readings;
        const char *tags;
    } cases[] = {
        {"est", "AI\"(T);AI\"ST", "VAeip3s;NConsm"},
        {"fils", "FIS;FIL", "NConsm/NConpm;NConpm"},
        {"couvent", "KOU\"VAN\"(T);KOU\"VE(T)", "NConsm;VOip3p/VOsp3p"},
        {"pr\xE9sident", "PREI\"ZIDAN\"(T);PREI\"ZIDE(T)", "NConsm;VOip3p/VOsp3p"},
        {"portions", "PORSYON\"(Z);PORTYON\"(Z)", "NConpf;VOii1p/VOsp1p"},
        {"as", "A(Z);AS", "VAaip2s;NConsm"},
        {"plus", "PLU(Z);PLUS", "RGn/RGc;RGq"},
        {"tous", "TOU\"(Z);TOU\"S", "DAIpm;PIpm"},
    };
    for (const auto &c : cases) {
        auto e = lexicon().find(c.word);
        ASSERT_NE(e, lexicon().end()) << c.word;
        EXPECT_EQ(e->second.fields[1], c.readings) << c.word;
        EXPECT_EQ(e->second.fields[2], c.tags) << c.word;
    }
}

// The words of the section of aspirated h must each be refused by the liaison rule that lists
// them, or a liaison would be made before them.
TEST(FrLexiconData, TheLiaisonRulesKnowEveryWordWithAnAspiratedH) {
    std::set<std::string> refused;
    for (const LiaisonRule *rule = frLiaisonRules; rule->conditions; ++rule) {
        const LiaisonCondition &c = rule->conditions[0];
        if (rule->level == 0 && (c.flags & LIAISON_OFFSET_MASK) == 1 &&
            (c.flags & LIAISON_MORE) == 0)
            for (const std::string &w : split(c.text, "/"))
                refused.insert(w);
    }
    int count = 0;
    for (const auto &[word, e] : lexicon()) {
        if (e.section.find("aspirated h") == std::string::npos)
            continue;
        EXPECT_EQ(refused.count(word), 1u) << word;
        ++count;
    }
    EXPECT_GT(count, 30);
}

// The words that the letter-to-sound rules cannot read are kept in a section of their own, after
// every other section.
TEST(FrLexiconData, TheIrregularWordsHaveTheirOwnSectionAtTheEnd) {
    std::ifstream in(test::frDataPath("fr_lexicon.txt"), std::ios::binary);
    std::string line;
    bool seen = false;
    int count = 0;
    while (std::getline(in, line)) {
        const bool heading = line.rfind("# words the rules cannot read", 0) == 0;
        count += heading;
        seen = seen || heading;
        if (seen && !line.empty() && line[0] == '#') {
            EXPECT_EQ(line.find("# Words "), std::string::npos) << line;
        }
    }
    EXPECT_EQ(count, 1);
}

} // namespace
