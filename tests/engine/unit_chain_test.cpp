// The rendering modules in a real engine: the PITCH item that opens every utterance reaches rgl
// before the first phoneme, so that a voice of rgl and tds speaks from its first text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include <tessivane/tessivane.h>

#include "engine/engine_impl.h"
#include "fake_modules.h"
#include "support/capture_trace.h"
#include "support/test_voice.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

namespace fs = std::filesystem;

// File-wide because the module is made by a lambda without captures, which cannot carry the value.
// The test sets it before it speaks, and processItem reads it for each text item.
int32_t unitOffSgm = 0;

// Turns every TXT item into one phoneme group: "#", the unit "#a", "a".
class UnitsModule : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    void init() override {}
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}
    void processItem(Item *item) override {
        // Other items pass untouched, among them the opening PITCH item that this test is about.
        if (item->type != ITEM_TXT)
            return;
        auto first = makeOwned<PhoItem>();
        first->label = "#";
        first->phonemeClass = 0;
        first->subclass = 15;
        // Each insertion goes directly before the text item, so the order of the calls is the
        // order in the stream: "#", the unit, "a". Ownership moves with the call, so the pointer
        // must not be used afterwards.
        insertItemBefore(item, std::move(first), 0);
        auto unit = makeOwned<UacIdPolItem>();
        // Ties the item to the unit the test picked from the generated voice.
        unit->offSgm = unitOffSgm;
        unit->next = 0;
        insertItemBefore(item, std::move(unit), 0);
        auto last = makeOwned<PhoItem>();
        last->label = "a";
        last->phonemeClass = 2;
        last->subclass = 0;
        insertItemBefore(item, std::move(last), 0);
        // Last, since the text item is the anchor for the three insertions.
        removeItem(item, true);
    }
};

ModuleCreateFunction lookup(const char *name) {
    // Handles the one extra class and hands every other name to fakeLookup. The lambda captures
    // nothing, which lets it convert to a plain function pointer.
    if (std::strcmp(name, "test_units") == 0)
        return [](const Reporter *owner) -> ProcessingModule * {
            // Gives null instead of throwing when memory runs out.
            return new (std::nothrow) UnitsModule(owner);
        };
    return fakeLookup(name);
}

struct Text : InputText {
    explicit Text(std::string text)
        : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8), text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        // For "one" a large enough buffer gets 3 bytes on the first call and 0 on the next, which
        // ends the input.
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }
    std::string text;
    size_t position = 0;
};

struct ChainSamples : OutputSignal {
    ChainSamples() : OutputSignal(TESSIVANE_PCM) {}
    int writeSignal(const void *, int bytes) override {
        received += bytes;
        return 0;
    }
    int64_t received = 0;
};

TEST(UnitChain, OpeningPitchReachesRglBeforeTheFirstPhoneme) {
    setExtraModuleLookup(lookup);
    CaptureTrace trace;
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    // The process id keeps runs that happen at the same time out of each other's directory.
    fs::path dir =
        fs::temp_directory_path() / ("tessivane-unit-chain-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The unit pointer below points into this object, which must stay alive until the last
        // size check.
        TestVoice v = buildTestVoice(dir.string(), TestVoiceSpec());
        const TestUnit *unit = nullptr;
        for (const TestUnit &u : v.bytes.units)
            if (u.left == 0 && u.right == 1)
                unit = &u;
        // Fatal, because the unit is dereferenced from here on.
        ASSERT_TRUE(unit);
        unitOffSgm = static_cast<int32_t>(unit->offSgm);
        // The modules are listed in the order the items pass them: test_units makes the phoneme
        // group, rgl gets the sgm file and tds the ana file of the same generated voice.
        // Correlation and both smoothing parameters are set to 0.
        const std::string xml =
            "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='t' default_name='test' "
            "language='fr-FR' accent='fr-FR' gender='female' version='1' "
            "pitch_mode='calculated' voice_range='100' voice_pitch_min='80' "
            "rate_mode='calculated' phonemes_alphabet='" +
            v.phonemes +
            "'>\n"
            "<module id='u' class='test_units'/>\n"
            "<module id='r' class='rgl'><param key='correlation' value='0'/>"
            "<param key='lissage_FO' value='0'/><param key='lissage_energie' value='0'/>"
            "<file key='sgm' value='" +
            v.sgm +
            "'/></module>\n"
            "<module id='t' class='tds'><file key='ana' value='" +
            v.ana +
            "'/>"
            "<voiceattribute attribute='phonemes_alphabet'/></module>\n"
            "</TESSIVANE_VOICE>\n";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadVoice opens it.
        std::ofstream((dir / "voice.xml").string()) << xml;
        // Declared inside the block, so the engine is destroyed before the library is terminated.
        TessivaneEngine engine;
        ASSERT_EQ(engine.loadVoice((dir / "voice.xml").string().c_str()), 0) << trace.texts();
        // The second round checks that the opening pitch also arrives when the engine has already
        // spoken once.
        for (int utterance = 0; utterance < 2; ++utterance) {
            Text input("one");
            ChainSamples out;
            ASSERT_EQ(engine.speak(input, out), TESSIVANE_SPEAK_DONE) << trace.texts();
            // Its absence shows that the pitch mode was set before a phoneme needed it.
            EXPECT_FALSE(trace.contains("Pitch mode is not initialized.")) << trace.texts();
            // The whole unit: both halves of it, as 16-bit samples.
            EXPECT_EQ(out.received, static_cast<int64_t>(unit->samples.size()) * 2);
        }
    }
    TessivaneLibrary::terminate();
    setExtraModuleLookup(nullptr);
    fs::remove_all(dir);
}

} // namespace
