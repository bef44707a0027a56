#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/en/en_mrpa.h"
#include "modules/en/en_ppp.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Feeds a stream written as tokens: "|" a word mark (MOT), "." a syllable mark (SLB), "!" a
// sentence end, "m" a marker, anything else a phone; returns the output the same way, a phone
// by its new label.
std::string run(const char *language, const std::vector<std::string> &tokens,
                std::string *warnings = nullptr) {
    test::ModuleHarness h(language);
    h.voiceAttribute("language");
    h.voiceAttribute("phonemes_alphabet");
    h.start<EnPppModule>();
    for (const std::string &t : tokens) {
        if (t == "|" || t == "." || t == "!") {
            auto sgm = std::make_unique<SgmItem>();
            sgm->code = t == "|" ? SGM_MOT : t == "." ? SGM_SLB : SGM_PHR;
            sgm->number = 0;
            h.feed(std::move(sgm));
        } else if (t == "m") {
            h.feed(std::make_unique<MarkerItem>());
        } else {
            auto pho = std::make_unique<PhoItem>();
            pho->label = t.c_str();
            h.feed(std::move(pho));
        }
    }
    h.flush();
    std::string out;
    for (const auto &item : h.output) {
        out += out.empty() ? "" : " ";
        if (item->type == ITEM_PHO)
            out += static_cast<const PhoItem &>(*item).label.get();
        else if (item->type == ITEM_SGM) {
            const int code = static_cast<const SgmItem &>(*item).code;
            out += code == SGM_MOT ? "|" : code == SGM_SLB ? "." : "!";
        } else {
            out += "m";
        }
    }
    if (warnings)
        *warnings = h.trace.texts(TessivaneTrace::TRACE_WARNING);
    return out;
}

std::string voice(const char *mrpa) {
    return mapMrpaLabel(nullptr, mrpa);
}

TEST(EnPpp, BritishLabelsFollowTheirNeighbours) {
    // "feel it": a dark l after the vowel of its syllable; a stop before a vowel-initial word
    // links; an initial stop after a vowel is marked.
    EXPECT_EQ(run("en-GB", {"|", ".", "f", "ii", "l", ".", "|", "|", ".", "i", "t", ".", "|"}),
              "| . " + voice("f") + " " + voice("ii") + " " + voice("ll") + " . | | . " +
                  voice("i") + " " + voice("t") + " . |");
    EXPECT_EQ(run("en-GB", {"|", ".", "a", "t", ".", "|", "|", ".", "a", ".", "|"}),
              "| . " + voice("a") + " " + voice("t$") + " . | | . " + voice("a") + " . |");
    // An onset cluster of the first syllable: "s t r".
    EXPECT_EQ(run("en-GB", {"|", ".", "s", "t", "r", "ii", ".", "|"}),
              "| . " + voice("s_") + " " + voice("_t_") + " " + voice("_r") + " " + voice("ii") +
                  " . |");
}

TEST(EnPpp, AmericanWordEdgesAndR) {
    EXPECT_EQ(run("en-US", {"|", ".", "k", "aa", "r", ".", "|"}),
              "| . " + voice("|k") + " " + voice("aa") + " " + voice("rr|") + " . |");
}

TEST(EnPpp, ItemsKeepTheirOrderWhateverTheirNumber) {
    std::vector<std::string> tokens = {"|", ".", "a"};
    for (int i = 0; i < 300; ++i)
        tokens.push_back("m");
    tokens.insert(tokens.end(), {"t", ".", "|", "!"});
    std::string expected = "| . " + voice("a");
    for (int i = 0; i < 300; ++i)
        expected += " m";
    expected += " " + voice("t") + " . | !";
    EXPECT_EQ(run("en-GB", tokens), expected);
}

TEST(EnPpp, LongLabelsAndUnmappedOnesAreReported) {
    std::string warnings;
    EXPECT_EQ(run("en-GB", {"|", ".", "abcde", "xq", ".", "|"}, &warnings), "| . abcde xq . |");
    EXPECT_EQ(warnings, "modules/english/en_ppp/en_ppp (line 237): cannot process long phoneme "
                        "name 'abcde'\n"
                        "modules/english/en_ppp/en_ppp (line 178): module should be given MRPA "
                        "labels, not TORP labels\n");
}

} // namespace
