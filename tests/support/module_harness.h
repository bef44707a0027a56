#pragma once
// Runs one module the way the engine does: a module element of a test voice, a node with the
// zz phoneme list, items fed through the engine's own scheduling, and the items that leave the
// module collected in order.
#include <memory>
#include <string>
#include <vector>

#include "engine/chain.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "support/capture_trace.h"

namespace tessivane::test {

// The zz phonemes: a silence, five vowels, three stops and a fricative.
inline void addZzPhonemes(PhonemeList &list) {
    list.add("_", 0, 0, 0);
    for (const char *vowel : {"a", "e", "i", "o", "u"})
        list.add(vowel, 1, 0, 0);
    for (const char *stop : {"p", "t", "k"})
        list.add(stop, 2, 1, 0);
    list.add("s", 3, 2, 0);
}

class ModuleHarness : private ItemSink {
public:
    explicit ModuleHarness(const char *language = "fr-FR", const char *baseDirectory = "/tmp")
        : reporter(&trace, 1, nullptr, "TessivaneEngine"), voices(&reporter) {
        VoiceSettings settings;
        settings.name = "zz";
        settings.tessivanename = "zz";
        settings.language = language;
        settings.accent = language;
        settings.gender = "female";
        settings.version = "1";
        voice = voices.addVoice(1, settings, baseDirectory);
        config = voice->addModule(2, "m", "test", nullptr, nullptr, nullptr, nullptr, nullptr);
        addZzPhonemes(phonemes);
        context.voices = &voices;
    }

    // The module element's children; give them before start.
    void param(const char *key, const char *value) { config->addParam(3, key, value); }
    void file(const char *key, const char *value) { config->addFile(3, key, value); }
    void voiceAttribute(const char *name) { config->addVoiceAttribute(3, name); }

    // Creates the module, attaches its node and element, and runs init (which may throw).
    template <class M, class... Args> M &start(Args &&...args) {
        ChainStage stage;
        stage.module = ModulePtr(new M(&reporter, std::forward<Args>(args)...));
        M &module = static_cast<M &>(*stage.module);
        stage.config = config;
        stage.node = std::make_unique<ModuleNode>(&reporter, "m", &context, config, phonemeList);
        module.node = stage.node.get();
        module.config = config;
        chain.stages.push_back(std::move(stage));
        module.init();
        return module;
    }

    void feed(std::unique_ptr<Item> item) { chain.feed(std::move(item), *this); }
    void flush() { chain.flush(*this); }
    void purge() { chain.purge(); }
    ItemFifo &fifo() { return chain.stages.at(0).node->fifo; }

    CaptureTrace trace;
    Reporter reporter;
    VoiceConfigSet voices;
    VoiceConfig *voice = nullptr;
    ModuleConfig *config = nullptr;
    PhonemeList phonemes;
    // The list the module sees; a test may point it at a list of its own before start.
    const PhonemeList *phonemeList = &phonemes;
    EngineContext context;
    // What left the module, in order; with collect off the items are dropped as they leave, the
    // way a next module would take them (for benchmarks).
    std::vector<std::unique_ptr<Item>> output;
    bool collect = true;

private:
    void accept(std::unique_ptr<Item> item) override {
        if (collect)
            output.push_back(std::move(item));
    }

    VoiceChain chain;
};

// What one started module made of the items, in order: each fed to h, then a flush (a chain of
// harnesses runs module after module this way).
inline std::vector<std::unique_ptr<Item>> passItems(ModuleHarness &h,
                                                    std::vector<std::unique_ptr<Item>> items) {
    h.output.clear();
    for (auto &item : items)
        h.feed(std::move(item));
    h.flush();
    return std::move(h.output);
}

} // namespace tessivane::test
