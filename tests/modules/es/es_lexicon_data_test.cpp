// The Spanish lexicon source of data/es: every entry is well formed for the Spanish alphabet and
// tag set, and the entries the reading of Spanish relies on are there with their readings.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "modules/es/es_tags.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "support/test_util.h"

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
    std::vector<std::string> fields;
};

const std::string SOURCE = std::string(TESSIVANE_TEST_DATA) + "/../../data/es/es_lexicon.txt";

std::map<std::string, Entry> readLexicon() {
    std::ifstream in(SOURCE, std::ios::binary);
    EXPECT_TRUE(in) << "data/es/es_lexicon.txt";
    std::map<std::string, Entry> entries;
    std::string line;
    bool inEntries = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line == "[entries]") {
            inEntries = true;
        } else if (inEntries && !line.empty() && line[0] != '#' &&
                   line.find('\t') != std::string::npos) {
            std::vector<std::string> fields = split(line, "\t");
            EXPECT_TRUE(entries.emplace(fields[0], Entry{number, fields}).second)
                << fields[0] << " given twice";
        }
    }
    return entries;
}

const std::map<std::string, Entry> &lexicon() {
    static const std::map<std::string, Entry> entries = readLexicon();
    return entries;
}

TEST(EsLexiconData, TheSourceCompiles) {
    test::ScratchDir dir;
    std::string error;
    EXPECT_TRUE(compileLexiconSource(SOURCE, dir.path + "/es.lex", &error)) << error;
}

TEST(EsLexiconData, EveryReadingAndTagIsSpanish) {
    PhonemeAlphabet alphabet(34);
    TagSet tagSet(spanishTagTree);
    ASSERT_GT(lexicon().size(), 400u);
    for (const auto &[word, e] : lexicon()) {
        ASSERT_GE(e.fields.size(), 4u) << "line " << e.line;
        std::vector<std::string> readings = split(e.fields[1], ";");
        std::vector<std::string> tags = split(e.fields[2], ";");
        EXPECT_EQ(tags.size(), readings.size()) << word;
        for (const std::string &reading : readings) {
            EXPECT_FALSE(reading.empty()) << word;
            EXPECT_EQ(alphabet.checkSyntax(reading.data(), reading.size()), 1)
                << word << ": " << reading;
        }
        for (const std::string &group : tags)
            for (const std::string &tag : split(group, "/"))
                EXPECT_EQ(tagSet.isValid(tag.data(), tag.size()), 1) << word << ": " << tag;
        // Keys are looked up folded to small letters.
        for (char c : word)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << word;
    }
}

TEST(EsLexiconData, AccentPairsPiecesAbbreviationsAndIrregularReadings) {
    const struct {
        const char *word;
        const char *readings;
        const char *tags;
    } cases[] = {
        // the written accent tells a stressed word from its unstressed twin
        {"t\xFA", "TUU\"", "PA2s."},
        {"tu", "TU", "DAOs."},
        {"\xE9l", "EE\"L", "PA3sm"},
        {"el", "EL", "DACsm"},
        {"s\xED", "SII\"", "RG."},
        {"si", "SI", "CS"},
        {"m\xE1s", "MAA\"S", "RG."},
        {"mas", "MAS", "CC"},
        // function words keep their unstressed readings
        {"de", "DE", "SP"},
        {"y", "I", "CC"},
        {"muy", "MUJ", "RGm"},
        // the pieces the number and time readers write
        {"_de", "DE", "SP"},
        {"_hora", "ORA", "NCocsf"},
        {"_200", "DOSZJENTOS;DOSZJENTAS", "DDIpm;DDIpf"},
        {"_500", "KINJENTOS;KINJENTAS", "DDIpm;DDIpf"},
        {"_900", "NOBEZJENTOS;NOBEZJENTAS", "DDIpm;DDIpf"},
        // abbreviations and readings the letters do not give
        {"sr.", "SENN\"OR", "NCocsm"},
        {"dra.", "DOKTORA", "NCocsf"},
        // one stress for each word an abbreviation stands for, where its letters cannot say
        {"ee.uu.", "ESTAA\"DOSUNII\"DOS", "NPoe.."},
        {"uds.", "USTEE\"DES", "PA3p."},
        {"m\xE9xico", "MEE\"XIKO", "NPoe.."},
        {"jazz", "YAS", "NCocsm"},
        // plurals in -es carry the gender their ending does not show
        {"pa\xEDses", "PAII\"SES", "NCocpm"},
        {"hoteles", "OTELES", "NCocpm"},
        {"flores", "FLORES", "NCocpf"},
    };
    for (const auto &c : cases) {
        auto e = lexicon().find(c.word);
        ASSERT_NE(e, lexicon().end()) << c.word;
        EXPECT_EQ(e->second.fields[1], c.readings) << c.word;
        EXPECT_EQ(e->second.fields[2], c.tags) << c.word;
    }
    // Every hundred the readers write has its piece.
    for (char d = '1'; d <= '9'; d++)
        EXPECT_EQ(lexicon().count(std::string("_") + d + "00"), 1u) << d;
}

} // namespace
