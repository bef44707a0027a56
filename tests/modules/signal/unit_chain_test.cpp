// The unit-selection chain on a test voice: groupe cuts the phonemes into groups, select
// chooses the units, rgl turns them into unit frames and tds plays them, so that every PHO item
// leaves followed by exactly one SIG item holding its samples.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "kernel/items/items.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "modules/select/groupe.h"
#include "modules/select/select.h"
#include "modules/signal/rgl.h"
#include "modules/signal/tds.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "support/test_voice.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Fixture that drives the four modules as one chain and is itself the sink that collects their
// output. The ItemSink base is private, so tests go through feed and flush, which pass the fixture
// to the chain.
class UnitChain : public ::testing::Test, private ItemSink {
protected:
    // The reporter takes the trace and the voice set takes the reporter, so the member
    // declarations must keep that order.
    UnitChain() : reporter(&trace, 1, nullptr, "TessivaneEngine"), voices(&reporter) {
        VoiceSettings settings;
        settings.name = "test";
        settings.tessivanename = "test";
        settings.language = "fr-FR";
        settings.accent = "fr-FR";
        settings.gender = "female";
        settings.version = "1";
        voice = voices.addVoice(1, settings, "/tmp");
        context.voices = &voices;
    }

    ModuleConfig *module(const char *id, const char *kind) {
        return voice->addModule(2, id, kind, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // Builds one module, links it to its node and configuration, and appends it to the chain. The
    // module keeps plain pointers to both; moving the stage into the vector does not move the node
    // itself, so that pointer stays good.
    template <class M> void stage(const char *id, ModuleConfig *config) {
        ChainStage s;
        s.module = ModulePtr(new M(&reporter));
        s.config = config;
        s.node = std::make_unique<ModuleNode>(&reporter, id, &context, config, &phonemes);
        s.module->node = s.node.get();
        s.module->config = config;
        // Must come after node and config are set, and after the caller has added the attributes,
        // files and parameters that init may look up.
        s.module->init();
        chain.stages.push_back(std::move(s));
    }

    // The four modules over a voice of the given form, as a voice configuration names them.
    void start(const TestVoiceSpec &voiceSpec) {
        spec = voiceSpec;
        // The voice files are written first because their paths go into the module configurations
        // below, and the phoneme list is filled before a stage is built because the nodes share
        // it.
        built = buildTestVoice(dir.path, spec);
        for (const TestPhoneme &p : spec.phonemes)
            phonemes.add(p.name.c_str(), p.phonemeClass, p.subclass, p.flags);

        ModuleConfig *groupe = module("groupe", "groupe");
        groupe->addVoiceAttribute(3, "phonemes_alphabet");
        ModuleConfig *select = module("select", "select");
        select->addVoiceAttribute(3, "phonemes_alphabet");
        select->addFile(3, "axm", built.axm.c_str());
        select->addFile(3, "cout.phonemes", built.costs.c_str());
        select->addFile(3, "interdits", built.interdits.c_str());
        for (const char *key :
             {"cout.cc.alpha", "cout.COEF_AD.alpha", "cout.COEF_AL.alpha", "cout.COEF_TM.alpha",
              "cout.COEF_PA.alpha", "cout.COEF_PS.alpha", "cout.COEF_SS.alpha", "cout.cc.moy",
              "cout.cc.sigma", "cout.cc.min"})
            select->addParam(3, key, "1");
        ModuleConfig *rgl = module("rgl", "rgl");
        rgl->addParam(3, "correlation", "0");
        rgl->addParam(3, "lissage_FO", "0");
        rgl->addParam(3, "lissage_energie", "0");
        rgl->addFile(3, "sgm", built.sgm.c_str());
        ModuleConfig *tds = module("tds", "tds");
        tds->addVoiceAttribute(3, "phonemes_alphabet");
        tds->addFile(3, "ana", built.ana.c_str());

        // Stages are appended in processing order, and items pass through them in that order;
        // swapping two would hand a module items of the wrong kind.
        stage<GroupeModule>("groupe", groupe);
        stage<SelectModule>("select", select);
        stage<RglModule>("rgl", rgl);
        stage<TdsModule>("tds", tds);
    }

    void feed(std::unique_ptr<Item> item) { chain.feed(std::move(item), *this); }
    void flush() { chain.flush(*this); }

    void pitch() {
        auto p = std::make_unique<PitchItem>();
        p->mode = 1;
        p->value1 = 1;
        p->value2 = 0;
        feed(std::move(p));
    }
    // A phoneme with one segment of the given duration (ms) and a starting pitch.
    void pho(const char *name, int duration) {
        // Starts from a copy of the listed phoneme, so the list entry stays unchanged and the name
        // must be one that the voice spec defines.
        auto p = std::make_unique<PhoItem>(*phonemes.getPhoneme(name));
        p->segmentCount = 1;
        p->segments = std::make_unique<PhoSegment[]>(1);
        // The duration is narrowed to 16 bits without a sign, so it must not exceed 65535.
        p->segments[0] = {-1, static_cast<uint16_t>(duration), 0, 0};
        p->startValue = 120;
        feed(std::move(p));
    }
    void sil(int duration) {
        auto s = std::make_unique<SilItem>();
        s->duration = duration;
        feed(std::move(s));
    }
    void word(const std::string &names, int duration) {
        // Splits into single characters, so it suits phonemes with one-letter names: "masi" at 90
        // feeds m, a, s and i, each lasting 90 ms.
        for (char c : names)
            pho(std::string(1, c).c_str(), duration);
    }

    // Every PHO item is followed directly by one SIG item of its sample count, and no SIG item
    // stands anywhere else; gives the number of PHO items.
    int checkPhonemesAndSignals() {
        // Failures are recorded without stopping, as googletest's ASSERT macros cannot be used in
        // a function that returns a value. An output with no PHO passes and returns 0, so callers
        // need a further check on the content.
        int count = 0;
        for (size_t i = 0; i < output.size(); ++i) {
            const Item &item = *output[i];
            if (item.type == ITEM_SIG) {
                // Looks back one item, which also catches two SIG items in a row: the second has a
                // SIG before it, not a PHO.
                EXPECT_TRUE(i > 0 && output[i - 1]->type == ITEM_PHO) << "SIG at " << i;
                continue;
            }
            if (item.type != ITEM_PHO)
                continue;
            ++count;
            const auto &p = static_cast<const PhoItem &>(item);
            // Checked before the next item is read, as a PHO may be the last one in the output.
            if (i + 1 >= output.size() || output[i + 1]->type != ITEM_SIG) {
                ADD_FAILURE() << "PHO " << p.label.get() << " at " << i << " has no SIG";
                continue;
            }
            const auto &s = static_cast<const SigItem &>(*output[i + 1]);
            EXPECT_EQ(s.sampleCount, p.samples) << "PHO " << p.label.get() << " at " << i;
            // Stricter than equal counts, since an empty SIG behind an empty PHO would otherwise
            // pass.
            EXPECT_GT(p.samples, 0) << "PHO " << p.label.get() << " at " << i;
        }
        return count;
    }
    // Joins the labels with single spaces, so searching for "m a s i" finds the four phonemes only
    // if no other PHO, such as a "#", stands between them.
    std::string labels() const {
        std::string out;
        for (const auto &item : output)
            if (item->type == ITEM_PHO)
                out += std::string(out.empty() ? "" : " ") +
                       static_cast<const PhoItem &>(*item).label.get();
        return out;
    }
    int64_t totalSamples() const {
        int64_t total = 0;
        for (const auto &item : output)
            if (item->type == ITEM_SIG)
                total += static_cast<const SigItem &>(*item).sampleCount;
        return total;
    }

    // Members are destroyed in reverse order. The chain, declared last, goes first, while the
    // reporter, context and phoneme list that its modules and nodes were given still exist.
    CaptureTrace trace;
    Reporter reporter;
    VoiceConfigSet voices;
    VoiceConfig *voice = nullptr;
    PhonemeList phonemes;
    EngineContext context;
    ScratchDir dir{"unit-chain"};
    TestVoiceSpec spec;
    TestVoice built;
    std::vector<std::unique_ptr<Item>> output;

private:
    void accept(std::unique_ptr<Item> item) override { output.push_back(std::move(item)); }
    VoiceChain chain;
};

// One voice to run the chain on; name becomes the suffix of the test name. An empty carriers list
// hands the voice builder no carrier phrases.
struct ChainCase {
    const char *name;
    TestDicoType type;
    const char *encoding;
    std::vector<std::vector<std::string>> carriers;
};

class UnitChainVoices : public UnitChain, public ::testing::WithParamInterface<ChainCase> {};

// Feeds two words between pauses and checks the pairing of PHO and SIG for each kind of voice. The
// carrier case lists only "masi", yet "pali" has to come out whole as well.
TEST_P(UnitChainVoices, EveryPhonemeLeavesWithOneSignalOfItsSamples) {
    TestVoiceSpec s;
    s.type = GetParam().type;
    s.encoding = GetParam().encoding;
    s.carriers = GetParam().carriers;
    start(s);
    pitch();
    sil(100);
    word("masi", 90);
    sil(200);
    word("pali", 80);
    sil(100);
    flush();
    EXPECT_FALSE(trace.contains("[error]")) << trace.texts();
    checkPhonemesAndSignals();
    // Guards against an output that is empty or lacks phonemes, which the pairing check alone
    // would accept.
    EXPECT_NE(labels().find("m a s i"), std::string::npos) << labels();
    EXPECT_NE(labels().find("p a l i"), std::string::npos) << labels();
    EXPECT_GT(totalSamples(), 0);
    // A diphone voice keeps the durations asked for, to within one pitch period (200 samples).
    if (GetParam().type == TestDicoType::Diphone) {
        // One duration in milliseconds for each phoneme of the two words, in order. At 24 samples
        // per ms, 90 gives 2160 and 80 gives 1920, so 1960 to 2360 and 1720 to 2120 samples are
        // accepted.
        const std::vector<int> wanted = {90, 90, 90, 90, 80, 80, 80, 80};
        size_t k = 0;
        for (const auto &item : output) {
            if (item->type != ITEM_PHO)
                continue;
            const auto &p = static_cast<const PhoItem &>(*item);
            // Pauses are not in the wanted list, so they must not advance k.
            if (std::string(p.label.get()) == "#")
                continue;
            // Stops before reading past the list if too many phonemes come out; the check after
            // the loop catches too few.
            ASSERT_LT(k, wanted.size());
            EXPECT_NEAR(p.samples, wanted[k] * 24, 200) << p.label.get() << " " << k;
            ++k;
        }
        EXPECT_EQ(k, wanted.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Voices, UnitChainVoices,
    ::testing::Values(ChainCase{"DiphoneLin", TestDicoType::Diphone, "lin", {}},
                      ChainCase{"DiphoneALaw", TestDicoType::Diphone, "loia", {}},
                      ChainCase{
                          "SpcCarrier", TestDicoType::Spc, "lin", {{"#", "m", "a", "s", "i", "#"}}},
                      ChainCase{"Snf", TestDicoType::Snf, "lin", {}}),
    [](const ::testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });

} // namespace
