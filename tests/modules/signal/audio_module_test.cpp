/*
 * Feeds item sequences to the audio module and examines what it passes on. Audio items come in
 * pairs of kinds, a start and an end: 0 and 1 replace the enclosed speech by a clip, 2 and 3 mix a
 * sound under it, 4 and 5 put a shaped sound in its place. The fixture writes clips to a scratch
 * directory, gives the harness a fetcher to load them with, and flattens the output into types,
 * block lengths or one run of samples. Signal blocks hold at most one second, so lengths are as
 * telling as the samples themselves.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/signal/audio.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "tests/modules/signal/audio_fixtures.h"

using namespace tessivane;

namespace {

std::unique_ptr<SigItem> makeSig(const std::vector<int16_t> &samples, int rate = 24000) {
    auto sig = std::make_unique<SigItem>();
    sig->appendSamples(samples.data(), static_cast<int>(samples.size()), 0);
    sig->frequency = rate;
    return sig;
}

std::unique_ptr<AudioItem> makeAudio(int kind, const std::string &src = "") {
    auto a = std::make_unique<AudioItem>();
    a->kind = kind;
    if (!src.empty())
        a->src.set(src.c_str());
    a->fetchHint = 1;
    return a;
}

struct AudioModuleTest : ::testing::Test {
    // The fetcher is a member and exists by the time this body runs, so it is in the context
    // before a test starts the module.
    AudioModuleTest() { h.context.uriFetcher = &fetcher; }

    std::string clip(const std::string &name, const std::vector<int16_t> &samples,
                     int rate = 24000) {
        return "file://" + dir.write(name, test::makeWave16(samples, rate));
    }
    std::vector<int> types() const {
        std::vector<int> t;
        for (const auto &i : h.output)
            t.push_back(i->type);
        return t;
    }
    std::vector<int16_t> signal() const {
        std::vector<int16_t> all;
        for (const auto &i : h.output)
            if (i->type == ITEM_SIG) {
                const auto &s = static_cast<const SigItem &>(*i);
                // The item keeps its samples as raw bytes, and sampleCount counts 16-bit samples.
                const auto *p = reinterpret_cast<const int16_t *>(s.data.get());
                all.insert(all.end(), p, p + s.sampleCount);
            }
        return all;
    }
    std::vector<int> sigLengths() const {
        std::vector<int> n;
        for (const auto &i : h.output)
            if (i->type == ITEM_SIG)
                n.push_back(static_cast<const SigItem &>(*i).sampleCount);
        return n;
    }
    // Feeds one block of 24000 samples per second of speech, so the module receives it piece by
    // piece and has to hold or release blocks between calls.
    void speech(int seconds, int16_t value) {
        for (int i = 0; i < seconds; ++i)
            h.feed(makeSig(std::vector<int16_t>(24000, value)));
    }

    test::ScratchDir dir;
    test::ModuleHarness h;
    UriFetcherSettings settings;
    // Built from the harness's reporter and the settings, so it must stay declared after both.
    UriFetcher fetcher{&h.reporter, settings};
};

} // namespace

TEST(AudioSoftLimit, MapsThePeakRangeBelowFullScale) {
    // The peak passed in is 40000, the largest magnitude present. Values up to 23170 stay as they
    // are, and the range from there to the peak is squeezed below 32767, so 30000 lands strictly
    // between.
    int32_t sums[] = {40000, 23170, -40000, 30000, 100};
    softLimitMix(sums, 5, 40000);
    EXPECT_EQ(sums[0], 32765);
    EXPECT_EQ(sums[1], 23170);
    EXPECT_EQ(sums[2], -32766);
    EXPECT_LT(sums[3], 32765);
    EXPECT_GT(sums[3], 23170);
    EXPECT_EQ(sums[4], 100);
}

TEST_F(AudioModuleTest, AClipReplacesTheSpeechItEncloses) {
    h.start<AudioModule>();
    // A clip of 36000 samples lasts 1.5 s and leaves as blocks of 24000 and 12000. The phoneme,
    // signal and marker that follow are swallowed until the end item; the last phoneme passes.
    h.feed(makeAudio(0, clip("a.wav", std::vector<int16_t>(36000, 5000))));
    h.feed(std::make_unique<PhoItem>());
    h.feed(makeSig(std::vector<int16_t>(100, 1)));
    h.feed(std::make_unique<MarkerItem>());
    h.feed(makeAudio(1));
    h.feed(std::make_unique<PhoItem>());
    EXPECT_EQ(types(), (std::vector<int>{ITEM_AUDIO, ITEM_SIG, ITEM_SIG, ITEM_AUDIO, ITEM_PHO}));
    EXPECT_EQ(sigLengths(), (std::vector<int>{24000, 12000}));
    EXPECT_EQ(static_cast<const AudioItem &>(*h.output[3]).kind, 1);
    std::vector<int16_t> s = signal();
    EXPECT_EQ(s[0], 0);
    // The middle of the clip, far from the fades at both ends, has its full level.
    EXPECT_EQ(s[18000], 5000);
}

TEST_F(AudioModuleTest, RepeatCountAndRepeatDurLoopTheClip) {
    h.start<AudioModule>();
    auto a = makeAudio(0, clip("b.wav", test::sineWave(24000, 24000, 200, 8000)));
    a->repeatCount = 2.5f;
    h.feed(std::move(a));
    h.feed(makeAudio(1));
    // 2.5 passes of 24000 samples make 60000, cut into blocks of one second.
    EXPECT_EQ(sigLengths(), (std::vector<int>{24000, 24000, 12000}));
    std::vector<int16_t> s = signal();
    EXPECT_EQ(s[24000 + 5000], s[5000]); // the clip loops
    h.output.clear();
    auto b = makeAudio(0, clip("c.wav", std::vector<int16_t>(2400, 100)));
    b->repeatDur = 400000;
    // The module hands the item on to the output, so this pointer stays valid after the move and
    // shows the value the module wrote back.
    AudioItem *raw = b.get();
    h.feed(std::move(b));
    EXPECT_EQ(raw->repeatDur, 300000);
    std::vector<int> n = sigLengths();
    // The duration is capped at 300 s, and 300 x 24000 is 7200000 samples. The clip has already
    // been played when the start item returns, with no end item fed.
    EXPECT_EQ(std::accumulate(n.begin(), n.end(), 0LL), 7200000LL);
}

TEST_F(AudioModuleTest, AClipThatCannotBeLoadedLeavesTheFallbackSpeech) {
    settings.refusedHosts = {"refused.example"};
    // The refusal list is set first and a separate fetcher is built from it, then put in the
    // context before the module starts.
    UriFetcher guarded(&h.reporter, settings);
    h.context.uriFetcher = &guarded;
    AudioModule &m = h.start<AudioModule>();
    for (const char *src : {"relative/clip.wav", "http://refused.example/clip.wav"}) {
        h.output.clear();
        h.feed(makeAudio(0, src));
        h.feed(makeSig(std::vector<int16_t>(100, 7)));
        h.feed(makeAudio(1));
        // Both audio items are removed and the speech between them passes, with the state back at
        // 0 for the next clip.
        EXPECT_EQ(types(), (std::vector<int>{ITEM_SIG})) << src;
        EXPECT_EQ(m.getTopState(), 0);
    }
    EXPECT_TRUE(
        h.trace.contains("URI value has incorrect IETF RFC3986 syntax : 'relative/clip.wav'"));
    EXPECT_TRUE(h.trace.contains("unauthorized host"));
}

TEST_F(AudioModuleTest, MixingAddsTheSoundAndSoftLimitsTheSum) {
    h.start<AudioModule>();
    h.feed(makeAudio(2, clip("m.wav", std::vector<int16_t>(24000, 10000))));
    speech(2, 30000);
    // Held until a second, the fade-out and the four ramps follow.
    EXPECT_EQ(types(), (std::vector<int>{ITEM_AUDIO}));
    speech(3, 30000);
    EXPECT_EQ(types(), (std::vector<int>{ITEM_AUDIO, ITEM_SIG, ITEM_SIG}));
    h.feed(makeAudio(3));
    ASSERT_EQ(sigLengths().size(), 5u);
    std::vector<int16_t> s = signal();
    // At 2.5 s the one-second sound is in its third pass and at full level: 30000 + 10000 = 40000
    // is the peak and maps to 32765.
    EXPECT_EQ(s[60000], 32765);
    // The whole block is limited: the speech alone above 23170 is lowered too.
    EXPECT_LT(s[0], 30000);
    EXPECT_EQ(h.output.back()->type, ITEM_AUDIO);
}

TEST_F(AudioModuleTest, MixWithoutFadesRisesAndFallsOver480Ms) {
    h.start<AudioModule>();
    // The sound outlasts the three seconds of silent speech, so the output is the sound with its
    // ramps and nothing else.
    h.feed(makeAudio(2, clip("r.wav", std::vector<int16_t>(24000 * 4, 10000))));
    speech(3, 0);
    h.feed(makeAudio(3));
    std::vector<int16_t> s = signal();
    ASSERT_EQ(s.size(), 72000u);
    EXPECT_EQ(s[0], 0);
    // 480 ms are 11520 samples, so 5760 is half-way. The release starts at 72000 - 11520 = 60480,
    // just after the sample tested at 60000.
    EXPECT_NEAR(s[5760], 5000, 300); // half-way up the 480 ms attack
    EXPECT_EQ(s[12000], 10000);      // after the attack
    EXPECT_EQ(s[60000], 10000);      // before the release
    EXPECT_NEAR(s[72000 - 5760], 5000, 300);
    EXPECT_LT(std::abs(s[71999]), 200);
}

TEST_F(AudioModuleTest, MaskingReplacesTheSpeechByTheShapedSound) {
    h.start<AudioModule>();
    h.feed(makeAudio(4, clip("k.wav", std::vector<int16_t>(48000, 1234))));
    speech(3, 20000);
    h.feed(makeAudio(5));
    std::vector<int16_t> s = signal();
    // The length is that of the speech, not of the two-second clip, and the speech level of 20000
    // does not show.
    ASSERT_EQ(s.size(), 72000u);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[30000], 1234);
    // The release falls in steps of one 8 ms window: the last one is at a fifth.
    EXPECT_EQ(s[71999], static_cast<int16_t>(1234 * 0.2f));
}

TEST_F(AudioModuleTest, OutputAndRateChangesInsideAMix) {
    h.start<AudioModule>();
    h.feed(makeAudio(2, clip("o.wav", std::vector<int16_t>(24000, 100))));
    auto same = std::make_unique<OutputItem>();
    h.feed(std::move(same));
    EXPECT_EQ(h.output.back()->type, ITEM_OUTPUT);
    auto rate = std::make_unique<RateItem>();
    rate->value1 = 2.0f;
    h.feed(std::move(rate)); // tempo off: ignored
    EXPECT_EQ(h.output.back()->type, ITEM_RATE);
    auto other = std::make_unique<OutputItem>();
    other->frequency = 16000;
    // A new output rate in the middle of a mix throws code 5, whereas the output item with its
    // default frequency passed through.
    EXPECT_EQ(test::thrownCode([&] { h.feed(std::move(other)); }), 5);
    EXPECT_TRUE(h.trace.contains("Received item OUTPUT in mix state with new output frequency"));
}

TEST_F(AudioModuleTest, EndItemsWithoutTheirStartAreRemoved) {
    h.start<AudioModule>();
    h.feed(makeAudio(3));
    h.feed(makeAudio(5));
    h.feed(makeAudio(1));
    EXPECT_TRUE(h.output.empty());
}

TEST_F(AudioModuleTest, FlushFinishesAHeldMix) {
    AudioModule &m = h.start<AudioModule>();
    h.feed(makeAudio(2, clip("f.wav", std::vector<int16_t>(24000, 100))));
    speech(1, 50);
    EXPECT_EQ(sigLengths().size(), 0u);
    // No end item arrives here; the flush alone must release the held second and leave the mix
    // state.
    h.flush();
    EXPECT_EQ(sigLengths().size(), 1u);
    EXPECT_EQ(m.getTopState(), 0);
}

TEST_F(AudioModuleTest, AOneSampleClipPlaysWithoutDividingByZero) {
    h.start<AudioModule>();
    // A clip under 10 ms is faded over its whole length, here a single sample, the smallest length
    // a fade can be computed for.
    h.feed(makeAudio(0, clip("one.wav", std::vector<int16_t>(1, 1000), 24000)));
    h.feed(makeAudio(1));
    EXPECT_EQ(sigLengths(), (std::vector<int>{1}));
}
