/*
 * Runs one sentence through the cutter and then each cut word through the tag scanner and the
 * morphology scanner. The tags are compared as a whole text, while the morphology results are
 * searched for one expected rule and the word it proposes. Both scanners read the same framed
 * buffer, and the candidate words are rebuilt here from the rule records.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_cutter.h"
#include "modules/pt/pt_morph_scanner.h"
#include "modules/pt/pt_tag_scanner.h"
#include "modules/pt/pt_tags.h"
#include "support/cut_tokens.h"

using namespace tessivane;

namespace {

// The cut words of a sentence through both drivers: each word's tags ("-" for none) and the
// candidates its analyses propose.
TEST(PtWords, ACutSentenceThroughBothDrivers) {
    test::Tokens tokens = test::cutTokens<PtCutterModule>("O presidente Oberhausen comprou livr\xF5"
                                                          "es",
                                                          "pt-PT");
    // The loop below indexes the expected rows by token number, so a different count has to stop
    // the test here.
    ASSERT_EQ(tokens.size(), 5u);
    struct Word {
        const char *word, *tags;
        // The rule's index in the table from ptMorphTable.
        int code;
        const char *candidate;
    };
    const Word expected[] = {
        {"O", "NP.n..", 4242, "aeroO"},
        {"presidente", "AQ.ns./NCons.", 8, "presidenta"},
        {"Oberhausen", "NP.n.._deu", 18, "Oberhausens"},
        {"comprou", "-", 4271, "mprou"}, // the removal of "co"
        {"livr\xF5"
         "es",
         "NConpm", 27, "livr\xE3o"},
    };
    TagSet tagSet(portugueseTagTree);
    Reporter module{nullptr, 1, nullptr, "pt_lexique"};
    for (size_t i = 0; i < tokens.size(); i++) {
        const Word &e = expected[i];
        std::string word = tokens[i].substr(0, tokens[i].find(' '));
        ASSERT_EQ(word, e.word);
        // The length 3 is needed because a string built from the bare literal would end at its
        // first NUL. The size given to the scanners leaves out this line end and the NULs.
        std::string buffer = word + std::string("\n\0\0", 3);
        std::string tags;
        size_t size = 0;
        pt_runTagScanner(buffer.data(), word.size(), &tags, &size, &tagSet, 0, &module);
        EXPECT_EQ(tags.empty() ? "-" : tags, e.tags) << word;

        LexResultList list;
        list.table = ptMorphTable();
        pt_runMorphScanner(buffer.data(), word.size(), list);
        bool found = false;
        for (const LexResult &r : list.results) {
            const MorphRule &m = *r.record;
            // The bytes before this point stay, the replacement follows (its first byte is its
            // length), then the word resumes after the removed bytes. For "comprou" nothing is
            // kept or inserted and two bytes go, leaving "mprou". The min keeps substr from
            // throwing when a removal reaches past the word's end.
            size_t kept = r.position + m.offset;
            std::string candidate =
                word.substr(0, kept) +
                std::string(reinterpret_cast<const char *>(m.replacement) + 1, m.replacement[0]) +
                word.substr(std::min(word.size(), kept + m.removed));
            // Rule and candidate must agree in the same result; other results may propose other
            // words.
            found |= r.record - list.table == e.code && candidate == e.candidate;
        }
        EXPECT_TRUE(found) << word << " by " << e.code;
    }
}

} // namespace
