/*
 * Feeds words and pauses to the language-mapping module and compares what comes out. The module
 * rewrites the transcriptions and tags of the voice's language into those of its accent, following
 * two rule files that the tests write to a scratch directory. The LangMap fixture sets up the
 * voice, parameters and files, start() then creates the module, word() and sil() feed items, and
 * at() reads the output as text. Because a rule may look at the next word, the module holds words
 * back, so a test feeds more words, a pause or a flush before it checks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/module_registry.h"
#include "kernel/items/items.h"
#include "map_file_writer.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/services/langmap.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz/zz_language.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

// The cast matches the phoneme codes as the rules here hold them. The same symbol can have another
// code in another language, so the language number must be that of the side the rule reads.
int8_t id(int language, const char *symbol) {
    return static_cast<int8_t>(PhonemeAlphabet(language).find(symbol));
}
int8_t fr(const char *symbol) {
    return id(33, symbol);
}

// French phonemes written out in English symbols, one rule each.
std::vector<PhoneMapRule> identityRules() {
    std::vector<PhoneMapRule> rules;
    for (auto [from, to] : std::vector<std::pair<const char *, const char *>>{
             {"P", "p"}, {"A", "a"}, {"T", "t"}, {"I", "i"}, {"O", "o"}})
        rules.push_back({100, {}, {fr(from)}, {}, to});
    return rules;
}

// Two tags have a rule. NCtcsm has none on purpose: the tests use it for the pieces that are left
// out.
std::vector<TagMapRule> tagRules() {
    return {{1, {}, "NCtesm", {}, "A"}, {2, {}, "F", {}, "C"}};
}

struct LangMap {
    // The defaults map French to English with multitrans off. The rule files are written here but
    // read at start(), so a test may still overwrite one in between, as InitNeedsItsSettings does
    // with phones.map.
    explicit LangMap(const std::vector<PhoneMapRule> &phones = identityRules(),
                     const char *language = "fr-FR", const char *accent = "en-GB",
                     const char *multitrans = "0", const std::vector<TagMapRule> &tags = tagRules())
        : h(language) {
        h.voice->setAccent(accent);
        h.voiceAttribute("language");
        h.voiceAttribute("accent");
        h.param("multitrans", multitrans);
        h.file("tagmap", dir.write("tags.map", test::MapFileWriter().tagMap(tags)).c_str());
        h.file("phonemap",
               dir.write("phones.map", test::MapFileWriter(true).phoneMap(phones)).c_str());
    }
    // French and English records with the zz tag tree, which the tag rules are written in.
    static LanguageRecord zzTreeRecord(int code) {
        LanguageRecord record{};
        record.code = code;
        record.tagTree = test::zzTagTree;
        return record;
    }
    // The table is made at this call, so changes to french or english after construction still
    // count.
    LangMapModule &start() { return h.start<LangMapModule>(LanguageTable(records)); }

    // A null xsc makes a word without transcription, whose text is then "w". The tests use
    // pronType 2 for a fixed pronunciation, which keeps its transcription.
    void word(const char *xsc, const char *tag = nullptr, int pronType = -1) {
        auto w = std::make_unique<LngstItem>();
        w->word.set(xsc ? xsc : "w");
        w->xsc.set(xsc);
        w->tag.set(tag);
        w->pronType = pronType;
        h.feed(std::move(w));
    }
    void sil(int duration) {
        auto s = std::make_unique<SilItem>();
        s->duration = duration;
        h.feed(std::move(s));
    }
    // The transcription and tag of the n-th item out, "SIL" for a pause.
    std::string at(size_t n) const {
        const Item &item = *h.output.at(n);
        if (item.type == ITEM_SIL)
            return "SIL";
        const LngstItem &w = static_cast<const LngstItem &>(item);
        // "-" stands for a null transcription. A null tag adds nothing while an empty one still
        // adds " | ", so the two can be told apart.
        std::string s = w.xsc.get() ? w.xsc.get() : "-";
        if (w.tag.get())
            s += std::string(" | ") + w.tag.get();
        return s;
    }

    LanguageRecord french = zzTreeRecord(33), english = zzTreeRecord(44);
    // Points at the two members above, so a copied fixture would still refer to the records of the
    // original.
    const LanguageRecord *records[2] = {&french, &english};
    test::ScratchDir dir;
    test::ModuleHarness h;
};

} // namespace

TEST(LangMap, TheSameLanguageCodePassesEverythingUntouched) {
    // fr-FR and fr-CA share one language code, so the rules are not applied: "PATA" comes out as
    // it went in and not as "p a t a".
    LangMap m(identityRules(), "fr-FR", "fr-CA");
    LangMapModule &module = m.start();
    EXPECT_EQ(module.getLanguageCode(), module.getAccentCode());
    m.word("PATA", "NCtesm");
    m.word("TI");
    ASSERT_EQ(m.h.output.size(), 2u); // nothing held
    EXPECT_EQ(m.at(0), "PATA | NCtesm");
    EXPECT_TRUE(m.h.fifo().isEmpty());
}

TEST(LangMap, WordsWaitForTheirRightNeighbour) {
    auto rules = identityRules();
    // A before a word that starts with P; O at the end of the last word before a pause.
    rules.insert(rules.begin(), {1, {}, {fr("A")}, {{{}, 3}, {{fr("P")}, 0}}, "aa"});
    // This rule goes in front of the plain O rule, so that O becomes "oo" before a pause and "o"
    // elsewhere.
    rules.insert(rules.begin(), {2, {}, {fr("O")}, {{{}, 1}}, "oo"});
    rules.push_back({3, {}, {fr("K")}, {}, ""}); // K is dropped
    LangMap m(rules);
    m.start();
    m.word("TA");
    m.word("PA");
    EXPECT_TRUE(m.h.output.empty());
    m.word("KO");
    // The third word releases the first. "TA" stands before "PA", so its A takes the special rule
    // and gives "aa"; "PA" stands before "KO" and later gives a plain "a".
    ASSERT_EQ(m.h.output.size(), 1u);
    EXPECT_EQ(m.at(0), "t aa");
    m.sil(0); // no pause: nothing moves
    EXPECT_EQ(m.h.output.size(), 1u);
    m.sil(100);
    // The real pause releases both waiting words, the zero-length one held behind them and itself,
    // in the order they were fed.
    ASSERT_EQ(m.h.output.size(), 5u);
    EXPECT_EQ(m.at(1), "p a");
    EXPECT_EQ(m.at(2), "oo");
    EXPECT_EQ(m.at(3), "SIL");
    EXPECT_EQ(m.at(4), "SIL");
    EXPECT_TRUE(m.h.fifo().isEmpty());

    // After the pause "KO" is no longer last before one.
    m.word("KO");
    m.word("TA");
    m.h.flush();
    EXPECT_EQ(m.at(5), "o");
    EXPECT_EQ(m.at(6), "t a");
}

TEST(LangMap, TagPiecesWithoutARuleAreLeftOut) {
    LangMap m;
    m.start();
    // A separator goes with the piece after it. Here "/NCtcsm" disappears as a whole and leaves
    // "A;C"; in the next word NCtcsm goes alone and the slash before NCtesm stays, which gives
    // "/A;C".
    m.word("PA", "NCtesm/NCtcsm;F");
    m.word("PA", "NCtcsm/NCtesm;F");
    m.word(nullptr, "NCtcsm"); // no piece maps: an empty tag
    m.h.flush();
    EXPECT_EQ(m.at(0), "p a | A;C");
    EXPECT_EQ(m.at(1), "p a | /A;C");
    EXPECT_EQ(m.at(2), "- | ");
}

TEST(LangMap, EveryAlternativeAndWithMultitransEverySequenceIsMapped) {
    LangMap one;
    one.start();
    one.word("P<A+I>;TO");
    one.h.flush();
    EXPECT_EQ(one.at(0), "p a;t o");

    LangMap all(identityRules(), "fr-FR", "en-GB", "1");
    all.start();
    all.word("P<A+I>;TO");
    all.h.flush();
    EXPECT_EQ(all.at(0), "p < a + i >;t o");
}

TEST(LangMap, EmptyTargetsDeleteAndEmptySourcesInsertOncePerPlace) {
    auto rules = identityRules();
    rules.insert(rules.begin(), {1, {}, {fr("T")}, {}, ""});
    rules.insert(rules.begin(), {2, {}, {}, {}, "h"});
    LangMap m(rules);
    m.start();
    m.word("PTA");
    m.h.flush();
    // The empty source matches once at each of four places: before P, before T, before A and at
    // the end. T itself is deleted, which leaves two h side by side between p and a.
    EXPECT_EQ(m.at(0), "h p h h a h");
}

TEST(LangMap, AFixedPronunciationKeepsItsTranscription) {
    LangMap m;
    m.start();
    m.word("PA", "F", 2);
    m.h.flush();
    // The tag is still mapped, F to C; pronType 2 protects the transcription alone.
    EXPECT_EQ(m.at(0), "PA | C");
}

TEST(LangMap, EnglishTranscriptionsLoseTheirPlusSigns) {
    // Left in, the "+" would end the transcription after its first symbol.
    std::vector<PhoneMapRule> rules = {{1, {}, {id(44, "p")}, {}, "P"},
                                       {2, {}, {id(44, "a")}, {}, "A"}};
    LangMap m(rules, "en-GB", "fr-FR");
    m.start();
    m.word("p + a");
    // A fixed pronunciation is not mapped, so its plus sign stays.
    m.word("p + a", nullptr, 2);
    m.h.flush();
    EXPECT_EQ(m.at(0), "PA");
    EXPECT_EQ(m.at(1), "p + a");
}

TEST(LangMap, WordsWithNeitherTranscriptionNorTagWaitTheirTurn) {
    LangMap m;
    m.start();
    m.word("PA");
    m.word(nullptr);
    EXPECT_TRUE(m.h.output.empty());
    m.word("TA");
    EXPECT_TRUE(m.h.output.empty()); // the first word waits for "TA", the second behind it
    m.word("TI");
    // "TI" lets "PA" go, and the empty word leaves right behind it, unmapped.
    ASSERT_EQ(m.h.output.size(), 2u);
    EXPECT_EQ(m.at(0), "p a");
    EXPECT_EQ(m.at(1), "-");
    m.h.flush();
    EXPECT_EQ(m.h.output.size(), 4u);

    // After a pause, such a word passes at once.
    m.sil(50);
    m.word(nullptr);
    // Four words, the pause and this word: nothing is waiting in front of it, so it need not be
    // held.
    EXPECT_EQ(m.h.output.size(), 6u);
}

TEST(LangMap, PurgeForgetsTheWindow) {
    LangMap m;
    m.start();
    m.word("PA");
    m.word("TA");
    m.h.purge();
    EXPECT_TRUE(m.h.fifo().isEmpty());
    m.word("TI");
    m.h.flush();
    // "PA" and "TA" were still waiting and are dropped by the purge, not sent out; "TI" starts
    // afresh.
    ASSERT_EQ(m.h.output.size(), 1u);
    EXPECT_EQ(m.at(0), "t i");
}

TEST(LangMap, InitNeedsItsSettings) {
    test::ModuleHarness h;
    h.voiceAttribute("language");
    h.voiceAttribute("accent");
    EXPECT_EQ(test::thrownCode([&] { h.start<LangMapModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("Missing element <param key=\"multitrans\">"));

    LangMap noAccent;
    // Replaces the whole module configuration by one that declares the language attribute but not
    // the accent, while the voice itself still has an accent set.
    noAccent.h.config = noAccent.h.voice->addModule(20, "n", "langmap", nullptr, nullptr, nullptr,
                                                    nullptr, nullptr);
    noAccent.h.config->addParam(21, "multitrans", "1");
    noAccent.h.config->addVoiceAttribute(22, "language");
    EXPECT_EQ(test::thrownCode([&] { noAccent.start(); }), ERR_CONFIG);
    EXPECT_TRUE(noAccent.h.trace.contains("uses voice accent without declarating it"));

    LangMap badRules;
    // Same name as the file the constructor wrote, so the configured path now leads to four bytes,
    // too few for the header.
    badRules.dir.write("phones.map", "PHMA");
    EXPECT_EQ(test::thrownCode([&] { badRules.start(); }), ERR_CONFIG);
    EXPECT_TRUE(badRules.h.trace.contains("couldn't read header in file '"));
}

TEST(LangMap, TheTagTreesAreThoseOfTheRecordsOfTheVoiceLanguages) {
    // The library's table holds French by its code; with a record without tree the French tag
    // matches no rule and is left out.
    const LanguageRecord *french = findLanguageRecord(libraryLanguages(), 33);
    ASSERT_TRUE(french);
    EXPECT_EQ(findLanguageRecord(libraryLanguages(), test::ZZ_LANGUAGE_CODE), nullptr);
    EXPECT_EQ(findLanguageRecord(libraryLanguages(), 0), nullptr);
    const std::vector<TagMapRule> rules = {{1, {}, "NCtesm", {}, "NCtesf"}};
    for (bool known : {true, false}) {
        LangMap m(identityRules(), "fr-FR", "en-GB", "0", rules);
        // The empty record has neither a code nor a tag tree. The transcription is mapped in both
        // rounds, so the difference shows in the tag alone.
        m.french = known ? *french : LanguageRecord{};
        m.h.start<LangMapModule>(LanguageTable(m.records, 1));
        m.word("PATA", "NCtesm");
        m.h.flush();
        ASSERT_EQ(m.h.output.size(), 1u);
        EXPECT_EQ(m.at(0), known ? "p a t a | NCtesf" : "p a t a | ") << known;
    }
    // The test languages' table, generated in the same way, finds the zz record by its code.
    EXPECT_EQ(findLanguageRecord(testLanguages(), test::ZZ_LANGUAGE_CODE), &zzLanguage);
    // Compares addresses: both tables must lead to the same French record, not to equal copies.
    EXPECT_EQ(findLanguageRecord(testLanguages(), 33), french);
}

TEST(LangMap, BothModulesAreInTheRegistry) {
    Reporter owner(nullptr, "engine");
    ModulePtr langmap = createModule("langmap", &owner);
    // The cast checks that the name leads to the right class; for "censor" the test asks no more
    // than that a module is created.
    EXPECT_TRUE(dynamic_cast<LangMapModule *>(langmap.get()));
    ModulePtr censor = createModule("censor", &owner);
    EXPECT_TRUE(censor);
}
