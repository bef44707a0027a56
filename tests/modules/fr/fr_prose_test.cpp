// A thousand sentences of mixed everyday French (tests/data/fr/prose_1000.txt) read through the
// full chain of the French test voice: none gives an error or a warning, every word token (one
// with a letter or a digit) gets a reading, and no sign is passed on unread as a mark the cutter
// could not place (the sign of multiplication, a unit's power ...). Loanwords and foreign names
// of the news read as French speakers say them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/g2p_suite.h"
#include "tessivane/items.h"

using namespace tessivane;

namespace {

constexpr char kVoice[] = TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml";

// One LNGST item leaving the chain: a word with its reading, or a mark with the cutter's comment.
struct Token {
    std::string word, xsc, punct, comment;
};

class TokenCollector : public OutputBinary {
public:
    explicit TokenCollector(std::vector<Token> &tokens)
        : OutputBinary(TESSIVANE_PCM, 24000, BINARY_ITEMS), tokens(tokens) {}
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, bytes > 0 ? static_cast<size_t>(bytes) : 0);
        while (items.next()) {
            if (items.type() != TESSIVANE_ITEM_LNGST)
                continue;
            ItemBodyReader body = items.fields();
            int32_t encoding = 0;
            std::string fields[10]; // word lemma punct eos tag xsc phonetic bracket comment input
            if (!body.readInt32(encoding))
                return 1;
            for (auto &field : fields)
                if (!body.readString(field))
                    return 1;
            tokens.push_back({fields[0], fields[5], fields[2], fields[8]});
        }
        return items.failed() ? 1 : 0;
    }

private:
    std::vector<Token> &tokens;
};

bool hasLetterOrDigit(const std::string &text) {
    for (unsigned char c : text)
        if (c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
            return true;
    return false;
}

// What is wrong with a token, or "": a word without a reading, or a mark that the cutter could
// not place and that is no dash (the dashes of dialogue and of ranges are read as pauses).
std::string fault(const Token &t) {
    if (!t.word.empty())
        return hasLetterOrDigit(t.word) && t.xsc.empty() ? "no reading: " + t.word : "";
    if (t.comment.find("_GARBAGE_") == std::string::npos)
        return "";
    const std::string dashes[] = {"\x96", "\x97", "-"}; // en and em dash in cp1252, hyphen
    for (const std::string &d : dashes)
        if (t.punct == d)
            return "";
    return "mark left unread: " + t.punct;
}

// The suite's library and trace, and an engine of its own that passes the marks on too.
class FrProse : public test::G2pSuite<kVoice> {
protected:
    static void SetUpTestSuite() {
        G2pSuite::SetUpTestSuite();
        engine = new TessivaneEngine;
        engineLoaded = engine->loadVoice(kVoice) >= 0;
    }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
        G2pSuite::TearDownTestSuite();
    }
    static std::vector<Token> tokensOf(const std::string &text) {
        std::vector<Token> tokens;
        tools::TextSource input(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
        TokenCollector out(tokens);
        EXPECT_EQ(engine->speak(input, out), 0) << text;
        return tokens;
    }
    static int warnings() { return trace.counts[TessivaneTrace::TRACE_WARNING]; }
    inline static TessivaneEngine *engine = nullptr;
    inline static bool engineLoaded = false;
};

TEST_F(FrProse, AThousandSentencesReadWithoutAMessageAndWithAReadingForEveryToken) {
    ASSERT_TRUE(loaded && engineLoaded);
    const std::vector<std::string> lines =
        test::readDataLines(TESSIVANE_TEST_DATA "/fr/prose_1000.txt");
    ASSERT_EQ(lines.size(), 1000u);
    std::string failures;
    size_t failed = 0, words = 0;
    for (const std::string &line : lines) {
        const int errorsBefore = errors(), warningsBefore = warnings();
        std::string faults;
        for (const Token &t : tokensOf(line)) {
            words += !t.word.empty();
            const std::string f = fault(t);
            if (!f.empty())
                faults += "    " + f + "\n";
        }
        if (const int newErrors = errors() - errorsBefore)
            faults += "    " + std::to_string(newErrors) + " error message(s)\n";
        if (const int newWarnings = warnings() - warningsBefore)
            faults += "    " + std::to_string(newWarnings) + " warning(s)\n";
        if (faults.empty())
            continue;
        ++failed;
        failures += "  " + line + "\n" + faults;
    }
    printf("French prose: %zu sentences, %zu words, %zu sentences with a fault\n%s", lines.size(),
           words, failed, failures.c_str());
    EXPECT_EQ(failed, 0u);
}

// The lexicon's readings of loanwords and foreign names, written as in a text: capitalised,
// hyphenated, in the plural and after a word that links to them.
TEST_F(FrProse, LoanwordsAndForeignNamesReadAsFrenchSpeakersSayThem) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *text, *word, *reading;
    } cases[] = {
        {"Il travaille chez Google depuis deux ans.", "Google", "GOU\"GOE\"L"},
        {"Une start-up nantaise a lev\xC3\xA9 des fonds.", "start-up", "STARTOE\"P"},
        {"Les start-ups innovent.", "start-ups", "STARTOE\"P"},
        {"Le nouvel iPhone sort en septembre.", "iPhone", "AYFONE"},
        {"Il regarde Netflix le soir.", "Netflix", "NAI\"TFLIKS"},
        {"Joe Biden a re\xC3\xA7u Angela Merkel \xC3\xA0 Washington.", "Washington",
         "WACH\"ING\"TON"},
        {"Vladimir Poutine a parl\xC3\xA9 \xC3\xA0 Donald Trump.", "Poutine", "POU\"TIN"},
        {"Vladimir Poutine a parl\xC3\xA9 \xC3\xA0 Donald Trump.", "Trump", "TROE\"MP"},
        {"Une pi\xC3\xA8"
         "ce de Shakespeare.",
         "Shakespeare", "CH\"AI\"KSPIR"},
        {"Michael Jackson chantait.", "Michael", "MAYKOE\"L"},
        {"Michael Jackson chantait.", "Jackson", "DJAKSON"},
        {"Beyonc\xC3\xA9 chante ce soir.", "Beyonc\xC3\xA9", "BEI\"YON\"SEI\""},
        {"Des emails arrivent.", "emails", "ZIMAI\"L"},
        {"Le manager a un meeting.", "meeting", "MITING\""},
        {"Il a pass\xC3\xA9 le week-end \xC3\xA0 Lyon.", "week-end", "WIKAI\"ND"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        read(c.text, words);
        const auto w = std::find_if(words.begin(), words.end(),
                                    [&](const tools::WordReading &r) { return r.word == c.word; });
        ASSERT_NE(w, words.end()) << c.word << " in " << c.text;
        EXPECT_EQ(w->xsc, c.reading) << c.word << " in " << c.text;
    }
}

} // namespace
