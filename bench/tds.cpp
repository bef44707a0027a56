// Overlap-add playback of units covering 60 s of 24 kHz voiced speech by the tds module, from
// units of 16-bit PCM and from Opus-coded units ("opus24_32"), and libopus decoding the same
// frames alone as the reference for the coded runs. Every period is re-pitched (so that none is a
// plain copy; the raised pitch makes about 57 s of speech) and every join is a cross-fade. The
// audio_s counter, a rate, is the number of seconds of speech made (or decoded) per second:
// times real time.
#include <benchmark/benchmark.h>

#include <opus.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modules/signal/tds.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/test_voice.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

constexpr int RATE = 24000;
constexpr int PERIOD = 200;        // 120 Hz
constexpr int PERIODS = 21;        // per unit: 10 left, 11 right
constexpr int FRAMES_PER_UNIT = 9; // Opus frames of 480 samples covering a unit
constexpr int UNIT_SAMPLES = PERIODS * PERIOD;
constexpr int SECONDS = 60;
constexpr int UNITS = SECONDS * RATE / UNIT_SAMPLES;
// Frames decoded when consecutive units share a frame.
constexpr int SHARED_FRAMES = UNITS * (FRAMES_PER_UNIT - 1) + 1;
constexpr int OPUS_FRAMES = UNITS * FRAMES_PER_UNIT;

// A voiced signal: a decaying resonance at every pitch mark.
std::vector<int16_t> voiced(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i % PERIOD);
        s[i] = static_cast<int16_t>(std::lround(12000 * std::exp(-t * 0.025) *
                                                std::sin(2 * 3.14159265358979 * 700 * t / RATE)));
    }
    return s;
}

std::string ana(const std::string &encoding, const std::string &data) {
    return testDicoHeader({"ANA", "LE", "DU2", "CT1", encoding, std::to_string(RATE)}) + data;
}

std::unique_ptr<UacFacItem> frames(int32_t offSig, int32_t lg, int next) {
    auto f = std::make_unique<UacFacItem>();
    f->offSig = offSig;
    f->lg = lg;
    f->nextUac = next;
    f->nbTA = PERIODS;
    f->nbTAg = 10;
    f->marks.reset(new UacMark[PERIODS]);
    for (int i = 0; i < PERIODS; ++i)
        f->marks[i] = {i * PERIOD, PERIOD, 1};
    f->nbTSg = 10;
    f->targetsSg.reset(new UacTarget[10]);
    for (int i = 0; i < 10; ++i)
        f->targetsSg[i] = {static_cast<int16_t>(i), static_cast<int16_t>(4096 + 40 * i), 4096};
    f->nbTSd = PERIODS - 10;
    f->targetsSd.reset(new UacTarget[PERIODS - 10]);
    for (int i = 0; i < PERIODS - 10; ++i)
        f->targetsSd[i] = {static_cast<int16_t>(10 + i), static_cast<int16_t>(4400 - 30 * i), 4000};
    return f;
}

std::unique_ptr<PhoItem> pho() {
    auto p = std::make_unique<PhoItem>();
    p->label = "a";
    p->phonemeClass = 2;
    return p;
}

// Plays UNITS units, unit k at offSig(k) with lg bytes, through a fresh tds module per run.
template <class Place>
void play(benchmark::State &state, const std::string &file, int32_t lg, Place offSig) {
    int64_t made = 0;
    for (auto _ : state) {
        ModuleHarness h;
        h.phonemes.add("#", 0, 15, 0);
        h.voiceAttribute("phonemes_alphabet");
        h.file("ana", file.c_str());
        h.start<TdsModule>();
        h.feed(pho());
        for (int k = 0; k < UNITS; ++k) {
            h.feed(frames(offSig(k), lg, k + 1 < UNITS ? 2 : 0));
            h.feed(pho());
            for (const auto &item : h.output)
                if (item->type == ITEM_SIG)
                    made += static_cast<SigItem &>(*item).sampleCount;
            h.output.clear();
        }
        benchmark::DoNotOptimize(h.output.data());
    }
    state.counters["audio_s"] =
        benchmark::Counter(static_cast<double>(made) / RATE, benchmark::Counter::kIsRate);
}

void BM_TdsPcm(benchmark::State &state) {
    static ScratchDir dir;
    auto s = voiced(UNIT_SAMPLES);
    std::string data;
    for (int16_t v : s)
        voice_detail::putLe16(data, static_cast<uint16_t>(v));
    const std::string file = dir.write("pcm.ana", ana("lin", data));
    play(state, file, UNIT_SAMPLES * 2, [](int) { return 0; });
}

// The Opus frames of the coded benches: one stretch of frames of 80 bytes ("opus24_32"), made
// once.
const std::string &opusFrames() {
    static const std::string data = [] {
        const int totalFrames = OPUS_FRAMES;
        auto s = voiced(static_cast<size_t>(totalFrames) * 480);
        int error = 0;
        OpusEncoder *enc = opus_encoder_create(RATE, 1, OPUS_APPLICATION_AUDIO, &error);
        opus_encoder_ctl(enc, OPUS_SET_BITRATE(32000));
        opus_encoder_ctl(enc, OPUS_SET_VBR(0));
        std::string bytes;
        std::vector<unsigned char> packet(80);
        for (int f = 0; f < totalFrames; ++f) {
            if (opus_encode(enc, s.data() + f * 480, 480, packet.data(), 80) != 80)
                std::abort();
            bytes.append(reinterpret_cast<const char *>(packet.data()), 80);
        }
        opus_encoder_destroy(enc);
        return bytes;
    }();
    return data;
}

void BM_TdsOpus(benchmark::State &state) {
    static ScratchDir dir;
    // Unit k starts FRAMES_PER_UNIT - 1 frames after unit k - 1, so that consecutive units share
    // a frame and the decoder goes on through the stretch.
    const std::string file = dir.write("opus.ana", ana("opus24_32", opusFrames()));
    play(state, file, FRAMES_PER_UNIT * 80, [](int k) { return k * (FRAMES_PER_UNIT - 1) * 80; });
}

// Units that do not continue each other, as selected units mostly are: every unit restarts the
// decoder and decodes all its frames.
void BM_TdsOpusScattered(benchmark::State &state) {
    static ScratchDir dir;
    const std::string file = dir.write("opus.ana", ana("opus24_32", opusFrames()));
    play(state, file, FRAMES_PER_UNIT * 80, [](int k) { return k * FRAMES_PER_UNIT * 80; });
}

// The reference lines: libopus alone decoding the frames tds decodes above, with one decoder:
// the shared stretch in order (argument 0), or the scattered units each from a reset decoder
// (argument 1). audio_s counts the seconds decoded per second.
void BM_OpusDecodeAlone(benchmark::State &state) {
    const bool scattered = state.range(0) != 0;
    const auto *data = reinterpret_cast<const unsigned char *>(opusFrames().data());
    const int count = scattered ? OPUS_FRAMES : SHARED_FRAMES;
    int error = 0;
    OpusDecoder *dec = opus_decoder_create(RATE, 1, &error);
    std::vector<int16_t> out(480);
    for (auto _ : state) {
        for (int f = 0; f < count; ++f) {
            if (f == 0 || (scattered && f % FRAMES_PER_UNIT == 0))
                opus_decoder_ctl(dec, OPUS_RESET_STATE);
            if (opus_decode(dec, data + f * 80, 80, out.data(), 480, 0) != 480)
                std::abort();
            benchmark::DoNotOptimize(out.data());
        }
    }
    opus_decoder_destroy(dec);
    state.SetLabel(scattered ? "libopus decode alone, reset per unit" : "libopus decode alone");
    state.counters["audio_s"] = benchmark::Counter(
        count * 0.02 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_TdsPcm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TdsOpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TdsOpusScattered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpusDecodeAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
