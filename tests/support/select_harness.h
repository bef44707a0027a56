/*
 * Builds a small voice on disk, starts a select module on it and keeps what comes out of the
 * chain. useVoice has to come before start and pho, because it fills the phoneme list that start
 * hands to the node and pho looks names up in. feed and flush then pass the harness itself as the
 * sink, so whatever the module lets out lands in output, which units and describe read without
 * changing it.
 */
#pragma once
// Runs a select module over a test voice the way the engine does: a module element with the
// voice's files and weights, a node with the voice's phoneme list, items fed through the
// engine's own scheduling, and the items that leave the module collected in order.
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "kernel/items/items.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "modules/select/select.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "support/test_voice.h"

namespace tessivane::test {

// The private base lets the member functions pass *this as the sink while test code cannot call
// accept. Members hold each other's addresses, and the ScratchDir member makes the class neither
// copyable nor movable, so those addresses stay good.
class SelectHarness : private ItemSink {
public:
    SelectHarness() : reporter(&trace, 1, nullptr, "TessivaneEngine"), voices(&reporter) {
        VoiceSettings settings;
        settings.name = "zz";
        settings.tessivanename = "zz";
        settings.language = "fr-FR";
        settings.accent = "fr-FR";
        settings.gender = "female";
        settings.version = "1";
        voice = voices.addVoice(1, settings, "/tmp");
        config =
            voice->addModule(2, "select", "select", nullptr, nullptr, nullptr, nullptr, nullptr);
        context.voices = &voices;
    }

    // Writes the voice and gives the module its files and the usual weights.
    void useVoice(const TestVoiceSpec &spec, bool withInterdits = false) {
        built = buildTestVoice(dir.path, spec);
        // Phonemes go in by the spec's order, which also numbers the matrix cells: in the default
        // set "a" is 1 and "i" is 2 of 7, so the pair a-i has cell 1 * 7 + 2 = 9.
        for (const TestPhoneme &p : spec.phonemes)
            phonemes.add(p.name.c_str(), p.phonemeClass, p.subclass, p.flags);
        config->addVoiceAttribute(3, "phonemes_alphabet");
        config->addFile(3, "axm", built.axm.c_str());
        config->addFile(3, "cout.phonemes", built.costs.c_str());
        // buildTestVoice writes the interdits file either way; the flag only decides whether the
        // module's element names it.
        if (withInterdits)
            config->addFile(3, "interdits", built.interdits.c_str());
        // Keys in skipParam are passed over, so a test must fill that set before useVoice; it can
        // then leave a weight out or give its own value through param.
        for (const char *key :
             {"cout.cc.alpha", "cout.COEF_AD.alpha", "cout.COEF_AL.alpha", "cout.COEF_TM.alpha",
              "cout.COEF_PA.alpha", "cout.COEF_PS.alpha", "cout.COEF_SS.alpha", "cout.cc.moy",
              "cout.cc.sigma", "cout.cc.min"})
            if (!skipParam.count(key))
                config->addParam(3, key, "1");
    }
    void param(const char *key, const char *value) { config->addParam(3, key, value); }

    SelectModule &start() {
        ChainStage stage;
        stage.module = ModulePtr(new SelectModule(&reporter));
        auto &module = static_cast<SelectModule &>(*stage.module);
        stage.config = config;
        stage.node = std::make_unique<ModuleNode>(&reporter, "select", &context, config, &phonemes);
        module.node = stage.node.get();
        module.config = config;
        // The move hands over pointers, not the objects behind them, so the module reference and
        // module.node stay valid for init and for the caller.
        chain.stages.push_back(std::move(stage));
        module.init();
        return module;
    }

    void feed(std::unique_ptr<Item> item) { chain.feed(std::move(item), *this); }
    void flush() { chain.flush(*this); }
    void purge() { chain.purge(); }

    // A copy of the voice's phoneme, so name must be one of the spec's. A segmentLength of 0 or
    // less adds no segment; a positive one adds a single segment and must fit in 16 bits.
    std::unique_ptr<PhoItem> pho(const char *name, int segmentLength = 0) {
        auto item = std::make_unique<PhoItem>(*phonemes.getPhoneme(name));
        if (segmentLength > 0) {
            item->segmentCount = 1;
            item->segments = std::make_unique<PhoSegment[]>(1);
            item->segments[0] = {-1, static_cast<uint16_t>(segmentLength), 0, 0};
        }
        return item;
    }
    void groupe(int flag) {
        auto g = std::make_unique<GroupeItem>();
        g->flagGroupe = static_cast<int8_t>(flag);
        feed(std::move(g));
    }
    void sgm(int code, int value = 0) {
        auto s = std::make_unique<SgmItem>();
        s->code = static_cast<int16_t>(code);
        s->number = static_cast<int16_t>(value);
        feed(std::move(s));
    }
    // A closed group of the named phonemes.
    void group(const std::vector<const char *> &names) {
        // Flag 1 goes before the phonemes and flag 0 after them, so two names feed four items.
        groupe(1);
        for (const char *name : names)
            feed(pho(name));
        groupe(0);
    }

    // The pointers still belong to output and hold only while their items stay there.
    std::vector<UacIdPolItem *> units() const {
        std::vector<UacIdPolItem *> found;
        for (const auto &item : output)
            if (item->type == ITEM_UAC_ID_POL)
                found.push_back(static_cast<UacIdPolItem *>(item.get()));
        return found;
    }
    // The output as a line of short names.
    std::string describe() const {
        // Both ends of a group print as "G", so a group item, phoneme "a", a unit and a group item
        // give "G a U G"; an empty output gives an empty string.
        std::string out;
        for (const auto &item : output) {
            if (!out.empty())
                out += " ";
            switch (item->type) {
            case ITEM_PHO:
                out += static_cast<PhoItem *>(item.get())->label.get();
                break;
            case ITEM_UAC_ID_POL:
                out += "U";
                break;
            case ITEM_GROUPE:
                out += "G";
                break;
            case ITEM_ENR:
                out += "E";
                break;
            case ITEM_IDS:
                out += "I";
                break;
            default:
                out += getItemTypeName(item->type);
            }
        }
        return out;
    }

    // Declaration order matters: trace exists before reporter takes its address, and chain,
    // declared last, is destroyed first, while the phonemes, the configuration and the voice's
    // files are still there.
    CaptureTrace trace;
    Reporter reporter;
    VoiceConfigSet voices;
    VoiceConfig *voice = nullptr;
    ModuleConfig *config = nullptr;
    PhonemeList phonemes;
    EngineContext context;
    ScratchDir dir{"select"};
    TestVoice built;
    std::set<std::string> skipParam;
    std::vector<std::unique_ptr<Item>> output;

private:
    void accept(std::unique_ptr<Item> item) override { output.push_back(std::move(item)); }
    VoiceChain chain;
};

} // namespace tessivane::test
