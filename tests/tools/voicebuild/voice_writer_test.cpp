/*
 * Checks the voice builder from its planning steps up to voices that speak. The early tests call
 * the cell planner and the phone aligner directly on phoneme lists read from the data folders. The
 * SyntheticVoice fixture then writes a bootstrap voice with no prompts, reads four texts through
 * its analysis voice, makes recordings from those readings and builds five full voices in one
 * scratch folder. Its tests share these voices and just read them: they open the dictionary files,
 * compare bytes between runs and synthesise speech. The order inside the suite's setup matters, as
 * the prompts can't exist before the bootstrap voice.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

#include "kernel/core/reporter.h"
#include "kernel/text/language_tag.h"
#include "modules/select/dico.h"
#include "modules/select/unit_descriptor.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "tools/voicebuild/inventory.h"
#include "tools/voicebuild/prosody_fit.h"
#include "tools/voicebuild/synthetic_work.h"
#include "tools/voicebuild/voice_writer.h"

using namespace tessivane;
using namespace tessivane::test;
using namespace tessivane::voicebuild;

namespace {

// Both paths start from macros set by the build. The phoneme list comes from the source data,
// while the lexicon lies in the build folder and so has to be built before the fixture runs.
const std::string frData = std::string(TESSIVANE_TEST_DATA) + "/../../data/fr";
const std::string frLexicon = std::string(TESSIVANE_BUILD_DIR) + "/voices-test/fr/fr_lexicon.lex";

// The French voice's recipe, whose substitutes and text chain the tests use.
const VoiceRecipe &frenchRecipe() {
    // The recipe is read once, at the first call, and later callers share that object. A failed
    // read is reported in whichever test called first; the others then get the recipe as the
    // reader left it.
    static const VoiceRecipe recipe = [] {
        VoiceRecipe r;
        std::string error;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so can't
        // be used in a function or lambda that returns one.
        EXPECT_TRUE(readVoiceRecipe(
            std::string(TESSIVANE_TEST_DATA) + "/../../voices/fr-prompts/recipe.txt", r, error))
            << error;
        return r;
    }();
    return recipe;
}

std::vector<VoicePhoneme> frenchPhonemes() {
    std::vector<VoicePhoneme> phonemes;
    std::string error;
    // A failed read marks the test as failed but still returns the list, so callers that index
    // into it check for themselves or count on the entries being there.
    EXPECT_TRUE(readVoicePhonemes(frData + "/phonemes.txt", phonemes, error)) << error;
    return phonemes;
}

// Keeps the order of the list, so an index found by indexIn in the voice phonemes is also valid in
// the inventory and in the cell numbers made from it.
std::vector<InventoryPhoneme> inventoryOf(const std::vector<VoicePhoneme> &phonemes) {
    std::vector<InventoryPhoneme> out;
    for (const VoicePhoneme &ph : phonemes)
        out.push_back({ph.name, ph.phonemeClass, ph.subclass});
    return out;
}

int indexIn(const std::vector<VoicePhoneme> &phonemes, const std::string &name) {
    for (size_t i = 0; i < phonemes.size(); ++i)
        if (phonemes[i].name == name)
            return static_cast<int>(i);
    // An unknown name fails the test, but index 0 is returned so that the caller's arithmetic
    // stays in range for a list with at least one phoneme.
    ADD_FAILURE() << "no phoneme " << name;
    return 0;
}

TEST(VoicePhonemes, TheSilenceIsThePauseThatGroupeAndTdsLookFor) {
    std::vector<VoicePhoneme> phonemes = frenchPhonemes();
    ASSERT_FALSE(phonemes.empty());
    const VoicePhoneme &pause = phonemes[static_cast<size_t>(indexIn(phonemes, "#"))];
    EXPECT_EQ(pause.phonemeClass, 0);
    EXPECT_EQ(pause.subclass, 15);
    EXPECT_EQ(pause.cost, 0);
}

// Every cell reaches recorded units through its plan in at most two steps without a cycle, and a
// substitute keeps the class of the phoneme it replaces (only the silence route puts a pause).
TEST(Inventory, EveryCellReachesARecordedCellAndSubstitutesKeepTheirClass) {
    std::vector<VoicePhoneme> phonemes = frenchPhonemes();
    std::vector<InventoryPhoneme> inventory = inventoryOf(phonemes);
    // Cells are numbered row by row, left phoneme first: cell = l * n + r. With n = 40, left 2 and
    // right 5 give cell 85, and dividing by n gives the pair back.
    const int n = static_cast<int>(inventory.size());
    const int pause = indexIn(phonemes, "#");
    // A sparse corpus: pauses on both sides, and a pseudo-random third of the rest.
    std::vector<bool> recorded(static_cast<size_t>(n * n), false);
    // A fixed start value makes the same cells recorded on every run, so a failure can be
    // repeated.
    uint32_t state = 7;
    for (int l = 0; l < n; ++l)
        for (int r = 0; r < n; ++r) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The test below
            // takes the bits from 16 up because the low bits of such a generator repeat after
            // short periods.
            state = state * 1664525u + 1013904223u;
            recorded[static_cast<size_t>(l * n + r)] =
                l == pause || r == pause || (state >> 16) % 3 == 0;
        }
    std::vector<CellPlan> plans = planCells(inventory, recorded, frenchRecipe().substitutes);
    for (int l = 0; l < n; ++l) {
        for (int r = 0; r < n; ++r) {
            int cell = l * n + r, steps = 0;
            std::set<int> seen;
            // Follows the plans from cell to cell until a recorded one is met. The limit of 3 ends
            // a chain that is too long: it leaves with steps == 3, which the check for at most 2
            // then reports.
            while (plans[static_cast<size_t>(cell)].repair != Repair::Real && steps < 3) {
                // A cell met twice on the way means that two plans point back at each other, or
                // one at itself. The insert fails on the second visit and stops the test.
                ASSERT_TRUE(seen.insert(cell).second) << "cycle at " << l << "," << r;
                const CellPlan &plan = plans[static_cast<size_t>(cell)];
                // Without a repair the plan has no cell to go on to, so this must hold before
                // realLeft and realRight are used as the next address.
                ASSERT_NE(plan.repair, Repair::None)
                    << inventory[l].name << "-" << inventory[r].name;
                cell = plan.realLeft * n + plan.realRight;
                ++steps;
            }
            EXPECT_LE(steps, 2) << inventory[l].name << "-" << inventory[r].name;
            EXPECT_TRUE(recorded[static_cast<size_t>(cell)]);
            const CellPlan &plan = plans[static_cast<size_t>(l * n + r)];
            // The equality works both ways: a recorded cell must not be replaced, and an
            // unrecorded one must not claim to be real.
            EXPECT_EQ(plan.repair == Repair::Real, recorded[static_cast<size_t>(l * n + r)]);
            auto keeps = [&](int from, int to) {
                return from == to || inventory[from].phonemeClass == inventory[to].phonemeClass ||
                       (plan.repair == Repair::Silence && to == pause);
            };
            EXPECT_TRUE(keeps(l, plan.realLeft) && keeps(r, plan.realRight))
                << inventory[l].name << "-" << inventory[r].name << " -> "
                << inventory[plan.realLeft].name << "-" << inventory[plan.realRight].name;
        }
    }
}

// The English voice's recipe: with every cell of plain phonemes recorded, each cell holding a
// marked variant ("|b", "b|", ":t" ...) takes the units of its plain phonemes, and nothing else.
TEST(Inventory, EnglishVariantsBorrowTheirPlainPhonemesUnits) {
    const std::string root = std::string(TESSIVANE_TEST_DATA) + "/../..";
    VoiceRecipe recipe;
    std::vector<VoicePhoneme> phonemes;
    std::string error;
    ASSERT_TRUE(readVoiceRecipe(root + "/voices/en-prompts/recipe.txt", recipe, error)) << error;
    ASSERT_TRUE(readVoicePhonemes(root + "/data/en/phonemes.txt", phonemes, error)) << error;
    const std::vector<InventoryPhoneme> inventory = inventoryOf(phonemes);
    const int n = static_cast<int>(inventory.size());
    const auto &plain = recipe.substitutes.plain;
    // A phoneme without an entry in the recipe's plain map is its own plain form, so the function
    // can be applied to any index of the inventory.
    auto plainOf = [&](int k) {
        auto it = plain.find(inventory[static_cast<size_t>(k)].name);
        return it == plain.end() ? inventory[static_cast<size_t>(k)].name : it->second;
    };
    std::vector<bool> recorded(static_cast<size_t>(n * n), false);
    int variants = 0;
    for (int l = 0; l < n; ++l) {
        // The comparison adds 0 or 1, once a row, so the sum is the number of phonemes in the list
        // that have a plain form in the recipe.
        variants += plain.count(inventory[static_cast<size_t>(l)].name) != 0;
        for (int r = 0; r < n; ++r)
            recorded[static_cast<size_t>(l * n + r)] =
                plainOf(l) == inventory[static_cast<size_t>(l)].name &&
                plainOf(r) == inventory[static_cast<size_t>(r)].name;
    }
    EXPECT_EQ(variants, 95); // every marked label of the list is a variant of the recipe
    const std::vector<CellPlan> plans = planCells(inventory, recorded, recipe.substitutes);
    for (int l = 0; l < n; ++l)
        for (int r = 0; r < n; ++r) {
            // The check runs over the recorded cells too. There plainOf gives back the phoneme's
            // own name, so a plain pair has to keep its own units while a pair with a variant on
            // one or both sides has to move to the plain pair.
            const CellPlan &plan = plans[static_cast<size_t>(l * n + r)];
            EXPECT_EQ(inventory[static_cast<size_t>(plan.realLeft)].name, plainOf(l))
                << inventory[l].name << "-" << inventory[r].name;
            EXPECT_EQ(inventory[static_cast<size_t>(plan.realRight)].name, plainOf(r))
                << inventory[l].name << "-" << inventory[r].name;
        }
}

// The documented substitutions, cheapest first.
TEST(Inventory, SubstitutesFollowTheRankedRepairs) {
    std::vector<VoicePhoneme> phonemes = frenchPhonemes();
    std::vector<InventoryPhoneme> inventory = inventoryOf(phonemes);
    const int n = static_cast<int>(inventory.size());
    // Turns two phoneme names into a cell number. Both go through indexIn, so a misspelt name in
    // the tables below fails the test instead of silently picking some cell.
    auto cell = [&](const char *l, const char *r) {
        return static_cast<size_t>(indexIn(phonemes, l) * n + indexIn(phonemes, r));
    };
    std::vector<bool> recorded(static_cast<size_t>(n * n), false);
    // Just these six cells are recorded, so each case has few ways out. O-K, for example, finds
    // neither AU-K nor O-G recorded and has to change both sides to reach AU-G, while O-G needs
    // its left side alone changed.
    for (auto [l, r] : {std::pair{"F", "P"}, std::pair{"V", "A"}, std::pair{"AU", "G"},
                        std::pair{"I", "K"}, std::pair{"M", "#"}, std::pair{"A", "T"}})
        recorded[cell(l, r)] = true;
    std::vector<CellPlan> plans = planCells(inventory, recorded, frenchRecipe().substitutes);
    struct Case {
        const char *l, *r;
        Repair repair;
        const char *realLeft, *realRight;
    };
    const Case cases[] = {
        {"V", "P", Repair::Assimilation, "F", "P"}, // V-P -> F-P
        {"O", "G", Repair::OneSide, "AU", "G"},     // O-G -> AU-G
        {"U", "K", Repair::OneSide, "I", "K"},      // U-K -> I-K
        {"O", "K", Repair::BothSides, "AU", "G"},   // both sides replaced
        {"M", "Z", Repair::Silence, "M", "#"},      // through the silence
        {"A", "T", Repair::Real, "A", "T"},
    };
    for (const Case &c : cases) {
        const CellPlan &plan = plans[cell(c.l, c.r)];
        EXPECT_EQ(plan.repair, c.repair) << c.l << "-" << c.r << ": " << repairName(plan.repair);
        EXPECT_EQ(plan.realLeft, indexIn(phonemes, c.realLeft)) << c.l << "-" << c.r;
        EXPECT_EQ(plan.realRight, indexIn(phonemes, c.realRight)) << c.l << "-" << c.r;
    }
}

// Each case gives the expected counts and the whole path. A pair holds an index into the chain and
// one into the labels, with -1 on the side that has no partner: {2, -1} is a chain pause without a
// label, {-1, 2} a label the chain does not read.
TEST(Alignment, ChainPhonesTakeTheLabelsByKind) {
    std::vector<VoicePhoneme> phonemes = frenchPhonemes();
    struct Case {
        std::vector<std::string> chain, labels;
        AlignmentCounts counts;
        std::vector<AlignedPair> path;
    };
    const Case cases[] = {
        {{"#", "B", "ON", "#"},
         {"#", "B", "ON", "#"},
         {4, 0, 0, 0},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // A vowel read otherwise: substituted, its times kept.
        {{"#", "L", "E", "#"},
         {"#", "L", "EU", "#"},
         {3, 1, 0, 0},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // A pause the speaker did not make; a phone the chain does not read.
        {{"#", "A", "#", "L", "#"},
         {"#", "A", "L", "#"},
         {4, 0, 1, 0},
         {{0, 0}, {1, 1}, {2, -1}, {3, 2}, {4, 3}}},
        {{"#", "A", "#"}, {"#", "A", "L", "#"}, {3, 0, 0, 1}, {{0, 0}, {1, 1}, {-1, 2}, {2, 3}}},
    };
    for (const Case &c : cases) {
        AlignmentCounts counts;
        std::vector<AlignedPair> path = alignPhones(c.chain, c.labels, phonemes, counts);
        EXPECT_EQ(counts.matched, c.counts.matched);
        EXPECT_EQ(counts.substituted, c.counts.substituted);
        EXPECT_EQ(counts.inserted, c.counts.inserted);
        EXPECT_EQ(counts.deleted, c.counts.deleted);
        // Fatal, because the loop below indexes the expected path with the length of the one
        // returned.
        ASSERT_EQ(path.size(), c.path.size());
        for (size_t k = 0; k < path.size(); ++k) {
            EXPECT_EQ(path[k].chain, c.path[k].chain) << k;
            EXPECT_EQ(path[k].label, c.path[k].label) << k;
        }
    }
}

// Where the chain and the labels count a phone differently: without the recipe's doubled-phones
// the chain's extra phone has no time and a label the chain lacks stands alone; with it, a
// geminate the chain reads twice takes the label's halves, and two labels of a phone the chain
// reads once become one phone.
TEST(Alignment, DoubledPhonesTakeTheChainsCount) {
    std::vector<VoicePhoneme> phonemes;
    std::string error;
    ASSERT_TRUE(readVoicePhonemes(std::string(TESSIVANE_TEST_DATA) + "/../../data/it/phonemes.txt",
                                  phonemes, error))
        << error;
    // Gives the labels equal lengths with no gaps, so label k runs from 100k to 100k + 100 and the
    // expected times can be worked out from its position.
    auto labelled = [](const std::vector<std::string> &names) {
        std::vector<Phone> labels;
        int64_t at = 0;
        for (const std::string &name : names) {
            labels.push_back({name, at, at + 100});
            at += 100;
        }
        return labels;
    };
    struct Case {
        std::vector<std::string> chain, labels;
        bool fit;
        // In the first case the single t label is number 3, at 300-400, and chain phones 3 and 4
        // get 300-350 and 350-400. Without the fit, phone 4 takes all of 300-400 and phone 3 does
        // not appear. In the third, two l labels at 200-300 and 300-400 become one phone at
        // 200-400.
        const char *timed; // chain index (or -) name start-end, one a phone
    };
    const Case cases[] = {
        {{"#", "g", "a", "t", "t", "o", "#"},
         {"#", "g", "a", "t", "o", "#"},
         true,
         "0# 0-100 1g 100-200 2a 200-300 3t 300-350 4t 350-400 5o 400-500 6# 500-600"},
        {{"#", "g", "a", "t", "t", "o", "#"},
         {"#", "g", "a", "t", "o", "#"},
         false,
         "0# 0-100 1g 100-200 2a 200-300 4t 300-400 5o 400-500 6# 500-600"},
        {{"#", "a", "l", "o", "#"},
         {"#", "a", "l", "l", "o", "#"},
         true,
         "0# 0-100 1a 100-200 2l 200-400 3o 400-500 4# 500-600"},
        {{"#", "a", "l", "o", "#"},
         {"#", "a", "l", "l", "o", "#"},
         false,
         "0# 0-100 1a 100-200 -l 200-300 2l 300-400 3o 400-500 4# 500-600"},
        // A doubled pause is no geminate; a phone doubled across a changed one is kept as it is.
        {{"#", "a", "#", "#", "o", "#"},
         {"#", "a", "#", "o", "#"},
         true,
         "0# 0-100 1a 100-200 3# 200-300 4o 300-400 5# 400-500"},
    };
    for (const Case &c : cases) {
        AlignmentCounts counts;
        const std::vector<Phone> labels = labelled(c.labels);
        const std::vector<AlignedPair> path = alignPhones(c.chain, c.labels, phonemes, counts);
        std::string timed;
        // The result is written out as one string, so a single comparison covers the order, the
        // chain index, the name and both times, and a failure shows the whole timing.
        for (const TimedLabel &t : timeChainPhones(path, c.chain, labels, c.fit))
            timed += std::string(timed.empty() ? "" : " ") +
                     (t.chain < 0 ? std::string("-") : std::to_string(t.chain)) + t.name + " " +
                     std::to_string(t.start) + "-" + std::to_string(t.end);
        EXPECT_EQ(timed, c.timed) << c.fit;
    }
}

// Speaks a text with a voice; the samples, or empty after a failure.
std::vector<int16_t> speak(const std::string &voice, const std::string &text, std::string &errors) {
    class Collect : public OutputSignal {
    public:
        std::vector<int16_t> samples;
        // The byte count is halved because the samples are 16-bit. The signal may come in several
        // blocks, so each is appended to what is already there; returning 0 reports success.
        int writeSignal(const void *data, int bytes) override {
            const auto *s = static_cast<const int16_t *>(data);
            samples.insert(samples.end(), s, s + bytes / 2);
            return 0;
        }
    };
    class Text : public InputText {
    public:
        explicit Text(std::string t)
            : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8), t(std::move(t)) {}
        // Hands out the text piece by piece: at most size bytes, and never more than what is left.
        // Once at reaches the end, the copy is empty and the returned 0 says that no text remains.
        int readText(char *buffer, int size) override {
            size_t n = std::min(static_cast<size_t>(size), t.size() - at);
            std::memcpy(buffer, t.data() + at, n);
            at += n;
            return static_cast<int>(n);
        }
        std::string t;
        size_t at = 0;
    };
    CaptureTrace trace;
    std::vector<int16_t> out;
    // The trace is given to the library so that its error messages can be read later. If this
    // fails the function returns at once, leaving errors as the caller passed it.
    if (TessivaneLibrary::init(&trace) != 0)
        return out;
    {
        // The engine lives in its own block so that it is destroyed before the library is
        // terminated.
        TessivaneEngine engine;
        if (engine.loadVoice(voice.c_str()) >= 0) {
            Text input(text);
            Collect output;
            output.setFrequency(24000);
            // Samples are handed over after a complete success. If speak fails halfway, what was
            // collected is dropped and the caller sees an empty result.
            if (engine.speak(input, output) == 0)
                out = std::move(output.samples);
        }
    }
    TessivaneLibrary::terminate();
    // Read after the library has ended, so messages traced during the shutdown count as well. The
    // string is replaced, not extended: it holds the errors of this call alone.
    errors = trace.texts(TessivaneTrace::TRACE_ERROR);
    return out;
}

// Opened in binary mode so that line ends are not converted and the comparison is exact. A file
// that can't be opened gives an empty string.
std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A voice written from a synthetic work folder whose recordings follow the chain's readings (one
// prompt with a pause the chain lacks and one phone it lacks): the dictionary opens through
// select's readers, every cell has units, the records hold the chain's targets, the units are
// well formed, the voice speaks, and a second run writes the same bytes.
class SyntheticVoice : public ::testing::Test {
protected:
    // Runs once for the suite, because writing the voices is the costly part. It may use ASSERT
    // since it returns nothing; a fatal failure leaves the later voices unwritten.
    static void SetUpTestSuite() {
        phonemes = new std::vector<VoicePhoneme>(frenchPhonemes());
        dir = new ScratchDir("voicewriter");
        const std::string work = dir->path + "/work";
        // A work folder without prompts is enough for the first run, whose purpose is the analysis
        // voice. The same folder is filled with the real prompts further down.
        ASSERT_TRUE(writeSyntheticWork(work, {}, *phonemes));
        VoiceWriterOptions o;
        o.work = work;
        o.recipe = frenchRecipe();
        o.inputs["lexicon"] = frLexicon;
        o.output = dir->path + "/bootstrap";
        VoiceReport report;
        std::string error;
        ASSERT_TRUE(writeVoice(o, report, error)) << error;
        // The readings of the texts, through the analysis voice the writer made.
        const char *texts[] = {"Bonjour. Le train partira du quai numéro trois.",
                               "Merci, au revoir.", "Veuillez patienter.",
                               "Votre correspondant est absent, laissez un message après le bip."};
        std::vector<SyntheticPrompt> prompts;
        ChainReader reader;
        ASSERT_TRUE(reader.open(o.output + "/analysis/voice.xml", error)) << error;
        int number = 0;
        for (const char *text : texts) {
            std::vector<ChainPhone> chain;
            ASSERT_TRUE(reader.read(text, chain, error)) << error;
            SyntheticPrompt p;
            p.name = "p" + std::to_string(number++);
            p.text = text;
            for (const ChainPhone &c : chain) {
                // Pauses in a row become one label, since a recording holds a single silence
                // there. Each extra one adds 100 ms, so two pauses give 200 + 100 = 300 ms, and
                // its features are not put into readings.
                if (!p.phones.empty() && c.name == "#" && p.phones.back() == "#") {
                    p.durationsMs.back() += 100;
                    continue;
                }
                p.phones.push_back(c.name);
                // Pauses get a fixed length, the other phones the chain's own length but no less
                // than 50 ms. A phone of 32 ms is recorded at 50, one of 80 ms stays at 80.
                p.durationsMs.push_back(c.name == "#" ? 200 : std::max(c.durationMs, 50));
                // Filled before the second prompt is altered, so it holds what the chain read and
                // not what the changed recording contains.
                readings.push_back(c);
            }
            prompts.push_back(std::move(p));
        }
        // The second prompt: a pause inside it and its last phone before the pause dropped.
        SyntheticPrompt &q = prompts[1];
        // Names and lengths are parallel lists, so every insertion or removal is made in both at
        // the same index. The new pause becomes phone 3, and the former phone 3 moves up by one.
        q.phones.insert(q.phones.begin() + 3, "#");
        q.durationsMs.insert(q.durationsMs.begin() + 3, 150);
        // The prompt ends with a pause, so end() - 2 is the last spoken phone. The chain still
        // reads it, which gives the alignment one chain phone without a label.
        q.phones.erase(q.phones.end() - 2);
        q.durationsMs.erase(q.durationsMs.end() - 2);
        ASSERT_TRUE(writeSyntheticWork(work, prompts, *phonemes));
        o.output = dir->path + "/voice";
        o.copyright = dir->write("copyright", "Recorded by someone.\n");
        ASSERT_TRUE(writeVoice(o, *report1(), error)) << error;
        o.output = dir->path + "/again";
        // The options are the same as for the first voice apart from the output folder, so a
        // difference between the two results would come from the writer itself.
        ASSERT_TRUE(writeVoice(o, *report2(), error)) << error;
        // The same voice with an articulation rate in its recipe.
        o.output = dir->path + "/faster";
        o.recipe.articulationRate = 0.8;
        VoiceReport report3;
        ASSERT_TRUE(writeVoice(o, report3, error)) << error;
        // The same voice with its prosody fitted to the recordings, twice.
        o.recipe.articulationRate = 0;
        // The rate goes to 0 first so that the 0.8 of the faster voice doesn't carry over, and the
        // fit is what sets these voices apart.
        o.recipe.fitProsody = "fr";
        for (const char *name : {"/fitted", "/fitted-again"}) {
            o.output = dir->path + name;
            VoiceReport report;
            ASSERT_TRUE(writeVoice(o, report, error)) << error;
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        delete phonemes;
        dir = nullptr;
        phonemes = nullptr;
    }
    // A static inside the function is built at its first use and lives until the program ends. The
    // setup fills it and the tests read it, with nothing to delete.
    static VoiceReport *report1() {
        static VoiceReport r;
        return &r;
    }
    static VoiceReport *report2() {
        static VoiceReport r;
        return &r;
    }
    // Pointers, so that the objects are made in the suite's setup and destroyed in its teardown
    // instead of at program start and exit.
    static inline ScratchDir *dir = nullptr;
    static inline std::vector<VoicePhoneme> *phonemes = nullptr;
    static inline std::vector<ChainPhone> readings;
};

TEST_F(SyntheticVoice, CountsUnitsDiphonesAndAlignment) {
    const VoiceReport &r = *report1();
    EXPECT_EQ(r.prompts, 4);
    EXPECT_GT(r.units, 60);
    EXPECT_GT(r.natural, 40);
    EXPECT_EQ(r.cells, static_cast<int>(phonemes->size() * phonemes->size()));
    // Each cell must fall under exactly one of the three heads. With empty at 0, what was not
    // recorded naturally has to be covered by a substitute.
    EXPECT_EQ(r.natural + r.substituted + r.empty, r.cells);
    EXPECT_EQ(r.empty, 0);
    // One each from the altered second prompt: the dropped phone is read by the chain but has no
    // label, and the added pause has a label but no chain phone.
    EXPECT_EQ(r.alignment.inserted, 1);
    EXPECT_EQ(r.alignment.deleted, 1);
    EXPECT_EQ(r.alignment.substituted, 0);
    EXPECT_LT(r.bytes, 30'000'000);
}

TEST_F(SyntheticVoice, RecordsAndSegmentsReadBackThroughSelectReaders) {
    CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "select");
    DicoMatrix matrix(&reporter);
    DicoSegmentation segmentation(&reporter);
    const std::string voice = dir->path + "/voice";
    ASSERT_NO_THROW(matrix.open((voice + "/voice.axm").c_str(), false))
        << trace.texts(TessivaneTrace::TRACE_ERROR);
    ASSERT_NO_THROW(segmentation.open((voice + "/voice.sgm").c_str(), false));
    EXPECT_EQ(segmentation.getFrequency(), 16000);
    LanguageTag tag;
    tag.parse("fr-FR");
    std::unique_ptr<UnitDescriptor> descriptor = createUnitDescriptor(tag, matrix.getType());
    ASSERT_TRUE(descriptor);
    EXPECT_STREQ(descriptor->getName(), "FR4");
    // Fatal, because the entries are walked below with the literal 24; another stride would make
    // every later field read from the wrong place.
    ASSERT_EQ(matrix.getStride(), 24);
    const int n = matrix.getPhonemeCount();
    ASSERT_EQ(n, static_cast<int>(phonemes->size()));
    // The target features the chain gave each phoneme: every record side must hold one of them.
    std::map<int, std::set<std::tuple<int, int, int>>> targets;
    for (const ChainPhone &c : readings)
        targets[indexIn(*phonemes, c.name)].insert(
            {c.contextClass, c.positionClass, c.melodyClass});
    std::set<uint32_t> ids;
    int units = 0;
    for (int l = 0; l < n; ++l) {
        for (int r = 0; r < n; ++r) {
            uint32_t count = 0;
            int realLeft = -1, realRight = -1;
            FilePart part = matrix.getUnits(l, r, count, realLeft, realRight);
            ASSERT_GT(count, 0u) << (*phonemes)[l].name << "-" << (*phonemes)[r].name;
            // When the pair that comes back differs from the one asked for, the units are borrowed
            // and belong to another cell. They are skipped, as that cell is visited on its own and
            // the ids would otherwise seem duplicated.
            if (realLeft != l || realRight != r) {
                matrix.releasePart(part);
                continue;
            }
            for (uint32_t k = 0; k < count; ++k) {
                // A record starts with two 4-byte values: the offset of its segment in the
                // segmentation file, then the unit's id. They are copied with memcpy because the
                // address need not be aligned.
                const uint8_t *entry = part.data + k * 24;
                ++units;
                uint32_t offSgm = 0, id = 0;
                std::memcpy(&offSgm, entry, 4);
                std::memcpy(&id, entry + 4, 4);
                // The set spans all cells, so an id has to be unique in the whole voice, not just
                // within its pair.
                EXPECT_TRUE(ids.insert(id).second) << id;
                EXPECT_GE(id, 2u);
                int16_t left = 0, right = 0;
                int8_t lc = 0, rc = 0, lp = 0, rp = 0, lm = 0, rm = 0;
                descriptor->getLeftDuration(&left, entry);
                descriptor->getRightDuration(&right, entry);
                descriptor->getLeftContextClass(&lc, entry);
                descriptor->getRightContextClass(&rc, entry);
                descriptor->getLeftPositionClass(&lp, entry);
                descriptor->getRightPositionClass(&rp, entry);
                descriptor->getLeftMelodyClass(&lm, entry);
                descriptor->getRightMelodyClass(&rm, entry);
                EXPECT_GT(left, 0);
                EXPECT_GT(right, 0);
                const int pause = indexIn(*phonemes, "#");
                // Pause sides are left out because their set may be incomplete: readings keeps
                // just the first of several pauses in a row, and the pause added to the second
                // prompt was never read by the chain.
                if (l != pause) {
                    EXPECT_TRUE(targets[l].count({lc, lp, lm})) << (*phonemes)[l].name;
                }
                if (r != pause) {
                    EXPECT_TRUE(targets[r].count({rc, rp, rm})) << (*phonemes)[r].name;
                }
                FilePart seg = segmentation.getSegment(offSgm);
                // The fields read next lie in the first 20 bytes, so this size is checked before
                // they are touched. The table of nT 16-bit values follows at byte 20 and has its
                // own check once nT is known.
                ASSERT_GE(seg.size, 20u);
                int16_t nL = 0, nT = 0;
                int32_t lg = 0;
                std::memcpy(&lg, seg.data + 4, 4);
                std::memcpy(&nL, seg.data + 12, 2);
                std::memcpy(&nT, seg.data + 14, 2);
                EXPECT_GE(nL, 1);
                EXPECT_GE(nT - nL, 2);
                ASSERT_GE(seg.size, 20u + 2u * static_cast<size_t>(nT));
                int64_t sum = 0;
                // Starts at 1: the first entry of the table is not counted in the length. Periods
                // may be negative, so their absolute values are summed, and at 16000 Hz none may
                // pass 16000 / 40 = 400 samples, or 25 ms.
                for (int v = 1; v < nT; ++v) {
                    int16_t period = 0;
                    std::memcpy(&period, seg.data + 20 + 2 * v, 2);
                    EXPECT_NE(period, 0);
                    EXPECT_LE(std::abs(period), 16000 / 40);
                    sum += std::abs(period);
                }
                // The stored length is twice the sum of the periods: 100, -120 and 80 add up to
                // 300 and require 600.
                EXPECT_EQ(lg, 2 * sum);
                segmentation.releasePart(seg);
            }
            matrix.releasePart(part);
        }
    }
    // Borrowed cells were skipped above, so each unit was counted once and the total must equal
    // the writer's own.
    EXPECT_EQ(units, report1()->units);
}

TEST_F(SyntheticVoice, SpeaksAndWritesTheSameBytesTwice) {
    const std::string voice = dir->path + "/voice";
    std::string errors;
    std::vector<int16_t> samples = speak(voice + "/voice.xml", "Merci, au revoir.", errors);
    ASSERT_FALSE(samples.empty()) << errors;
    EXPECT_EQ(errors, "");
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // A signal of the right length could still be silent; a peak above 500 shows that something
    // audible was produced.
    EXPECT_GT(peak, 500);
    for (const char *file : {"voice.axm", "voice.sgm", "voice.ana", "interdits", "voice.xml",
                             "phonemes.txt", "cout.phonemes"})
        EXPECT_EQ(fileBytes(voice + "/" + file), fileBytes(dir->path + "/again/" + file)) << file;
    std::string readme = fileBytes(voice + "/README.md");
    EXPECT_NE(readme.find("CC BY-SA 3.0"), std::string::npos);
    EXPECT_NE(readme.find("Recorded by someone."), std::string::npos);
}

// A recipe's articulation rate is the full voice's default_articulation_rate, and nothing else
// changes: the analysis voice, which the units are cut by, keeps the speaker's pace, and the voice
// speaks the same units in less time.
TEST_F(SyntheticVoice, TheRecipesArticulationRateIsTheVoicesDefault) {
    const std::string plain = dir->path + "/voice", faster = dir->path + "/faster";
    std::string config = fileBytes(plain + "/voice.xml");
    const std::string mode = "rate_mode=\"calculated\"";
    ASSERT_NE(config.find(mode), std::string::npos);
    // Builds the expected file from the plain voice's own by adding the one attribute right after
    // the rate mode. Comparing the whole text then proves that nothing else in it moved.
    config.insert(config.find(mode) + mode.size(), " default_articulation_rate=\"0.8\"");
    EXPECT_EQ(fileBytes(faster + "/voice.xml"), config);
    for (const char *file : {"analysis/voice.xml", "voice.axm", "voice.sgm", "voice.ana"})
        EXPECT_EQ(fileBytes(faster + "/" + file), fileBytes(plain + "/" + file)) << file;
    std::string errors;
    const size_t before = speak(plain + "/voice.xml", "Merci, au revoir.", errors).size();
    const size_t after = speak(faster + "/voice.xml", "Merci, au revoir.", errors).size();
    EXPECT_EQ(errors, "");
    ASSERT_GT(before, 0u);
    // The expected length is about 0.8 of the plain one, with a tenth allowed on each side: 10000
    // samples must become more than 7000 and fewer than 9000.
    EXPECT_GT(after, before * 7 / 10);
    EXPECT_LT(after, before * 9 / 10);
}

// The prompts were recorded at the lengths the default settings give them (50 ms at least): a fit
// gives the defaults back, its files load and the voice speaks, and a second fit writes the same
// bytes.
TEST_F(SyntheticVoice, AFitToTheDefaultsOwnLengthsGivesThemBack) {
    const std::string fitted = dir->path + "/fitted";
    FrProsodySettings fit, defaults;
    std::string error;
    ASSERT_TRUE(readFrProsody(fitted + "/prosody", fit, error)) << error;
    ASSERT_TRUE(readFrProsody(dir->path + "/voice/prosody", defaults, error)) << error;
    ASSERT_EQ(fit.durint.size(), defaults.durint.size());
    for (size_t k = 0; k < fit.durint.size(); ++k) {
        // Multiplied out to avoid a division. The fitted length may lie between 85% and 118% of
        // the default, so a default of 80 allows 68 up to 94.4. The entries are paired by
        // position, hence the check on equal sizes before the loop.
        EXPECT_GE(fit.durint[k].duration * 100, defaults.durint[k].duration * 85)
            << fit.durint[k].name;
        EXPECT_LE(fit.durint[k].duration * 100, defaults.durint[k].duration * 118)
            << fit.durint[k].name;
        EXPECT_EQ(fit.durint[k].category, defaults.durint[k].category);
    }
    // The values are close but the files must differ, which shows that the fit wrote results of
    // its own and did not just pass the default table on.
    EXPECT_NE(fileBytes(fitted + "/prosody/durint"),
              fileBytes(dir->path + "/voice/prosody/durint"));
    for (const char *file : {"durint", "data.voy", "data.con", "donmel", "donmark"})
        EXPECT_EQ(fileBytes(fitted + "/prosody/" + file),
                  fileBytes(dir->path + "/fitted-again/prosody/" + file))
            << file;
    std::string errors;
    EXPECT_FALSE(speak(fitted + "/voice.xml", "Merci, au revoir.", errors).empty());
    EXPECT_EQ(errors, "");
}

} // namespace
