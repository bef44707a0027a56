#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique.h"
#include "modules/pt/pt_language.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// The lexique base over the Portuguese record, with the engine's generic codings.
class PtRecordLexique : public LexiqueModule {
public:
    explicit PtRecordLexique(const Reporter *owner)
        : LexiqueModule(owner, portugueseLanguage, &builtinLexiconCodings().codings()) {}
};

// The tags of an infinitive base: the infinitive and the forms spelt as it is.
#define INFINITIVE "V.n/V.sf1s/V.sf3s/V.sf4s/V.z1s/V.z3s/V.z4s"

// The words through the lexique with a lexicon of three infinitives, each word that left as
// "word|tags|lemma"; trace gets the lexique's trace.
std::vector<std::string> lexique(const std::vector<const char *> &words, std::string &trace) {
    test::ScratchDir dir;
    std::string source = "[header]\ntransrules = Wed Mar 22 18:27:08 2017\n"
                         "tagrules = Wed Mar 22 18:26:31 2017\npronounce = 26239 $\n[entries]\n"
                         "dormir\tdurm'ir\t" INFINITIVE "\tdormir\n"
                         "chegar\tS@g'ar\t" INFINITIVE "\tchegar\n"
                         "pedir\tp@d'ir\t" INFINITIVE "\tpedir\n";
    std::string out = dir.path + "/pt.lex";
    std::string error;
    EXPECT_TRUE(compileLexiconSource(dir.write("pt.lex.txt", source), out, &error)) << error;
    test::ModuleHarness h("pt-BR");
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.file("lexiconFile", out.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "0");
    h.start<PtRecordLexique>();
    for (const char *text : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        h.feed(std::move(w));
    }
    h.flush();
    trace = h.trace.texts();
    std::vector<std::string> left;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        if (w.word)
            left.push_back(std::string(w.word.get()) + "|" + (w.tag ? w.tag.get() : "") + "|" +
                           (w.lemma ? w.lemma.get() : ""));
    }
    return left;
}

// The verb forms of the sentence and two more find their infinitives in the lexicon through the
// scanner's records, and take the derived tags and the infinitive as lemma. The regular
// perfect forms "chegou" and "pediu" are in no relation (the models list a perfect form only
// where its spelling changes), so they stay without analysis here.
TEST(PtLexiqueMorph, VerbFormsGetTheirInfinitivesAsLemmas) {
    std::string trace;
    std::vector<std::string> left =
        lexique({"N\xF3s",
                 "dorm\xED"
                 "amos",
                 "quando", "ele", "chegou", "e", "pediu", "chegava", "pedimos"},
                trace);
    ASSERT_EQ(left.size(), 9u);
    EXPECT_EQ(left[1], "dorm\xED"
                       "amos|V.ii1p|dormir");
    EXPECT_EQ(left[7], "chegava|V.ii1s/V.ii3s/V.ii4s|chegar");
    EXPECT_EQ(left[8], "pedimos|V.ip1p/V.is1p|pedir");
    // dormíamos by "íamos" on the infinitive base (line 2933), chegava and pedimos by their
    // models' infinitive rows.
    for (const char *applied :
         {"(2933): rule applied with 'dormir'", "(305): rule applied with 'chegar'",
          "(1536): rule applied with 'pedir'"})
        EXPECT_NE(trace.find(applied), std::string::npos) << applied << "\n" << trace;
    for (size_t i : {4u, 6u})
        EXPECT_EQ(left[i].substr(left[i].size() - 2), "||") << left[i];
}

} // namespace
