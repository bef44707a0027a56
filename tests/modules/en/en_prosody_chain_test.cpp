/*
 * Runs the English text chain on real text and checks what the prosody makes of it. The fixture
 * compiles a small rule set and lexicon into temporary files, and a further file gives the phone
 * durations. Some tests send a sentence through cutter, tagger, parser and transcriber and then
 * call the prosody stages by hand or let the prosody module finish the chain. The others start
 * that module alone and feed it ready-made items, to see when it holds a sentence back and when it
 * lets it go. Files, parameters and voice attributes must be in place before a module is started.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
#include "modules/en/en_prosody.h"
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

// Six entries cover the seven words of the test sentence, since "the" occurs twice. Each line
// holds word, tag and phones separated by tabs, and the star stands directly before the stressed
// vowel; "the" has none.
const char *const LEXICON = "is\tVBZ\t* i z\n"
                            "the\tDT\tdh @\n"
                            "old\tJJ\t* ou l d\n"
                            "man\tNN\tm * a n\n"
                            "on\tIN\t* o n\n"
                            "bench\tNN\tb * e n ch\n";

// The process id keeps test programs that run side by side from overwriting each other's files.
// Tests within one process reuse the same names one after another.
std::string temporary(const char *name) {
    return ::testing::TempDir() + "en_prosody_chain_" + std::to_string(getpid()) + "_" + name;
}

// The English test voice's chain from the cutter to the transcriber, over the test rules and a
// lexicon of the sentence's words.
class EnProsodyChain : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running, so no test starts with missing
        // rules or a missing lexicon.
        ASSERT_TRUE(compileTransRulesSource(TESSIVANE_TEST_DATA "/../../data/en/en_test_rules.txt",
                                            rules.c_str(), &error))
            << error;
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the compiler below opens it.
        std::ofstream(source) << LEXICON;
        ASSERT_TRUE(
            compileEnLexiconSource(source.c_str(), lexicon.c_str(), "en-test-rules-1", &error))
            << error;
    }
    void TearDown() override {
        // This also runs after a failed test. The duration file is not in the list; the tests that
        // write it remove it themselves.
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
        // The modules are started in the order in which the items pass through them, each one
        // working on the output of the one before.
        h.start<EnCutterModule>();
        h.start<EnTaggerModule>();
        h.start<EnParserModule>();
        h.start<EnTranscriModule>();
        h.feed(test::cp1252Text(text));
        // Modules may hold items back until a sentence is complete, so the output is read only
        // after the flush.
        h.flush();
        for (const auto &item : h.output) {
            // The add functions are chosen by the static type, so the item has to be cast to its
            // real class first. Without the cast, words, silences and marks would go in as plain
            // items.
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

    // The same chain ending with the prosody module; its output as text, one item a line:
    // "PHO label duration pitch", "SIL duration", "SGM code value", other items by type.
    std::string speak(const char *text, const char *pauseLevel = "syntagma", bool keepWords = true,
                      std::string *trace = nullptr) {
        std::ofstream(durationFile) << durations();
        test::ModuleHarness h("en-GB");
        h.param("deaccentuate", "0");
        h.param("check", "0");
        h.param("pause.level", pauseLevel);
        h.param("lngst", keepWords ? "1" : "0");
        h.voiceAttribute("language");
        h.voiceAttribute("gender");
        h.voiceAttribute("phonemes_alphabet");
        h.file("lexiconFile", lexicon.c_str());
        h.file("transRules", rules.c_str());
        h.file("durationFile", durationFile.c_str());
        h.start<EnCutterModule>();
        h.start<EnTaggerModule>();
        h.start<EnParserModule>();
        h.start<EnTranscriModule>();
        // A failed start arrives as a thrown int. A fatal assertion cannot be used in a function
        // that returns a value, so the failure is recorded with the trace text and an empty string
        // goes back to the caller.
        try {
            h.start<EnProsodyModule>();
        } catch (int) {
            ADD_FAILURE() << h.trace.texts();
            return "";
        }
        try {
            h.feed(test::cp1252Text(text));
            h.flush();
        } catch (int code) {
            ADD_FAILURE() << code << " " << h.trace.texts();
            return "";
        }
        std::string out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_PHO) {
                const auto &pho = static_cast<const PhoItem &>(*item);
                // A phone's duration is spread over its segments, so their lengths are added up to
                // get it back.
                int length = 0;
                for (int i = 0; i < pho.segmentCount; ++i)
                    length += pho.segments[i].length;
                out += "PHO " + std::string(pho.label.get()) + " " + std::to_string(length) + " " +
                       std::to_string(pho.startValue) + "\n";
            } else if (item->type == ITEM_SIL) {
                out += "SIL " + std::to_string(static_cast<const SilItem &>(*item).duration) + "\n";
            } else if (item->type == ITEM_SGM) {
                const auto &sgm = static_cast<const SgmItem &>(*item);
                out += "SGM " + std::to_string(sgm.code) + " " + std::to_string(sgm.number) + "\n";
            } else {
                out += "ITEM " + std::to_string(item->type) + "\n";
            }
        }
        // Errors alone are handed back; warnings on the way do not count against the sentence.
        if (trace)
            *trace = h.trace.texts(TessivaneTrace::TRACE_ERROR);
        unlink(durationFile.c_str());
        return out;
    }

    // Every vowel 80 ms, every other phone 50 ms, nothing moved by strength.
    static std::string durations() {
        std::string groups;
        int count = 0;
        for (int group :
             {1, 2, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 25, 26, 27, 28, 29}) {
            // The table holds natural logarithms of milliseconds: 4.3820 is ln 80 for the vowel
            // groups from 26 up, and 3.9120 is ln 50 for the others.
            groups += std::to_string(group) + " 1 1 1 1 1 1 final stressed a onset other other " +
                      (group >= 26 ? "4.3820" : "3.9120") + " 5\n";
            ++count;
        }
        // The header states the number of groups, here 21, ahead of the groups themselves. That is
        // why they are collected and counted first and the text is put together at the end.
        return "# vowels and the rest\n:start products_model_durations\n"
               ":number_of_derived_phonetic_parameters " +
               std::to_string(count) + "\n" + groups + ":end\n";
    }

    // A prosody module alone on the harness, over the test durations, for items fed by hand.
    EnProsodyModule &startAlone(test::ModuleHarness &h, const char *pauseLevel = "syntagma") {
        // Written anew for each start, so a test may call this repeatedly in a loop and remove the
        // file once after it. The parameter for keeping the words is left unset here, and they
        // still appear in the output.
        std::ofstream(durationFile) << durations();
        h.param("pause.level", pauseLevel);
        h.voiceAttribute("language");
        h.voiceAttribute("gender");
        h.voiceAttribute("phonemes_alphabet");
        h.file("durationFile", durationFile.c_str());
        return h.start<EnProsodyModule>();
    }
    // Stands in for the work of the tagger and the transcriber: the tag and the transcription are
    // given ready-made, so a test decides exactly which phones the module receives.
    static std::unique_ptr<LngstItem> word(const char *text, const char *tag, const char *xsc) {
        auto w = std::make_unique<LngstItem>();
        w->word = text;
        w->tag = tag;
        w->xsc = xsc;
        w->encoding = 4;
        return w;
    }
    // The labels of the PHO items and the types of the other items, in order.
    static std::string kinds(const test::ModuleHarness &h) {
        // Marks, silences and markers add nothing to this text, so comparisons with it are blind
        // to them. Each entry ends with a space, which is why the expected strings do too.
        std::string out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_PHO)
                out += std::string(static_cast<const PhoItem &>(*item).label.get()) + " ";
            else if (item->type == ITEM_LNGST)
                out += "[" + std::string(static_cast<const LngstItem &>(*item).word.get()) + "] ";
            else if (item->type == ITEM_OPTIONS)
                out += "OPTIONS ";
        }
        return out;
    }

    std::string rules = temporary("rules"), source = temporary("lexicon.txt"),
                lexicon = temporary("lexicon"), durationFile = temporary("durations");
    test::ProsodyItems s;
};

TEST_F(EnProsodyChain, AYesNoQuestionIsPhrasedToItsRise) {
    gather("Is the old man on the bench?");
    int used = s.build(nullptr);
    ASSERT_EQ(s.wordNodes().size(), 7u) << s.phonemeLabels();
    // The stages are called by hand one after the other on the same lists. The count of used
    // reserve cells runs on from the build through the stages that take it, so that none of them
    // hands out a cell already in use.
    buildProsodicConstituents(nullptr, s.lists(), s.reserve, used);
    assignWordStrength(s.lists());
    placeBreaksAndAccents(s.lists(), false, s.reserve, used);
    reconcileAccents(s.lists());
    applyConnectedSpeech(nullptr, s.lists(), 826, s.reserve, used);

    for (const ANode *word : s.wordNodes())
        EXPECT_EQ(cell_get_value_type(cellkey::break_index, word->cell), KEY_INTEGER)
            << cell_pget(cellkey::text, word->cell);
    // The last syllable of the last word carries the boundary, and for a yes-no question it has to
    // be the high rise.
    const ANode *last = linked(s.wordNodes().back(), s.syllables.get()).back();
    EXPECT_EQ(cell_iget(cellkey::boundary, last->cell), BOUNDARY_H_H);
    // The pause right after the last syllable's last phoneme.
    const std::vector<ANode *> phones = linked(s.phonemes->root, s.phonemes.get());
    const ANode *end = linked(last, s.phonemes.get()).back();
    size_t at = 0;
    // Finds the position of the sentence's last phoneme in the full phoneme list. The assertion
    // after the loop makes sure that something follows it before that element is read.
    while (at < phones.size() && phones[at] != end)
        ++at;
    ASSERT_LT(at + 1, phones.size()) << s.phonemeLabels();
    EXPECT_EQ(cell_get_value_type(cellkey::silType, phones[at + 1]->cell), KEY_INTEGER);
    EXPECT_GE(cell_fget(cellkey::duration, phones[at + 1]->cell), 250);
    for (const ANode *syllable : linked(s.syllables->root, s.syllables.get())) {
        // A syllable without the key counts as unstressed. A value type of 0 means that the key is
        // absent, which is also how the missing accent is checked below.
        const int32_t stress = cell_get_value_type(cellkey::lex_stress, syllable->cell)
                                   ? cell_iget(cellkey::lex_stress, syllable->cell)
                                   : 0;
        if (stress <= 1) {
            EXPECT_EQ(cell_get_value_type(cellkey::accent, syllable->cell), 0);
        }
    }
}

TEST_F(EnProsodyChain, TheProsodyModuleWritesMarkedPhonesInStreamOrder) {
    std::string errors;
    const std::string out = speak("Is the old man on the bench?", "syntagma", true, &errors);
    EXPECT_EQ(errors, "");
    // Words open with MEL 0, MOT n, FOT 0, SLB 0 and close with SLB, MOT and a boundary.
    EXPECT_EQ(out.find("SGM 36 0\nSGM 20 0\nSGM 16 0\nSGM 10 0\nPHO i "), out.find("SGM 36"))
        << out;
    const size_t lastPhone = out.find("PHO ch ");
    ASSERT_NE(lastPhone, std::string::npos) << out;
    // The four expected lines are 9 + 9 + 9 + 8 = 35 characters long, so the cut ends exactly
    // after the pause.
    EXPECT_EQ(out.substr(out.find('\n', lastPhone) + 1, 35),
              "SGM 10 3\nSGM 20 7\nSGM 36 5\nSIL 340\n") // the question's rise and pause
        << out;
    // The LNGST items stay, and come before the phones they carried.
    const size_t firstWord = out.find("ITEM 8");
    EXPECT_NE(firstWord, std::string::npos);
    EXPECT_LT(firstWord, out.find("PHO "));
    // Every phone has the model's duration (none the default) and a voiced one a start pitch.
    size_t at = 0;
    int phones = 0;
    while ((at = out.find("PHO ", at)) != std::string::npos) {
        char label[8] = "";
        int duration = 0, pitch = 0;
        // The width of 7 leaves room for the closing NUL in the label buffer of 8.
        ASSERT_EQ(sscanf(out.c_str() + at, "PHO %7s %d %d", label, &duration, &pitch), 3);
        EXPECT_TRUE(duration >= 45 && duration <= 80) << label << " " << duration;
        // Both sides are truth values, so this checks two things at once: "ch" has no pitch, and
        // no other phone lacks one.
        EXPECT_EQ(pitch == 0, strcmp(label, "ch") == 0) << label; // the one voiceless phone
        // Moves on to the end of the line; without this the search would find the same phone again
        // and never finish.
        at = out.find('\n', at);
        ++phones;
    }
    // Counted from the lexicon: is 2, the 2, old 3, man 3, on 2, the 2, bench 4, together 18.
    EXPECT_EQ(phones, 18);

    EXPECT_EQ(speak("Is the old man on the bench?", "syntagma", false).find("ITEM 8"),
              std::string::npos);
}

TEST_F(EnProsodyChain, ItemsPassAtOnceOrGiveWayToTheModulesOwn) {
    std::ofstream(durationFile) << durations();
    test::ModuleHarness h("en-GB");
    h.param("pause.level", "punctuation");
    h.voiceAttribute("language");
    h.voiceAttribute("gender");
    h.voiceAttribute("phonemes_alphabet");
    h.file("durationFile", durationFile.c_str());
    EnProsodyModule &module = h.start<EnProsodyModule>();
    // Nothing pending: a marker goes on at once.
    h.feed(std::make_unique<MarkerItem>());
    // The marker is already out before any flush. The same count further down shows that the mark,
    // the word and the pause fed after it are being held.
    ASSERT_EQ(h.output.size(), 1u);
    EXPECT_EQ(module.pendingStage(), 0);
    // An incoming syllable mark and pause are replaced by the module's own.
    auto mark = std::make_unique<SgmItem>();
    mark->code = SGM_SLB;
    mark->number = 9;
    h.feed(std::move(mark));
    auto word = std::make_unique<LngstItem>();
    word->word = "ah";
    word->tag = "UH";
    word->xsc = "aa *";
    word->encoding = 4;
    h.feed(std::move(word));
    auto sil = std::make_unique<SilItem>();
    sil->silType = 1;
    sil->duration = 200;
    h.feed(std::move(sil));
    EXPECT_EQ(h.output.size(), 1u);
    h.flush();
    // Mark codes are shifted by 100 to keep them apart from item types in one list, so 136 stands
    // for a mark with code 36 and 110 for one with code 10.
    std::vector<int> kinds;
    for (const auto &item : h.output)
        kinds.push_back(item->type == ITEM_SGM ? 100 + static_cast<const SgmItem &>(*item).code
                                               : item->type);
    // A single pair of 110 surrounds the phone, so the syllable mark that was fed in is gone and
    // the module's own have taken its place. The word comes before its marks and the pause is
    // last.
    EXPECT_EQ(kinds, (std::vector<int>{ITEM_MARKER, ITEM_LNGST, 136, 120, 116, 110, ITEM_PHO, 110,
                                       116, 120, 136, ITEM_SIL}));
    EXPECT_EQ(static_cast<const SilItem &>(*h.output.back()).duration, 200);
    unlink(durationFile.c_str());
}

TEST_F(EnProsodyChain, AVerboseModuleDumpsTheWordsOfEachSentence) {
    std::ofstream(durationFile) << durations();
    test::ModuleHarness h("en-GB");
    // The harness gets a different module entry here. This is done before the parameters are set
    // and the module is started.
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("pause.level", "syntagma");
    h.voiceAttribute("language");
    h.voiceAttribute("gender");
    h.voiceAttribute("phonemes_alphabet");
    h.file("durationFile", durationFile.c_str());
    try {
        h.start<EnProsodyModule>();
        auto word = std::make_unique<LngstItem>();
        word->word = "ah";
        word->tag = "UH";
        word->xsc = "aa *";
        word->encoding = 4;
        h.feed(std::move(word));
        h.flush();
    } catch (int code) {
        FAIL() << code << h.trace.texts();
    }
    const std::string dump = h.trace.texts(TessivaneTrace::TRACE_OUTPUT);
    EXPECT_NE(dump.find(">>>modules/english/en_prosody/en_prosody<<<\n"), std::string::npos)
        << dump;
    // One line gathers what the stages have stored on the word: its tag, its head of 0, the phone
    // "aa", the lexical stress, the accent H* and the closing fall L-L%.
    EXPECT_NE(dump.find("'ah' -1 bi(1,0) si(2) UH(15) head(0) (s:20) pform(6) aa (l:1.200) "
                        "(s:0.600) lex_stress(3) H* 1 L-L% 4 \n"),
              std::string::npos)
        << dump;
    unlink(durationFile.c_str());
}

TEST_F(EnProsodyChain, ABadPauseLevelFailsInit) {
    std::ofstream(durationFile) << durations();
    test::ModuleHarness h("en-GB");
    h.param("pause.level", "breath");
    h.voiceAttribute("language");
    h.voiceAttribute("gender");
    h.file("durationFile", durationFile.c_str());
    // The value is checked while the module starts, so the mistake shows before any item is fed.
    // The message names the bad value as well as the two allowed ones.
    EXPECT_THROW(h.start<EnProsodyModule>(), int);
    EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR),
              "Bad value for pause.level (module m) in configuration file : breath. \n"
              "  Allowed values are: 'syntagma', 'punctuation'\n");
    unlink(durationFile.c_str());
}

TEST_F(EnProsodyChain, AFullRecordStoreForcesTheSentenceOut) {
    test::ModuleHarness h("en-GB");
    startAlone(h);
    // Words without a sentence end: the 450th fills the store, and the next one starts a new
    // sentence after the forced one has gone out whole.
    constexpr int WORDS = EnProsodyModule::ITEM_RECORDS + 10;
    try {
        for (int i = 0; i < WORDS; ++i)
            h.feed(word("ah", "UH", "* aa"));
        // Words fed alone lie outside any parse: those warnings aside, one for the full store.
        const std::string warnings = h.trace.texts(TessivaneTrace::TRACE_WARNING);
        const std::string full = "modules/english/en_prosody/en_prosody (474): too many items "
                                 "stocked, forcing processing\n";
        ASSERT_NE(warnings.find(full), std::string::npos);
        // The first and the last occurrence are at the same place, so the warning was given
        // exactly once.
        EXPECT_EQ(warnings.find(full), warnings.rfind(full));
        size_t words = 0, phones = 0;
        for (const auto &item : h.output) {
            words += item->type == ITEM_LNGST;
            phones += item->type == ITEM_PHO;
        }
        // There has been no flush yet, so what is out now is the forced sentence alone. A word has
        // one phone here, which makes both counts equal to the size of the store; the ten
        // remaining words are still waiting.
        EXPECT_EQ(words, size_t(EnProsodyModule::ITEM_RECORDS));
        EXPECT_EQ(phones, size_t(EnProsodyModule::ITEM_RECORDS));
        h.flush();
    } catch (int code) {
        FAIL() << code << " " << h.trace.texts();
    }
    EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR), "");
    std::string expected;
    for (int i = 0; i < WORDS; ++i)
        expected += "[ah] aa ";
    // After the flush the 460 words are there in their order, with none lost or doubled where the
    // forced sentence ended.
    EXPECT_EQ(kinds(h), expected);
    unlink(durationFile.c_str());
}

TEST_F(EnProsodyChain, AnOptionsItemThatChangesThePauseLevelEndsTheSentence) {
    struct Case {
        int pauses;
        bool ends;
    };
    // The module starts at "syntagma": 1 keeps it, -1 and 0 (the parameter's) leave it, 2 moves
    // to "punctuation".
    for (Case c : {Case{1, false}, {-1, false}, {0, false}, {2, true}}) {
        test::ModuleHarness h("en-GB");
        startAlone(h);
        h.feed(word("ah", "UH", "* aa"));
        auto options = std::make_unique<OptionsItem>();
        options->pauses = c.pauses;
        h.feed(std::move(options));
        // The sentence it ends goes out, with it, when the next item comes.
        h.feed(word("oh", "UH", "* ou"));
        // For the case of 2 the first word and the options item are out before the flush and "oh"
        // is still held. In the other three cases nothing has left yet, because the sentence
        // simply goes on.
        EXPECT_EQ(kinds(h), c.ends ? "[ah] aa OPTIONS " : "") << c.pauses;
        h.flush();
        // The final order is the same in all four cases; the change of level affects when the
        // items leave, not where they stand.
        EXPECT_EQ(kinds(h), "[ah] aa OPTIONS [oh] ou ") << c.pauses;
        EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR), "") << c.pauses;
    }
    unlink(durationFile.c_str());
}

TEST_F(EnProsodyChain, AVoiceChangeFlushesOnlyForAnotherGenderOrCountry) {
    struct Case {
        const char *language, *gender;
        bool flushes;
        const char *after; // the next word's phones under the new voice
    };
    // The harness voice is British, and the first case shows what does not count as a change: the
    // same country and gender under another name. The other two cases differ from it in one
    // property each, first the gender, then the country.
    for (Case c : {Case{"en-GB", "female", false, "k aa @ "},
                   {"en-GB", "male", true, "k aa @ "},
                   {"en-US", "female", true, "k aa r "}}) {
        test::ModuleHarness h("en-GB");
        VoiceSettings other;
        other.name = other.tessivanename = "other";
        other.language = other.accent = c.language;
        other.gender = c.gender;
        other.version = "1";
        // The second voice is registered before the module starts, so it is there to switch to.
        h.voices.addVoice(9, other, "/tmp");
        EnProsodyModule &module = startAlone(h);
        // A British voice drops the r before a pause; the held word goes out so when the
        // change flushes.
        h.feed(word("car", "NN", "k * aa r"));
        module.voiceChange(1);
        // A marker passes at once only when nothing waits before it.
        h.feed(std::make_unique<MarkerItem>());
        // A flushed word is spoken by the rules of the voice it was fed under, so it ends in "k aa
        // @" even when the new voice is American. Without a flush the word is still held, and the
        // marker behind it.
        EXPECT_EQ(kinds(h), c.flushes ? "[car] k aa @ " : "") << c.language << " " << c.gender;
        h.feed(word("car", "NN", "k * aa r"));
        h.flush();
        const std::string out = kinds(h);
        // Adding 6 skips "[car] " with its space, which leaves the phones of the second word
        // alone. Under the American voice it keeps its r.
        EXPECT_EQ(out.substr(out.rfind("[car]") + 6), std::string(c.after))
            << c.language << " " << c.gender;
        EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR), "");
    }
    unlink(durationFile.c_str());
}

} // namespace
