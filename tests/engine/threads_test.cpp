/*
 * Runs several engines at once, each on its own thread, while another thread watches their states
 * and stops them. The inputs supply text without end or one text, and the outputs count what they
 * receive. Speaker threads store their results in slots of their own, which the main thread
 * compares with the expected sequence after joining them. Atomics tell the stopping thread when
 * the speakers have finished. The engines are destroyed before the library is terminated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <tessivane/tessivane.h>

#include "engine/engine_impl.h"
#include "fake_modules.h"
#include "support/capture_trace.h"
#include "support/fr_unit_voice.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Paragraphs until the engine stops reading; only a stop ends it.
struct Endless : InputText {
    explicit Endless(int voice) : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, voice) {}
    int readText(char *buffer, int size) override {
        const char paragraph[] = "Quelques mots.\n\n";
        // The paragraph is 16 bytes without its terminating NUL. A smaller buffer gets its
        // beginning, and the next call starts again from the first letter, so the result is above
        // 0 for any positive size.
        int n = std::min(size, static_cast<int>(sizeof paragraph) - 1);
        std::memcpy(buffer, paragraph, static_cast<size_t>(n));
        return n;
    }
};

struct CountedSignal : OutputSignal {
    int writeSignal(const void *, int bytes) override {
        received += bytes;
        return 0;
    }
    long received = 0;
};

// One text, then the end.
struct OnceText : InputText {
    explicit OnceText(std::string text)
        : InputText(TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, 0), text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        // Once the text is used up the difference is 0, and returning 0 bytes marks the end of the
        // input.
        const int n = std::min(size, static_cast<int>(text.size() - at));
        std::memcpy(buffer, text.data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        return n;
    }
    std::string text;
    // Next unread byte. It grows by no more than what was left, so it cannot pass the text's size
    // and the subtraction cannot wrap.
    size_t at = 0;
};

struct CountedItems : OutputBinary {
    int writeItems(const void *, int) override {
        ++items;
        return 0;
    }
    long items = 0;
};

} // namespace

// Four engines speak on four threads, each with a voice of its own kind and the sample voice,
// while a fifth thread watches their states and stops them, through stop() and through the
// binary output's stop flag. Every utterance reads without end, so only those stops end them.
TEST(EngineThreads, FourEnginesSpeakWhileAFifthStopsThem) {
    test::CaptureTrace trace;
    // Set before init and taken back after terminate, so it stays in place for as long as engines
    // exist.
    setExtraModuleLookup(test::fakeLookup);
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    test::ScratchDir dir{"tessivane-threads"};
    const std::string signalVoice = dir.write(
        "signal.xml", "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='t' default_name='t' "
                      "language='fr-FR' accent='fr-FR' gender='female' version='1' "
                      "pitch_mode='intrinsic' voice_range='100' voice_pitch_min='80' "
                      "rate_mode='calculated'>\n<module id='sig' class='test_signal'/>\n"
                      "</TESSIVANE_VOICE>\n");
    const std::string data = TESSIVANE_TEST_DATA; // <source>/tests/data
    // Cuts the trailing "/tests/data" to reach the source root, giving
    // <source>/voices/sample/voice.xml.
    const std::string sampleVoice =
        data.substr(0, data.rfind("/tests/data")) + "/voices/sample/voice.xml";

    constexpr int kEngines = 4;
    constexpr int kRounds = 20;
    std::vector<std::unique_ptr<TessivaneEngine>> engines;
    for (int i = 0; i < kEngines; ++i)
        engines.push_back(std::make_unique<TessivaneEngine>());
    // Both vectors get their full size before a thread starts, so no element moves while threads
    // hold references. Speaker i writes only results[i], which therefore needs no lock.
    std::vector<CountedItems> binaries(kEngines);
    std::vector<std::vector<int>> results(kEngines);
    // Speakers still at work; the watcher leaves its loop at 0.
    std::atomic<int> running{kEngines};

    std::vector<std::thread> speakers;
    for (int i = 0; i < kEngines; ++i)
        speakers.emplace_back([&, i] {
            TessivaneEngine &engine = *engines[i];
            // Loaded at once by all four: the voice files are shared through the file table.
            results[i].push_back(engine.loadVoice(signalVoice.c_str()));
            // The calls return the voice numbers 0 and 1, which the two Endless inputs below pass
            // to choose their voice.
            results[i].push_back(engine.loadVoice(sampleVoice.c_str()));
            for (int round = 0; round < kRounds; ++round) {
                Endless toSignal(0);
                CountedSignal signal;
                results[i].push_back(engine.speak(toSignal, signal));
                Endless toItems(1);
                // The output lives through all rounds, and the watcher may have raised its flag
                // during an earlier utterance, even one that went to the signal output.
                binaries[i].setStopFlag(0);
                results[i].push_back(engine.speak(toItems, binaries[i]));
            }
            // Only after the last round: were the count to drop earlier, the watcher could quit
            // while an endless utterance still ran, and the join would hang.
            running.fetch_sub(1);
        });

    // A plain bool is enough, since only the watcher writes it and the main thread reads it after
    // the join.
    bool stateOutOfRange = false;
    std::thread watcher([&] {
        while (running.load() > 0) {
            for (int i = 0; i < kEngines; ++i) {
                int state = engines[i]->getState();
                if (state != TessivaneEngine::STATE_READY &&
                    state != TessivaneEngine::STATE_LOADING &&
                    state != TessivaneEngine::STATE_SPEAKING)
                    stateOutOfRange = true;
                // The utterance may end between this check and the stop. A stop that comes too
                // late does no harm to the test, as the loop looks again after about 200
                // microseconds and every utterance is meant to be stopped.
                if (state == TessivaneEngine::STATE_SPEAKING) {
                    engines[i]->stop();
                    binaries[i].setStopFlag(1);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (auto &t : speakers)
        t.join();
    watcher.join();

    EXPECT_FALSE(stateOutOfRange);
    // Two voice numbers, then one stop for each of the two utterances in 20 rounds: 42 values in
    // all.
    std::vector<int> expected = {0, 1};
    expected.insert(expected.end(), 2 * kRounds, TESSIVANE_SPEAK_STOPPED);
    for (int i = 0; i < kEngines; ++i) {
        EXPECT_EQ(results[i], expected) << "engine " << i << "\n" << trace.texts();
        EXPECT_EQ(engines[i]->getState(), TessivaneEngine::STATE_READY);
        // Over all rounds, at least one block of items must have got out before a stop.
        EXPECT_GT(binaries[i].items, 0);
    }
    std::vector<int> numbers;
    for (const auto &e : engines)
        numbers.push_back(e->getEngineNumber());
    // Sorted, so the check asks for the numbers 1 to 4 without caring which engine holds which.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    // The engines must be gone before the library is terminated.
    engines.clear();
    TessivaneLibrary::terminate();
    setExtraModuleLookup(nullptr);
}

// Two engines speak French through the whole chain, from the text modules to the signal of a
// synthetic unit voice, while a third thread stops them; then both speak one sentence to its
// end at once and give the same samples. The voice's files are shared through the engines'
// tables.
TEST(EngineThreads, TwoFrenchEnginesSpeakWhileAThirdStopsThem) {
    test::CaptureTrace trace;
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    test::ScratchDir dir{"tessivane-fr-threads"};
    const std::string data = TESSIVANE_TEST_DATA; // <source>/tests/data
    test::FrUnitVoice voice;
    // The voice is declared outside the macro because its statement runs in a block of its own.
    // The phoneme path climbs from <source>/tests/data to <source>/data/fr.
    ASSERT_NO_THROW(voice =
                        test::writeFrUnitVoice(TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml",
                                               data + "/../../data/fr/phonemes.txt", dir.path, 2));

    constexpr int kEngines = 2;
    constexpr int kRounds = 5;
    std::vector<std::unique_ptr<TessivaneEngine>> engines;
    for (int i = 0; i < kEngines; ++i)
        engines.push_back(std::make_unique<TessivaneEngine>());
    std::vector<std::vector<int>> results(kEngines);
    std::vector<long> sentenceBytes(kEngines, 0);
    std::atomic<int> running{kEngines};
    // Set once the stopper can no longer call stop().
    std::atomic<bool> stopperDone{false};

    std::vector<std::thread> speakers;
    for (int i = 0; i < kEngines; ++i)
        speakers.emplace_back([&, i] {
            TessivaneEngine &engine = *engines[i];
            results[i].push_back(engine.loadVoice(voice.xml.c_str()));
            for (int round = 0; round < kRounds; ++round) {
                Endless text(0);
                CountedSignal signal;
                results[i].push_back(engine.speak(text, signal));
            }
            running.fetch_sub(1);
            // Waiting for the count alone would not do: the stopper may have seen an engine
            // speaking and be about to stop it. After this flag no stop can come, so the sentence
            // below runs to its end.
            while (!stopperDone.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            OnceText sentence("Bonjour. Le train de 8 h 15 partira du quai numéro 3.");
            CountedSignal signal;
            results[i].push_back(engine.speak(sentence, signal));
            sentenceBytes[i] = signal.received;
        });
    std::thread stopper([&] {
        while (running.load() > 0) {
            for (auto &engine : engines)
                if (engine->getState() == TessivaneEngine::STATE_SPEAKING)
                    engine->stop();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Must follow the loop, as the speakers take it as the promise that no further stop is
        // coming.
        stopperDone.store(true);
    });
    // Joining the speakers first cannot deadlock, because they wait for the stopper's flag and not
    // for its join.
    for (auto &t : speakers)
        t.join();
    stopper.join();

    // Voice number 0, five stopped utterances, then the completed sentence: 7 values.
    std::vector<int> expected = {0};
    expected.insert(expected.end(), kRounds, TESSIVANE_SPEAK_STOPPED);
    expected.push_back(TESSIVANE_SPEAK_DONE);
    for (int i = 0; i < kEngines; ++i)
        EXPECT_EQ(results[i], expected) << "engine " << i << "\n" << trace.texts();
    EXPECT_GT(sentenceBytes[0], 0);
    // Compares the byte totals of the two engines, which spoke the same sentence with the same
    // voice.
    EXPECT_EQ(sentenceBytes[0], sentenceBytes[1]);
    EXPECT_FALSE(trace.contains("[error]")) << trace.texts();
    engines.clear();
    TessivaneLibrary::terminate();
}
