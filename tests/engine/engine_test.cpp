/*
 * Drives the engine from text, markup or serialised items in to signal or items out, with small
 * fake modules as the voice's stages. The Engine fixture writes a voice file that a test loads and
 * speaks with. Modules record what they see in a shared journal, messages gather in a trace, and
 * the output objects keep what arrives, so a test can compare the three with speak's return code.
 * SetUp installs the fake module lookup and starts the library before a voice loads; TearDown
 * destroys the engine before ending the library. One test skips the fixture and feeds a VoiceChain
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <tessivane/tessivane.h>

#include "engine/engine_impl.h"
#include "engine/module_registry.h"
#include "fake_modules.h"
#include "kernel/items/serialize.h"
#include "support/capture_trace.h"
#include "support/module_harness.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;
using tessivane::test::journal;

namespace {

namespace fs = std::filesystem;

// Serves a string in pieces of at most chunk bytes; once position reaches the end it returns 0,
// which ends the text. The position is never rewound, so each utterance needs a fresh object.
struct TextInput : InputText {
    TextInput(std::string text, TESSIVANE_PARSING parsing = TESSIVANE_PARSING_PLAIN,
              const char *modules = nullptr, int chunk = 1 << 20)
        : InputText(parsing, TESSIVANE_UTF8, 0, modules), text(std::move(text)), chunk(chunk) {}
    int readText(char *buffer, int size) override {
        size_t n = std::min(
            {static_cast<size_t>(size), static_cast<size_t>(chunk), text.size() - position});
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }
    std::string text;
    int chunk;
    size_t position = 0;
};

// An endless text: paragraphs until the engine stops reading.
struct EndlessInput : InputText {
    EndlessInput() : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8) {}
    int readText(char *buffer, int size) override {
        const char paragraph[] = "Some words of a paragraph.\n\n";
        // The size leaves out the literal's closing NUL, and a smaller buffer gets only the start
        // of the paragraph. Each call begins the paragraph anew, so a buffer with room is never
        // answered with 0.
        int n = std::min(size, static_cast<int>(sizeof paragraph) - 1);
        std::memcpy(buffer, paragraph, static_cast<size_t>(n));
        reads.fetch_add(1);
        return n;
    }
    // Atomic because a second thread polls it while speak is reading.
    std::atomic<int> reads{0};
};

// Collects the delivered bytes. A non-zero return asks the engine to stop, and is given once
// stopAfter bytes have arrived; the default of -1 lets everything through.
struct Samples : OutputSignal {
    explicit Samples(TESSIVANE_SIGNAL_CODING coding = TESSIVANE_PCM) : OutputSignal(coding) {}
    int writeSignal(const void *data, int bytes) override {
        auto *p = static_cast<const uint8_t *>(data);
        received.insert(received.end(), p, p + bytes);
        return stopAfter >= 0 && static_cast<int>(received.size()) >= stopAfter;
    }
    std::vector<uint8_t> received;
    int stopAfter = -1;
};

// Keeps the items that reach the output, parsed back from their serialised form.
struct Items : OutputBinary {
    int writeItems(const void *data, int bytes) override {
        // One call may carry several items, each wrapped in a buffer of its own, so the outer
        // reader runs until no byte remains and a second reader parses each body.
        BinaryReader outer(data, static_cast<size_t>(bytes));
        while (outer.remaining() > 0) {
            TypedBuffer buffer;
            outer.readBuffer(buffer);
            BinaryReader body(buffer);
            items.push_back(createItem(nullptr, body));
        }
        return 0;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto &i : items)
            out.push_back(tessivane::test::describe(i.get()));
        return out;
    }
    std::vector<std::unique_ptr<Item>> items;
};

// The library writes to trace, a member of the fixture, so it is terminated in TearDown, while
// trace still exists.
struct Engine : ::testing::Test {
    void SetUp() override {
        journal().clear();
        setExtraModuleLookup(tessivane::test::fakeLookup);
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        // Process id and test name keep the directories apart when tests run in parallel
        // processes.
        dir = fs::temp_directory_path() /
              ("tessivane-engine-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The engine and its modules go while the library is still up and the fake lookup still
        // installed.
        engine.reset();
        TessivaneLibrary::terminate();
        setExtraModuleLookup(nullptr);
        fs::remove_all(dir);
    }

    // A voice whose chain is the given (id, class) modules.
    std::string voice(const std::vector<std::pair<std::string, std::string>> &modules,
                      const std::string &extra = "") {
        std::string text = "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='t' "
                           "default_name='test' language='fr-FR' accent='fr-FR' gender='female' "
                           "version='1' pitch_mode='intrinsic' voice_range='100' "
                           "voice_pitch_min='80' rate_mode='calculated'>\n";
        // extra is pasted straight after the class attribute, so it must bring its own leading
        // space.
        for (const auto &[id, kind] : modules)
            text += "<module id='" + id + "' class='" + kind + "'" + extra + "/>\n";
        text += "</TESSIVANE_VOICE>\n";
        // Each call in a test overwrites the same voice.xml, so one voice must be loaded before
        // the next is written. The temporary stream closes at the end of its statement, so the
        // file is complete on return.
        fs::path path = dir / "voice.xml";
        std::ofstream(path) << text;
        return path.string();
    }

    // Destroys any earlier engine of the test, so a reference from a previous call dangles
    // afterwards.
    TessivaneEngine &make() {
        engine = std::make_unique<TessivaneEngine>();
        return *engine;
    }

    // The space after the id keeps "a" from picking up the lines of "after". The id is cut off the
    // result: "a init" gives "init".
    std::vector<std::string> journalOf(const std::string &id) const {
        std::vector<std::string> out;
        for (const auto &line : journal())
            if (line.rfind(id + " ", 0) == 0)
                out.push_back(line.substr(id.size() + 1));
        return out;
    }

    CaptureTrace trace;
    fs::path dir;
    std::unique_ptr<TessivaneEngine> engine;
};

} // namespace

TEST_F(Engine, ItemsReachEveryModuleInStreamOrder) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"a", "test_pass"}, {"b", "test_pass"}}).c_str()), 0)
        << trace.texts();
    TextInput input("one\n\ntwo\n\nthree");
    Items out;
    ASSERT_EQ(e.speak(input, out), TESSIVANE_SPEAK_DONE) << trace.texts();
    // A blank line ends a paragraph and stays with its text, so the input makes three TXT items.
    // The control items come first; OUTPUT is seen by the modules but does not reach the output
    // object.
    std::vector<std::string> expected = {
        "init",        "voice 0",          "item OUTPUT",      "item PITCH",     "item RATE",
        "item VOLUME", "item TXT:one\n\n", "item TXT:two\n\n", "item TXT:three", "flush"};
    EXPECT_EQ(journalOf("a"), expected);
    EXPECT_EQ(journalOf("b"), expected);
    // a's init before b's, and a's items reach b before a sees the next one.
    EXPECT_EQ(journal()[0], "a init");
    EXPECT_EQ(journal()[1], "b init");
    EXPECT_EQ(out.names(), (std::vector<std::string>{"PITCH", "RATE", "VOLUME", "TXT:one\n\n",
                                                     "TXT:two\n\n", "TXT:three"}));
    // Entries 0 to 2 are PITCH, RATE and VOLUME, so entry 3 is the first text.
    auto *first = static_cast<TxtItem *>(out.items[3].get());
    EXPECT_EQ(first->encoding, TESSIVANE_UTF8);
    // Ending the engine in place makes the modules log their destruction while the test can still
    // read the journal. The new object built in the same storage leaves the fixture's unique_ptr
    // owning a live engine.
    e.~TessivaneEngine();
    new (&e) TessivaneEngine();
    EXPECT_EQ(journal().back(), "b destroy");
    EXPECT_EQ(journal()[journal().size() - 2], "a destroy");
}

TEST_F(Engine, LockedItemsHoldBackLaterOnesUntilReleased) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"lock", "test_locker"}, {"after", "test_pass"}}).c_str()), 0)
        << trace.texts();
    TextInput input("x\n\ny\n\nz");
    Items out;
    ASSERT_EQ(e.speak(input, out), 0) << trace.texts();
    auto after = journalOf("after");
    // Nothing passes the locker before flush; then everything in order, flush last.
    EXPECT_EQ(after.front(), "init");
    EXPECT_EQ(after[1], "voice 0");
    EXPECT_EQ(after[2], "item OUTPUT");
    EXPECT_EQ(after.back(), "flush");
    auto lock = journalOf("lock");
    // Both iterators point into the same journal, so comparing them compares the order of events:
    // the flush of "lock" comes before the first text reaches "after".
    auto flushAt = std::find(journal().begin(), journal().end(), "lock flush");
    auto firstTxtAfter = std::find(journal().begin(), journal().end(), "after item TXT:x\n\n");
    EXPECT_LT(flushAt, firstTxtAfter);
    EXPECT_EQ(out.names().back(), "TXT:z");
    // The locker released its notes itself.
    EXPECT_EQ(tessivane::test::HoldNote::live(), 0);
    // A link destroyed with a note still attached would leave this message in the trace.
    EXPECT_FALSE(trace.contains("found private data")) << trace.texts();
}

TEST_F(Engine, InsertedItemsLeaveBeforeTheCurrentOneAndRemovedOnesVanish) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"ins", "test_inserter"}}).c_str()), 0) << trace.texts();
    TextInput input("a\n\ndrop\n\nb");
    Items out;
    ASSERT_EQ(e.speak(input, out), 0);
    std::vector<std::string> names = out.names();
    // The first three names are PITCH, RATE and VOLUME; from there on only texts remain. The
    // inserter puts "before" ahead of each text it keeps, while "drop" leaves neither itself nor
    // an insertion.
    std::vector<std::string> txt(names.begin() + 3, names.end());
    EXPECT_EQ(txt, (std::vector<std::string>{"TXT:before", "TXT:a\n\n", "TXT:before", "TXT:b"}));
}

TEST_F(Engine, AThrownCodeEndsTheUtteranceAndTheEngineStaysUsable) {
    TessivaneEngine &e = make();
    ASSERT_EQ(
        e.loadVoice(voice({{"lock", "test_locker"}, {"thr", "test_thrower"}, {"end", "test_pass"}})
                        .c_str()),
        0);
    // The locker holds "x" when the thrower fails on the SGM-less flush release.
    TextInput input("x\n\nboom");
    Items out;
    // The code the module throws comes back unchanged as speak's result.
    EXPECT_EQ(e.speak(input, out), 3);
    EXPECT_TRUE(trace.contains("boom"));
    EXPECT_TRUE(trace.contains("Utterance ended with error code 3"));
    auto lock = journalOf("lock");
    // Purge is the last event on both sides of the thrower, so the stages before and after the
    // failing one are both told to drop what they hold.
    EXPECT_EQ(lock.back(), "purge");
    EXPECT_EQ(journalOf("end").back(), "purge");

    journal().clear();
    // A second utterance on the same engine, without reloading the voice, shows that the failed
    // one left nothing blocking the chain.
    TextInput again("fine");
    Items out2;
    EXPECT_EQ(e.speak(again, out2), 0) << trace.texts();
    EXPECT_EQ(out2.names().back(), "TXT:fine");
}

TEST_F(Engine, APurgeDestroysThePrivateDataOfHeldItems) {
    TessivaneEngine &e = make();
    // With the locker behind the thrower, "x" is already held when "boom" fails. No flush arrives,
    // so its note is still attached when the purge destroys the link, and the link's destructor
    // reports it. In the opposite case, a normal flush, the locker releases its notes itself and
    // the trace stays silent.
    ASSERT_EQ(e.loadVoice(voice({{"thr", "test_thrower"}, {"lock", "test_locker"}}).c_str()), 0);
    TextInput input("x\n\nboom");
    Items out;
    EXPECT_EQ(e.speak(input, out), 3);
    // Even the control items were waiting in the locker, so nothing came out.
    EXPECT_TRUE(out.items.empty());
    EXPECT_EQ(tessivane::test::HoldNote::live(), 0);
    EXPECT_TRUE(trace.contains(
        "DataLink::~DataLink(), found private data that should have already been deleted"));
}

TEST_F(Engine, AWarningDropsOnlyTheCurrentItem) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"thr", "test_thrower"}}).c_str()), 0);
    // The thrower answers "warn" with a warning instead of an error: that item is lost, but speak
    // still returns 0 and "next" passes.
    TextInput input("warn\n\nnext");
    Items out;
    EXPECT_EQ(e.speak(input, out), 0);
    EXPECT_EQ(out.names().back(), "TXT:next");
}

TEST_F(Engine, VoiceModulesStringSelectsTheStages) {
    TessivaneEngine &e = make();
    // Stage b swallows texts, so whether "kept" comes out shows whether b ran: it appears only
    // when the list "a" leaves b out.
    ASSERT_EQ(e.loadVoice(voice({{"a", "test_pass"}, {"b", "test_swallow"}}).c_str()), 0);
    TextInput input("kept", TESSIVANE_PARSING_PLAIN, "a");
    Items out;
    ASSERT_EQ(e.speak(input, out), 0);
    EXPECT_EQ(out.names().back(), "TXT:kept");
    // The selection holds for its utterance only: the next one, without a list, runs every
    // stage, and the one after that selects again.
    for (const char *modules : {static_cast<const char *>(nullptr), "a"}) {
        TextInput next("kept", TESSIVANE_PARSING_PLAIN, modules);
        Items items;
        ASSERT_EQ(e.speak(next, items), 0);
        const auto names = items.names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "TXT:kept"), modules ? 1 : 0);
    }
    TextInput bad("x", TESSIVANE_PARSING_PLAIN, "a,nothere");
    // An id in the list that the voice lacks refuses the whole utterance, and the trace names that
    // id.
    EXPECT_EQ(e.speak(bad, out), 5);
    EXPECT_TRUE(trace.contains("nothere"));
}

TEST_F(Engine, UnknownOrUnbuiltModuleClassFailsTheVoice) {
    TessivaneEngine &e = make();
    EXPECT_EQ(e.loadVoice(voice({{"a", "test_pass"}, {"x", "no_such_kind"}}).c_str()), -1);
    EXPECT_TRUE(trace.contains("Unknown module class 'no_such_kind' (module 'x' line 4)"))
        << trace.texts();
    EXPECT_EQ(journalOf("a"), (std::vector<std::string>{"destroy"})); // built, never initialised
    EXPECT_EQ(e.getVoiceCount(), 0);
    trace.clear();
    // A kind the registry lists that this library does not build, where one is left: every
    // listed kind may be built, and then no voice can name one.
    const ModuleRegistryEntry *unbuilt = moduleRegistry;
    // Stops at the first entry without a create function, or at the entry with a null name that
    // closes the table.
    while (unbuilt->name && unbuilt->create)
        ++unbuilt;
    if (unbuilt->name) {
        EXPECT_EQ(e.loadVoice(voice({{"s", unbuilt->name}}).c_str()), -1);
        EXPECT_TRUE(trace.contains(std::string("Module class '") + unbuilt->name +
                                   "' (module 's' line 3) is not available"))
            << trace.texts();
    }
    // A good voice still loads as index 0.
    EXPECT_EQ(e.loadVoice(voice({{"a", "test_pass"}}).c_str()), 0);
    EXPECT_EQ(e.loadVoice((dir / "missing.xml").c_str()), -1);
}

TEST_F(Engine, SignalIsDeliveredInTheRequestedCoding) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"sig", "test_signal"}}).c_str()), 0);
    const std::string text = "ABC";
    Samples pcm(TESSIVANE_PCM), le(TESSIVANE_PCM_LE), be(TESSIVANE_PCM_BE), alaw(TESSIVANE_A_LAW);
    for (Samples *out : {&pcm, &le, &be, &alaw}) {
        TextInput input(text);
        ASSERT_EQ(e.speak(input, *out), 0) << trace.texts();
    }
    // Three letters give three samples: six bytes in the 16-bit codings, but three in A-law, which
    // takes one byte per sample.
    ASSERT_EQ(pcm.received.size(), 6u);
    ASSERT_EQ(le.received.size(), 6u);
    ASSERT_EQ(be.received.size(), 6u);
    EXPECT_EQ(alaw.received.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        int16_t s;
        // Plain PCM is taken to be in the machine's own byte order, so the two bytes are copied
        // back as they stand; memcpy does this whatever the alignment.
        std::memcpy(&s, pcm.received.data() + 2 * i, 2);
        uint16_t u = static_cast<uint16_t>(s);
        // 'A' is 65, so its sample is 65 * 256 + 1 = 16641, or 0x4101: little-endian sends 01 then
        // 41, big-endian 41 then 01. The two bytes differ, so a swapped order would show.
        EXPECT_EQ(s, static_cast<int16_t>(text[i] * 256 + 1));
        EXPECT_EQ(le.received[2 * i], u & 0xFF);
        EXPECT_EQ(le.received[2 * i + 1], u >> 8);
        EXPECT_EQ(be.received[2 * i], u >> 8);
        EXPECT_EQ(be.received[2 * i + 1], u & 0xFF);
    }
    // A coding the engine does not accept ends the utterance with 5.
    Samples bad(static_cast<TESSIVANE_SIGNAL_CODING>(9));
    TextInput input(text);
    EXPECT_EQ(e.speak(input, bad), 5);
}

TEST_F(Engine, OutputReturnAndStopEndTheUtterance) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"sig", "test_signal"}}).c_str()), 0);
    {
        EndlessInput input;
        Samples out;
        // The text never ends, so it is the output's non-zero return, once 100 bytes are in, that
        // ends this utterance.
        out.stopAfter = 100;
        EXPECT_EQ(e.speak(input, out), TESSIVANE_SPEAK_STOPPED);
    }
    {
        EndlessInput input;
        Samples out;
        // speak blocks this thread, so the stop comes from another. Waiting for 50 reads makes
        // sure the utterance is running by then; a stop asked before its start would not count,
        // and the endless text would go on.
        std::thread stopper([&] {
            while (input.reads.load() < 50)
                std::this_thread::yield();
            e.stop();
        });
        EXPECT_EQ(e.speak(input, out), TESSIVANE_SPEAK_STOPPED);
        stopper.join();
    }
    // A stop asked between utterances does not stop the next one.
    TextInput input("after");
    Samples out;
    EXPECT_EQ(e.speak(input, out), 0);
    // Five letters, one sample each, two bytes per sample.
    EXPECT_EQ(out.received.size(), 10u);
}

// A stop while a stage releases several items ends the utterance between two of them: the items
// not moved on are destroyed, and the next utterance speaks the whole text again.
TEST_F(Engine, StopBetweenReleasedItemsDropsTheRest) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"lock", "test_locker"}, {"sig", "test_signal"}}).c_str()), 0);
    const std::string text = "a\n\nb\n\nc";
    std::vector<uint8_t> whole;
    // The first pass records the whole signal, the second stops at the first bytes written, and
    // the third must equal the first again, so nothing of the broken utterance lingers.
    for (int stopAfter : {-1, 1, -1}) {
        TextInput input(text);
        Samples out;
        out.stopAfter = stopAfter;
        if (stopAfter < 0) {
            ASSERT_EQ(e.speak(input, out), 0) << trace.texts();
            if (whole.empty())
                whole = out.received;
            EXPECT_EQ(out.received, whole);
        } else {
            EXPECT_EQ(e.speak(input, out), TESSIVANE_SPEAK_STOPPED);
            ASSERT_FALSE(out.received.empty());
            // What arrived before the stop is a true beginning of the full signal: shorter, but
            // with the same bytes.
            EXPECT_LT(out.received.size(), whole.size());
            EXPECT_TRUE(std::equal(out.received.begin(), out.received.end(), whole.begin()));
        }
        EXPECT_EQ(tessivane::test::HoldNote::live(), 0);
    }
}

// A stop at the checkpoint of a move between two stages destroys the item in flight at once,
// leaving no link behind in either fifo; once purged, the chain runs on.
TEST(VoiceChainStop, StopBetweenStagesDestroysTheItemInFlight) {
    // Counts destructions through a pointer, so an item's end can be seen after the chain has
    // taken ownership of it.
    struct CountedSgm : SgmItem {
        explicit CountedSgm(int *destroyed) : destroyed(destroyed) {}
        ~CountedSgm() override { ++*destroyed; }
        int *destroyed;
    };
    struct Collect : ItemSink {
        void accept(std::unique_ptr<Item> item) override { items.push_back(std::move(item)); }
        std::vector<std::unique_ptr<Item>> items;
    };
    // Plays the part of a stop request: the chain hands checkpointData to check, which throws an
    // int on the call that brings left to 0.
    struct Countdown {
        int left;
        static void check(void *raw) {
            if (--static_cast<Countdown *>(raw)->left == 0)
                throw 7;
        }
    };
    int destroyed = 0; // outlives the items of the sink
    // Declared before chain, and so destroyed after it, because the stages are given pointers to
    // its reporter, context and phonemes.
    tessivane::test::ModuleHarness h;
    VoiceChain chain;
    for (int i = 0; i < 2; ++i) {
        ChainStage stage;
        stage.module = ModulePtr(new tessivane::test::PassModule(&h.reporter));
        stage.config = h.config;
        stage.node =
            std::make_unique<ModuleNode>(&h.reporter, "m", &h.context, h.config, &h.phonemes);
        // attach takes the node's address, so the node is made first. Moving the stage into the
        // vector moves only the unique_ptr; the node stays where it is and the address stays good.
        stage.module->attach(stage.node.get(), h.config);
        chain.stages.push_back(std::move(stage));
    }
    Collect sink;
    // Per item: one checkpoint entering the first stage, one moving it on, one leaving.
    Countdown countdown{5};
    chain.checkpoint = Countdown::check;
    chain.checkpointData = &countdown;
    chain.feed(std::make_unique<CountedSgm>(&destroyed), sink);
    EXPECT_THROW(chain.feed(std::make_unique<CountedSgm>(&destroyed), sink), int);
    // Only the second item died; the first had already reached the sink, which owns it.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(sink.items.size(), 1u);
    for (const ChainStage &stage : chain.stages)
        EXPECT_TRUE(stage.node->fifo.isEmpty());
    chain.purge();
    chain.checkpoint = nullptr;
    // With no checkpoint set, three more items run through: the sink then holds 1 + 3 = 4, and the
    // count of destroyed items stays at 1.
    for (int i = 0; i < 3; ++i)
        chain.feed(std::make_unique<CountedSgm>(&destroyed), sink);
    EXPECT_EQ(sink.items.size(), 4u);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Engine, BinaryInputRoundTripsAndTruncatedInputIsRefused) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"a", "test_pass"}}).c_str()), 0);
    GrowableBuffer stream;
    TxtItem txt;
    txt.text.set("serialised");
    writeItem(stream, txt);
    SgmItem sgm;
    sgm.code = SGM_PHR;
    writeItem(stream, sgm);
    // Hands out the serialised bytes a few at a time and returns 0 at the end, so the engine has
    // to join pieces before an item is complete.
    struct Bytes : InputBinary {
        Bytes(const uint8_t *d, size_t n) : data(d, d + n) {}
        int readItems(void *buffer, int size) override {
            int n = std::min(size, static_cast<int>(data.size() - position));
            n = std::min(n, 5); // awkward chunks cut envelopes apart
            std::memcpy(buffer, data.data() + position, static_cast<size_t>(n));
            position += static_cast<size_t>(n);
            return n;
        }
        std::vector<uint8_t> data;
        size_t position = 0;
    };
    Bytes whole(stream.data, stream.length);
    Items out;
    ASSERT_EQ(e.speak(whole, out), 0) << trace.texts();
    auto names = out.names();
    // Only the last two names are compared, which leaves out the control items the engine sends
    // ahead of the input's own.
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"TXT:serialised", "SGM:" + std::to_string(SGM_PHR)}));
    // Three bytes short, the stream breaks off inside the SGM item, the last one written.
    Bytes truncated(stream.data, stream.length - 3);
    EXPECT_EQ(e.speak(truncated, out), 5);
    EXPECT_TRUE(trace.contains("Serialised items end inside an item")) << trace.texts();
}

TEST_F(Engine, EngineWithoutLibraryRefusesWork) {
    // Undoes the fixture's init, so the engine below is built and used with no library running and
    // must answer with error codes.
    TessivaneLibrary::terminate();
    TessivaneEngine early;
    EXPECT_EQ(early.loadVoice("x"), -1);
    TextInput input("x");
    Items out;
    EXPECT_EQ(early.speak(input, out), 5);
    // Started again so that TearDown's terminate has a library to end.
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
}

TEST_F(Engine, MarkupIsReadAndElementEndsRestoreTheVoiceDefaults) {
    TessivaneEngine &e = make();
    std::string path = voice({{"a", "test_pass"}});
    {
        // A voice with calculated rate: its RATE switch is on.
        std::ifstream in(path);
        // The file is read whole into memory before it is opened for writing, which empties it.
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 22 is the length of rate_mode='calculated', which is put back with the default rate
        // added behind it.
        all.replace(all.find("rate_mode='calculated'"), 22,
                    "rate_mode='calculated' "
                    "default_articulation_rate='2'");
        std::ofstream(path) << all;
    }
    ASSERT_EQ(e.loadVoice(path.c_str()), 0) << trace.texts();
    TextInput input("<speak version='1.1' xmlns='http://www.w3.org/2001/10/synthesis' "
                    "xml:lang='fr-FR'>un <prosody rate='50%'>deux</prosody> trois</speak>",
                    TESSIVANE_PARSING_AUTO);
    Items out;
    ASSERT_EQ(e.speak(input, out), 0) << trace.texts();
    std::vector<const RateItem *> rates;
    for (const auto &item : out.items)
        if (item->type == ITEM_RATE)
            rates.push_back(static_cast<const RateItem *>(item.get()));
    // At least three rates are due: the voice's default at the start, the prosody element's, and
    // the default restored at its end. The first and the last must therefore be alike, mode 1 with
    // the value 2 from the voice file.
    ASSERT_GE(rates.size(), 3u);
    EXPECT_EQ(rates.front()->mode, 1);
    EXPECT_FLOAT_EQ(rates.front()->value1, 2.0f);
    EXPECT_EQ(rates.back()->mode, 1);
    EXPECT_FLOAT_EQ(rates.back()->value1, 2.0f);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.names().back().rfind("LANGUAGE", 0), 0u);

    TextInput broken("<speak version='1.1' xmlns='http://www.w3.org/2001/10/synthesis'>x",
                     TESSIVANE_PARSING_AUTO);
    // An unclosed speak element ends the utterance with 3, whereas plain text under forced SSML
    // parsing is refused with 5.
    EXPECT_EQ(e.speak(broken, out), 3);
    TextInput notMarkup("plain", TESSIVANE_PARSING_SSML);
    EXPECT_EQ(e.speak(notMarkup, out), 5);
}

TEST_F(Engine, MarkupAskingForAnotherLanguageOrVoiceWarnsOncePerUtterance) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"a", "test_pass"}}).c_str()), 0) << trace.texts();
    auto warnings = [&](const char *piece) {
        int n = 0;
        // The comparison adds 0 or 1, so a record counts once however often it contains the piece.
        for (const auto &r : trace.records)
            n += r.text.find(piece) != std::string::npos;
        return n;
    };
    const std::string head =
        "<speak version='1.1' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='fr-FR'>";
    struct Case {
        const char *body;
        // The number of warnings expected from one utterance, not the number of elements that ask:
        // two foreign languages still give 1.
        int language, voice;
    };
    const Case cases[] = {
        // The voice's own language, in any region, and a voice it is: nothing to say.
        {"un <lang xml:lang='fr-CA'>deux</lang> <voice gender='female' name='x test'>trois</voice>",
         0, 0},
        // Two elements of other languages, one warning; another gender, one warning.
        {"un <lang xml:lang='en-US'>two</lang> <lang xml:lang='de'>drei</lang> "
         "<voice gender='male'>quatre</voice> <voice gender='MALE'>cinq</voice>",
         1, 1},
        {"<voice name='other'>un</voice>", 0, 1},
        {"<voice xml:lang='es'>uno</voice>", 1, 0},
    };
    for (const Case &c : cases) {
        // Speaking each case twice shows that the limit of one warning starts anew with each
        // utterance; clearing the trace in between keeps the counts apart.
        for (int utterance = 0; utterance < 2; ++utterance) {
            trace.clear();
            TextInput input(head + c.body + "</speak>", TESSIVANE_PARSING_AUTO);
            Items out;
            ASSERT_EQ(e.speak(input, out), 0) << c.body << trace.texts();
            EXPECT_EQ(warnings("names a language that voice 'test' (fr-FR) does not read"),
                      c.language)
                << c.body << trace.texts();
            EXPECT_EQ(warnings("<voice> asks for"), c.voice) << c.body << trace.texts();
        }
    }
}

TEST_F(Engine, VoiceElementSwitchesToAnotherLoadedVoiceThatAnswersIt) {
    TessivaneEngine &e = make();
    ASSERT_EQ(e.loadVoice(voice({{"a", "test_pass"}}).c_str()), 0) << trace.texts();
    // A second voice: English, male, named "other", whose module is b.
    std::string second = voice({{"b", "test_pass"}});
    {
        std::ifstream in(second);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The quotes belong to the patterns, so 'test' leaves the class 'test_pass' alone. The
        // inner loop changes both language and accent from 'fr-FR', and ends because no
        // replacement contains its own pattern.
        for (auto [from, to] : {std::pair<std::string, std::string>{"'test'", "'other'"},
                                {"'fr-FR'", "'en-US'"},
                                {"'female'", "'male'"}})
            for (size_t at; (at = text.find(from)) != std::string::npos;)
                text.replace(at, from.size(), to);
        std::ofstream(second) << text;
    }
    ASSERT_EQ(e.loadVoice(second.c_str()), 1) << trace.texts();
    const std::string head =
        "<speak version='1.1' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='fr-FR'>";
    struct Case {
        const char *body;
        const char *a, *b; // the words each voice's module sees, in order
        int warnings;
    };
    const Case cases[] = {
        {"un <voice gender='male'>two</voice> trois", "un trois", "two", 0},
        {"un <voice xml:lang='en-GB'>two</voice>", "un", "two", 0},
        // Names in order of preference.
        {"un <voice name='nobody other test'>two</voice>", "un", "two", 0},
        // The speaking voice answers, or no voice does: no switch.
        {"un <voice name='test other'>deux</voice>", "un deux", "", 0},
        {"un <voice xml:lang='de'>zwei</voice>", "un zwei", "", 1},
        {"un <voice gender='neutral'>deux</voice>", "un deux", "", 1},
        // Nested: back to the document's voice inside, then to the outer one.
        {"<voice gender='male'>one <voice gender='female'>deux</voice> three</voice> quatre",
         "deux quatre", "one three", 0},
    };
    for (const Case &c : cases) {
        journal().clear();
        trace.clear();
        TextInput input(head + c.body + "</speak>", TESSIVANE_PARSING_AUTO);
        Items out;
        ASSERT_EQ(e.speak(input, out), 0) << c.body << trace.texts();
        // Entry 0 gathers the words of module a, entry 1 those of b. A line "a item TXT:un " is
        // cut after the 10 characters of " item TXT:" and trimmed, leaving "un"; the pieces are
        // then joined by single spaces.
        std::string seen[2];
        for (const auto &line : journal()) {
            size_t at = line.find(" item TXT:");
            if (at == std::string::npos || (line[0] != 'a' && line[0] != 'b'))
                continue;
            std::string words = line.substr(at + 10);
            while (!words.empty() && (words.back() == ' ' || words.back() == '\n'))
                words.pop_back();
            while (!words.empty() && words.front() == ' ')
                words.erase(0, 1);
            // A text of nothing but blanks would otherwise add a stray space to the joined words.
            if (words.empty())
                continue;
            std::string &to = seen[line[0] - 'a'];
            to += (to.empty() ? "" : " ") + words;
        }
        EXPECT_EQ(seen[0], c.a) << c.body;
        EXPECT_EQ(seen[1], c.b) << c.body;
        // What each voice's chain saw reached the output, in order.
        std::string spoken;
        for (const auto &item : out.items)
            if (item->type == ITEM_TXT && !test::word(item.get()).empty())
                spoken += test::word(item.get()) + "|";
        // Both sides ask whether "two" is absent, so the word must be in the output exactly when b
        // was due to speak it.
        EXPECT_EQ(spoken.find("two") == std::string::npos,
                  std::string(c.b).find("two") == std::string::npos)
            << c.body << " " << spoken;
        // Warnings are counted by level and not by wording, so an unexpected one of any kind also
        // fails the case.
        int warnings = 0;
        for (const auto &r : trace.records)
            warnings += r.level == TessivaneTrace::TRACE_WARNING;
        EXPECT_EQ(warnings, c.warnings) << c.body << trace.texts();
    }
}

TEST_F(Engine, InfoInputAndOutputDumpTheItems) {
    TessivaneEngine &e = make();
    ASSERT_EQ(
        e.loadVoice(voice({{"a", "test_inserter"}}, " info_input='ON' info_output='ON'").c_str()),
        0)
        << trace.texts();
    TextInput input("mot");
    Items out;
    ASSERT_EQ(e.speak(input, out), 0);
    std::string traces = trace.texts(3);
    // Entering: the word; leaving: the inserted item, then the word.
    size_t in = traces.find("'mot'");
    size_t inserted = traces.find("'before'");
    ASSERT_NE(in, std::string::npos) << traces;
    ASSERT_NE(inserted, std::string::npos) << traces;
    EXPECT_LT(in, inserted);
    // Searching from the inserted item onwards finds the second dump of the word, the one made as
    // it leaves.
    EXPECT_NE(traces.find("'mot'", inserted), std::string::npos);
    EXPECT_NE(traces.find("VOLUME"), std::string::npos);
}
