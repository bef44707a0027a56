#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/dje/dje_numbers.h"
#include "modules/polyglot/reading_list.h"

using namespace tessivane;

namespace {

// The pieces as "text [span]" joined by " · ": "–" for a piece without text, no brackets for a
// piece without span.
std::string spans(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " · ";
        out += p->output && p->outputLength ? std::string(p->output, p->outputLength) : "–";
        if (p->input)
            out += " [" + std::string(p->input, p->inputLength) + "]";
    }
    return out;
}

std::string words(const ReadingList &list) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++)
        out += (i ? " " : "") + std::string(getReadingPiece(list, i)->output);
    return out;
}

} // namespace

TEST(DjeNumbers, CardinalsAndOrdinals) {
    const struct {
        const char *text;
        int flags;
        const char *words;
    } cases[] = {
        {"0", 0, "yáamò"},
        {"11", 0, "ìwáy cìndî fó"},
        {"12", 0, "ìwáy cìndî hínká"},
        {"99", 0, "wáyyággà cìndî yággà"},
        {"105", 0, "zàngú ǹdá ìgú"},
        {"200", 0, "zàngú hínká"},
        {"1990", 0, "zàmbár fó ǹdá zàngú yággà ǹdá wáyyággà"},
        {"2500", 0, "zàmbár hínká ǹdá zàngú gú"},
        {"10000", 0, "zàmbár wáy"},
        {"1000000", 0, "mìlyô fó"},
        {"1000000000", 0, "mìlyáarù fó"},
        // The power word comes before its multiplier, which is read with its own powers.
        {"999999999999999", 0,
         "mìlyáarù zàmbár zàngú yággà ǹdá wáyyággà cìndî yággà ǹdá zàngú yággà ǹdá wáyyággà "
         "cìndî yággà ǹdá mìlyô zàngú yággà ǹdá wáyyággà cìndî yággà ǹdá zàmbár zàngú yággà ǹdá "
         "wáyyággà cìndî yággà ǹdá zàngú yággà ǹdá wáyyággà cìndî yággà"},
        {"1000000000000000", 0,
         "àfó , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò , yáamò "
         ", yáamò , yáamò , yáamò , yáamò , yáamò"},
        {"12", DJE_ORDINAL, "ìwáy cìndî hìnkànté"},
        {"21", DJE_ORDINAL, "wárânká cìndî fànté"},
        {"20", DJE_ORDINAL, "wárânkànté"},
        {"30", DJE_ORDINAL | DJE_A_FORM, "wárânzàntǎ"},
        {"100", DJE_ORDINAL, "zàngànté"},
        {"1000", DJE_ORDINAL, "zàmbàrànté"},
        {"2000", DJE_ORDINAL, "zàmbár hìnkànté"},
        {"10", DJE_ORDINAL | DJE_COMPOUND, "wáyànté"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        EXPECT_GT(dje_readCardinal(nullptr, list, list.inputCopy, list.inputLength, c.flags), 0);
        EXPECT_EQ(words(list), c.words);
    }
    ReadingList list;
    setReadingInput(list, "1a", 2);
    EXPECT_EQ(dje_readCardinal(nullptr, list, list.inputCopy, 2, 0), 0);
    EXPECT_EQ(dje_readCardinal(nullptr, list, list.inputCopy, 0, 0), 0);
}

// Skipped zeros join the next word; zeros after a multiplier lengthen its span.
TEST(DjeNumbers, Spans) {
    const struct {
        const char *text;
        int flags;
        const char *spans;
    } cases[] = {
        {"007", 0, "íyyè [007]"},
        {"105", 0, "zàngú [10] · ǹdá · ìgú [5]"},
        {"200", 0, "zàngú · hínká [200]"},
        {"2500", 0, "zàmbár · hínká [2] · ǹdá · zàngú · gú [500]"},
        {"1000", DJE_ORDINAL, "zàmbàrànté [1000]"},
        {"0001000000000000000", 0,
         "àfó [0001] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · "
         "yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · "
         "yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · yáamò [0] · , · "
         "yáamò [0]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        dje_readCardinal(nullptr, list, list.inputCopy, list.inputLength, c.flags);
        EXPECT_EQ(spans(list), c.spans);
    }
}

TEST(DjeNumbers, DigitGroups) {
    const struct {
        const char *text;
        size_t group;
        const char *spans;
    } cases[] = {
        {"007", 1, "yáamò [0] · , · yáamò [0] · , · íyyè [7]"},
        {"0123", 4, "yáamò [0] · zàngú [1] · ǹdá · wárânká [2] · cìndî · hínzà [3]"},
        {"12345", 3,
         "zàngú [1] · ǹdá · wárânká [2] · cìndî · hínzà [3] · , · wáytáací [4] · "
         "cìndî · gú [5]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ReadingList list;
        setReadingInput(list, c.text, std::strlen(c.text));
        EXPECT_GT(dje_readDigitGroups(nullptr, list, list.inputCopy, list.inputLength, c.group), 0);
        EXPECT_EQ(spans(list), c.spans);
    }
}
