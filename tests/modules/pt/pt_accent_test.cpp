#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/pt/pt_accent.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::string stressed(const char *xsc, const char *multitrans = "1",
                     int encoding = TESSIVANE_CP1252) {
    test::ModuleHarness h("pt-BR");
    h.param("multitrans", multitrans);
    PtAccentModule &m = h.start<PtAccentModule>();
    LngstItem w;
    w.encoding = encoding;
    w.word = "w";
    w.xsc = xsc;
    const char *before = w.xsc.get();
    m.processItem(&w);
    std::string out = w.xsc.get();
    // A word left as it was keeps its very text.
    if (out == xsc) {
        EXPECT_EQ(w.xsc.get(), before) << xsc;
    }
    return out;
}

TEST(PtAccent, PlacesOneMarkPerSequence) {
    const struct {
        const char *xsc, *expected;
    } cases[] = {
        {"ka'za", "ka'za"},
        {"kaza", "ka'za"},
        {"irm9n\"", "irm9n\"'"},
        {"pa", "pa"},
        {"pas", "pa's"},
        {"ka,za", "ka'za"},
        {"'kaza", "ka'za"},
        {"k'a'za", "ka'za"},
        {"''kaza", "ka'za"},
        {"ka'za'", "kaza'"},
        {"gwarda\xB0Suva", "gwarda\xB0Su'va"},
        {"gwa'rda\xB0Suva", "gwa'rda\xB0Suva"},
        {"kaza\xB0", "ka'za\xB0"},
        {"ptk", "ptk"},
        // Alternatives: only the changed one is rewritten; a final ";" ends the text.
        {"kaza;ka'za", "ka'za;ka'za"},
        {"kaza;", "ka'za"},
        {"kaza;;pas", "ka'za;;pa's"},
        {"ka'za;pa", "ka'za;pa"},
        {"ka'za;", "ka'za;"},
        {"ka'za;'pas", "ka'za;pa's"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(stressed(c.xsc), c.expected) << c.xsc;
        // A sequence of one alternative is stressed alike when written as a group of one
        // branch, which is read through the graph of its sequences.
        std::string text = c.xsc;
        if (text.find(';') == std::string::npos) {
            std::string grouped = "<" + text + ">";
            std::string out = stressed(grouped.c_str());
            EXPECT_EQ(out == grouped ? text : out, c.expected) << grouped;
        }
    }
}

TEST(PtAccent, SequencesOfAGroup) {
    EXPECT_EQ(stressed("p<a+e>s", "0"), "pa's");
    std::string all = stressed("p<a+e>s", "1");
    EXPECT_NE(all, "p<a+e>s");
    EXPECT_NE(all.find("'"), std::string::npos) << all;
    EXPECT_NE(all.find('e'), std::string::npos) << all;
}

// Every sequence of a changed alternative is written back, those left as they were beside the
// stressed ones, and an alternative none changed keeps its text; one module reads the words in
// turn, so nothing of a word is carried to the next.
TEST(PtAccent, SequencesLeftAsTheyWereBesideStressedOnes) {
    const struct {
        const char *xsc, *expected;
    } cases[] = {
        {"<pa+pe>", "<pa+pe>"},
        {"<pa+pas>", "pa<+'s>"},
        {"<pas+pa>", "pa<+'s>"},
        {"<pa+pe>;<pa+pas>", "<pa+pe>;pa<+'s>"},
        {"<pa+pas>;<pa+pe>", "pa<+'s>;<pa+pe>"},
        {"p<a+e>;<ka'za+kaza>", "p<a+e>;ka'za"},
        {"pe", "pe"},
    };
    test::ModuleHarness h("pt-BR");
    h.param("multitrans", "1");
    PtAccentModule &m = h.start<PtAccentModule>();
    for (const auto &c : cases) {
        EXPECT_EQ(stressed(c.xsc), c.expected) << c.xsc;
        LngstItem w;
        w.encoding = TESSIVANE_CP1252;
        w.word = "w";
        w.xsc = c.xsc;
        m.processItem(&w);
        EXPECT_STREQ(w.xsc.get(), c.expected) << c.xsc;
    }
}

TEST(PtAccent, OtherItemsPassAndTheParameterIsRequired) {
    EXPECT_EQ(stressed("kaza", "1", TESSIVANE_UTF8), "kaza");
    test::ModuleHarness h("pt-BR");
    EXPECT_THROW(h.start<PtAccentModule>(), int);
    EXPECT_TRUE(h.trace.contains("multitrans"));
}

} // namespace
