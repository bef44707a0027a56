#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_connected_speech.h"
#include "modules/en/en_cutter.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_parser.h"
#include "modules/en/en_prosodic_constituents.h"
#include "modules/en/en_prosody_phrasing.h"
#include "modules/en/en_rules_source.h"
#include "modules/en/en_tagger.h"
#include "modules/en/en_transcri.h"
#include "support/cut_tokens.h"
#include "support/en_prosody_items.h"
#include "support/module_harness.h"

using namespace tessivane;
using test::linked;

namespace {

const char *const LEXICON = "is\tVBZ\t* i z\n"
                            "the\tDT\tdh @\n"
                            "old\tJJ\t* ou l d\n"
                            "man\tNN\tm * a n\n"
                            "on\tIN\t* o n\n"
                            "bench\tNN\tb * e n ch\n";

std::string temporary(const char *name) {
    return ::testing::TempDir() + "en_prosody_chain_" + std::to_string(getpid()) + "_" + name;
}

// The English test voice's chain from the cutter to the transcriber, over the test rules and a
// lexicon of the sentence's words.
class EnProsodyChain : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compileTransRulesSource(TESSIVANE_TEST_DATA "/../../data/en/en_test_rules.txt",
                                            rules.c_str(), &error))
            << error;
        std::ofstream(source) << LEXICON;
        ASSERT_TRUE(
            compileEnLexiconSource(source.c_str(), lexicon.c_str(), "en-test-rules-1", &error))
            << error;
    }
    void TearDown() override {
        for (const std::string &p : {rules, source, lexicon})
            unlink(p.c_str());
    }

    // The items of the chain for the text, gathered as the prosody intake does.
    void gather(const char *text) {
        test::ModuleHarness h("en-GB");
        h.param("deaccentuate", "0");
        h.param("check", "0");
        h.voiceAttribute("language");
        h.file("lexiconFile", lexicon.c_str());
        h.file("transRules", rules.c_str());
        h.start<EnCutterModule>();
        h.start<EnTaggerModule>();
        h.start<EnParserModule>();
        h.start<EnTranscriModule>();
        h.feed(test::cp1252Text(text));
        h.flush();
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST)
                s.add(static_cast<const LngstItem &>(*item));
            else if (item->type == ITEM_SIL)
                s.add(static_cast<const SilItem &>(*item));
            else if (item->type == ITEM_SGM)
                s.add(static_cast<const SgmItem &>(*item));
            else
                s.add(*item);
        }
    }

    std::string rules = temporary("rules"), source = temporary("lexicon.txt"),
                lexicon = temporary("lexicon");
    test::ProsodyItems s;
};

TEST_F(EnProsodyChain, AYesNoQuestionIsPhrasedToItsRise) {
    gather("Is the old man on the bench?");
    int used = s.build(nullptr);
    ASSERT_EQ(s.wordNodes().size(), 7u) << s.phonemeLabels();
    buildProsodicConstituents(nullptr, s.lists(), s.reserve, used);
    assignWordStrength(s.lists());
    placeBreaksAndAccents(s.lists(), false, s.reserve, used);
    reconcileAccents(s.lists());
    applyConnectedSpeech(nullptr, s.lists(), 826, s.reserve, used);

    for (const ANode *word : s.wordNodes())
        EXPECT_EQ(cell_get_value_type(cellkey::break_index, word->cell), KEY_INTEGER)
            << cell_pget(cellkey::text, word->cell);
    const ANode *last = linked(s.wordNodes().back(), s.syllables.get()).back();
    EXPECT_EQ(cell_iget(cellkey::boundary, last->cell), BOUNDARY_H_H);
    // The pause right after the last syllable's last phoneme.
    const std::vector<ANode *> phones = linked(s.phonemes->root, s.phonemes.get());
    const ANode *end = linked(last, s.phonemes.get()).back();
    size_t at = 0;
    while (at < phones.size() && phones[at] != end)
        ++at;
    ASSERT_LT(at + 1, phones.size()) << s.phonemeLabels();
    EXPECT_EQ(cell_get_value_type(cellkey::silType, phones[at + 1]->cell), KEY_INTEGER);
    EXPECT_GE(cell_fget(cellkey::duration, phones[at + 1]->cell), 250);
    for (const ANode *syllable : linked(s.syllables->root, s.syllables.get())) {
        const int32_t stress = cell_get_value_type(cellkey::lex_stress, syllable->cell)
                                   ? cell_iget(cellkey::lex_stress, syllable->cell)
                                   : 0;
        if (stress <= 1) {
            EXPECT_EQ(cell_get_value_type(cellkey::accent, syllable->cell), 0);
        }
    }
}

} // namespace
