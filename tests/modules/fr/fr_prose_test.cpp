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

using namespace tessivane;

namespace {

constexpr char kVoice[] = TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml";

bool hasLetterOrDigit(const std::string &text) {
    for (unsigned char c : text)
        if (c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
            return true;
    return false;
}

// What is wrong with a token, or "": a word without a reading, or a mark that the cutter could
// not place and that is no dash (the dashes of dialogue and of ranges are read as pauses).
std::string fault(const tools::WordReading &t) {
    if (!t.word.empty())
        return hasLetterOrDigit(t.word) && t.xsc.empty() ? "no reading: " + t.word : "";
    if (t.comment.find("_GARBAGE_") == std::string::npos)
        return "";
    const std::string dashes[] = {"\xE2\x80\x93", "\xE2\x80\x94", "-"}; // en and em dash, hyphen
    for (const std::string &d : dashes)
        if (t.punct == d)
            return "";
    return "mark left unread: " + t.punct;
}

// The suite's reader and trace: the reader gives the marks too, each with the cutter's comment.
class FrProse : public test::G2pSuite<kVoice> {
protected:
    static int warnings() { return trace.counts[TessivaneTrace::TRACE_WARNING]; }
};

TEST_F(FrProse, AThousandSentencesReadWithoutAMessageAndWithAReadingForEveryToken) {
    ASSERT_TRUE(loaded);
    const std::vector<std::string> lines =
        test::readDataLines(TESSIVANE_TEST_DATA "/fr/prose_1000.txt");
    ASSERT_EQ(lines.size(), 1000u);
    std::string failures;
    size_t failed = 0, words = 0;
    for (const std::string &line : lines) {
        const int errorsBefore = errors(), warningsBefore = warnings();
        std::string faults;
        std::vector<tools::WordReading> tokens;
        read(line, tokens);
        for (const tools::WordReading &t : tokens) {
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
